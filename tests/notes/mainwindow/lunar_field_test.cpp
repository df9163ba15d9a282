// Lunar birthdays in a date field: the panel stores the canonical text and empties an impossible
// lunar date, as it does any impossible date; solar dates keep their own rules.
#include <gtest/gtest.h>

#include "notes/mainwindow/FieldValues.h"

namespace notes {
namespace {

TEST(NormaliseValue, LunarDatesInDateFields) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"L1985-8-15", u"农历1985年八月十五"},
      {u"L1985.8.15", u"农历1985年八月十五"},
      {u"农历闰四月初五", u"农历闰四月初五"},
      {u"農曆八月十五", u"农历八月十五"},
      {u"L2024-12-30", u""},  // 腊月 2024 has 29 days
      {u"农历2002年闰四月初五", u""},
      {u"1985-8-15", u"1985-8-15"},
  };
  for (const auto& [typed, stored] : cases)
    EXPECT_EQ(NormaliseValue(QString::fromUtf16(typed), u'D'), QString::fromUtf16(stored))
        << QString::fromUtf16(typed).toStdString();
  // Other field types keep the text as it is.
  EXPECT_EQ(NormaliseValue(QStringLiteral("L1985-8-15"), u'S'), QStringLiteral("L1985-8-15"));
}

}  // namespace
}  // namespace notes
