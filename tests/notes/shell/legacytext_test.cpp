#include <gtest/gtest.h>

#include "notes/shell/LegacyText.h"

namespace notes {
namespace {

TEST(LegacyText, TrimsOnlyBlanksAndCutsWholeCharacters) {
  SetCodePage(LegacyCodePage::Gbk);
  const struct {
    const char* in;
    int bytes;
    const char* out;
  } cases[] = {
      {"  Wang  ", 20, "Wang"},
      {"\u3000\u3000缩进的备注\n", 100, "\u3000\u3000缩进的备注\n"},  // the indent and the line break stay
      {"\tTab", 20, "\tTab"},
      {"王小明", 5, "王小"},  // 4 bytes: the third character would not fit whole
      {"ab王", 3, "ab"},
      {"", 10, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrimAndCut(QString::fromUtf8(c.in), c.bytes), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(LegacyByteLength(QStringLiteral("王a")), 3);
}

}  // namespace
}  // namespace notes
