#include <gtest/gtest.h>

#include "notes/shell/LegacyText.h"

#include <QStringDecoder>
#include <vector>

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

// Counting from UTF-8 gives the numbers of counting the text the bytes hold, in both code pages:
// every character of the BMP alone, texts that mix them, and bytes that are not well-formed UTF-8
// (each such byte is the U+FFFD Qt reads it as). A leading U+FEFF is stored like any character
// and takes its bytes, though QString::fromUtf8 would drop it.
TEST(LegacyText, LengthFromUtf8IsTheLengthOfTheText) {
  const auto held = [](const QByteArray& utf8) {
    QStringDecoder keepingBom(QStringConverter::Utf8,
                              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return QString(keepingBom.decode(utf8));
  };
  std::vector<QByteArray> samples = {
      "", "plain", "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E a", "\xF0\x9F\x98\x80x\xF0\xA0\x80\x80",
      "\xEF\xBB\xBF" "bom", "\xEF\xBB\xBF\xEF\xBB\xBF", "a\xEF\xBB\xBFmid", "\xEF\xBB\xBF\xE4\xB8", "\xC0\xAF",
      "\xED\xA0\x80z", "\xE4\xB8", "\xE6" "57", "x\x80y", "\xF4\x90\x80\x80", "\xFF\xFE", QByteArray("nul\0in", 6),
      "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD"};
  QString every;
  for (char32_t cp = 1; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) every += QChar(char16_t(cp));
  samples.push_back(every.toUtf8());
  for (const LegacyCodePage page : {LegacyCodePage::Gbk, LegacyCodePage::Big5}) {
    SetCodePage(page);
    for (const QByteArray& s : samples)
      EXPECT_EQ(LegacyByteLengthUtf8(s), LegacyByteLength(held(s))) << s.toHex().left(40).constData();
    for (qsizetype at = 0; at < every.size(); ++at) {
      const QByteArray one = every.mid(at, 1).toUtf8();
      ASSERT_EQ(LegacyByteLengthUtf8(one), LegacyByteLength(every.mid(at, 1))) << one.toHex().constData();
    }
    // What the old code page makes of it: a byte order mark has no place there and counts two.
    EXPECT_EQ(LegacyByteLengthUtf8("\xEF\xBB\xBF" "ab"), 4);
  }
  SetCodePage(LegacyCodePage::Gbk);
}

}  // namespace
}  // namespace notes
