#include "notes/birthdays/core/LunarBirthday.h"

#include <gtest/gtest.h>

namespace notes {
namespace {

// Every typed form ends as one stored text; the stored text reads back unchanged.
TEST(LunarBirthdayTest, TypedFormsBecomeCanonical) {
  struct Case {
    const char16_t* typed;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"农历八月十五", u"农历八月十五"},
      {u"农历1985年八月十五", u"农历1985年八月十五"},
      {u"农历闰四月初五", u"农历闰四月初五"},
      {u"农历2020年闰四月初五", u"农历2020年闰四月初五"},
      {u"L1985-8-15", u"农历1985年八月十五"},
      {u"l1985/08/15", u"农历1985年八月十五"},
      {u"L8-15", u"农历八月十五"},
      {u"L2020-R4-5", u"农历2020年闰四月初五"},
      {u"LR4-5", u"农历闰四月初五"},
      {u"L85-8-15", u"农历1985年八月十五"},
      {u" 农历 1985 年 八月 十五 ", u"农历1985年八月十五"},
      {u"農曆1985年八月十五", u"农历1985年八月十五"},
      {u"陰曆閏四月初五", u"农历闰四月初五"},
      {u"阴历正月初一", u"农历正月初一"},
      {u"农历一月一日", u"农历正月初一"},
      {u"农历1月1日", u"农历正月初一"},
      {u"农历十一月二十", u"农历冬月二十"},
      {u"农历十二月廿三", u"农历腊月廿三"},
      {u"农历臘月二十三", u"农历腊月廿三"},
      {u"农历冬月初十", u"农历冬月初十"},
      {u"农历九月二十九", u"农历九月廿九"},
      {u"农历九月三十号", u"农历九月三十"},
      {u"农历２０２０年４月１０日", u"农历2020年四月初十"},
      {u"农历85年八月十五", u"农历1985年八月十五"},
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    EXPECT_EQ(NormaliseLunarDate(typed), QString::fromUtf16(c.stored)) << typed.toStdString();
    EXPECT_EQ(NormaliseLunarDate(QString::fromUtf16(c.stored)), QString::fromUtf16(c.stored));
  }
}

// A lunar date that does not exist is refused (empty), like any impossible date; texts that are
// no lunar dates are left to the solar rules (nothing).
TEST(LunarBirthdayTest, ImpossibleDatesRefusedOthersLeftAlone) {
  const char16_t* refused[] = {
      u"农历1985年八月三十",    // 八月 1985 has 29 days
      u"L2024-12-30",          // 腊月 2024 has 29 days
      u"农历2002年闰四月初五",  // 2002 has no leap month
      u"L2020-R5-1",           // 2020's leap month follows month 4
      u"农历2023年闰二月三十",  // 闰二月 2023 has 29 days
      u"农历闰正月初一",        // no year of 1910-2070 has a leap first month
      u"农历十三月初一",
      u"农历八月三十一",
      u"农历八月初十一",
      u"农历八月",
      u"农历",
      u"农历1909年八月十五",
      u"农历2071年正月初一",
      u"L13-1",
      u"L8-0",
      u"L8",
      u"L1985-8-15-1",
      u"L8-x5",
  };
  for (const char16_t* t : refused) {
    const QString text = QString::fromUtf16(t);
    EXPECT_EQ(ParseLunarText(text).kind, LunarTextKind::Invalid) << text.toStdString();
    EXPECT_EQ(NormaliseLunarDate(text), QString()) << text.toStdString();
  }
  for (const char16_t* t : {u"1985-8-15", u"8-15", u"Lisa", u"L", u"", u"1985年8月15日", u"历史"}) {
    EXPECT_EQ(ParseLunarText(QString::fromUtf16(t)).kind, LunarTextKind::NotLunar);
    EXPECT_EQ(NormaliseLunarDate(QString::fromUtf16(t)), std::nullopt);
  }
  // Day 30 without a year is a date: every month has 30 days in some year.
  EXPECT_EQ(NormaliseLunarDate(QStringLiteral("农历腊月三十")), QStringLiteral("农历腊月三十"));
  EXPECT_EQ(NormaliseLunarDate(QStringLiteral("农历闰冬月初一")), QStringLiteral("农历闰冬月初一"));  // 2033
}

TEST(LunarBirthdayTest, ParsedFields) {
  const LunarText t = ParseLunarText(u"L2020-R4-5");
  ASSERT_EQ(t.kind, LunarTextKind::Valid);
  EXPECT_EQ(t.date, (LunarBirthday{2020, 4, true, 5}));
  EXPECT_EQ(LunarMonthDayText(t.date), QStringLiteral("闰四月初五"));
  EXPECT_EQ(ParseLunarText(u"农历八月十五").date, (LunarBirthday{0, 8, false, 15}));
}

// A birthday in a given lunar year, as families keep it.
TEST(LunarBirthdayTest, DayInYear) {
  struct Case {
    LunarBirthday birthday;
    int lunarYear;
    QDate expected;
  };
  const Case cases[] = {
      {{0, 8, false, 15}, 2026, QDate(2026, 9, 25)},  // 中秋 2026
      {{0, 1, false, 1}, 2026, QDate(2026, 2, 17)},
      // 腊月 2024 has 29 days: a day-30 birthday falls on its 29th, the eve of the new year.
      {{1990, 12, false, 30}, 2024, QDate(2025, 1, 28)},
      {{1990, 12, false, 30}, 2025, QDate(2026, 2, 16)},  // 腊月 2025 has 29 days too
      {{1990, 12, false, 30}, 2026, QDate(2027, 2, 5)},   // 腊月 2026 has 30
      // A leap-month birthday: in the leap month when the year has it, else the ordinary month.
      {{2020, 4, true, 5}, 2020, QDate(2020, 5, 27)},
      {{2020, 4, true, 5}, 2026, QDate(2026, 5, 21)},
      {{2020, 4, true, 5}, 2001, QDate(2001, 5, 27)},  // 2001 has 闰四月 too
      {{2017, 6, true, 30}, 2025, QDate(2025, 8, 22)},  // 闰六月 2025 has 29 days
  };
  for (const Case& c : cases)
    EXPECT_EQ(LunarBirthdayInYear(c.birthday, c.lunarYear), c.expected)
        << c.birthday.month << "/" << c.birthday.day << " in " << c.lunarYear;
  EXPECT_EQ(LunarBirthdayInYear({0, 8, false, 15}, 1909), std::nullopt);
  EXPECT_EQ(LunarBirthdayInYear({0, 8, false, 15}, 2071), std::nullopt);
  EXPECT_EQ(LunarToSolar(2024, 12, false, 30), std::nullopt);
  EXPECT_EQ(LunarToSolar(2024, 12, false, 29), QDate(2025, 1, 28));
}

}  // namespace
}  // namespace notes
