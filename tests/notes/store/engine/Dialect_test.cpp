#include <gtest/gtest.h>

#include "notes/store/engine/Dialect.h"

namespace notes {
namespace {

TEST(TranslateDialect, JoinsTextOutsideLiteralsAndNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"UPDATE txl SET [F01]='Mr. ' & [F01]", "UPDATE txl SET [F01]='Mr. '  ||  [F01]"},
      {"select * from txl where [F03]='Tom & Jerry'", "select * from txl where [F03]='Tom & Jerry'"},
      {"select 'it''s & ok' & [F01]", "select 'it''s & ok'  ||  [F01]"},
      {"select [a&b] from t", "select [a&b] from t"},
      {"select * from t where x=\"O'Neil\"", "select * from t where x='O''Neil'"},
      {"select \"say \"\"hi\"\"\"", "select 'say \"hi\"'"},
      {"select 'unterminated & ", "select 'unterminated & "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateDialect(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

TEST(DialectLike, WildcardsListsAndCase) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Wang Li", "wang*", true},
      {"wang", "WANG", true},
      {"wangli", "wang", false},  // no wildcard is added
      {"王小明", "王*", true},
      {"王小明", "*小*", true},
      {"王小明", "王?明", true},
      {"王小明", "李*", false},
      {"École", "école", true},
      {"ÉCOLE", "*col?", true},
      {"straße", "STRASSE", false},  // simple case folding only: one character is one character
      {"a[1]", "a[[]1[]]", true},
      {"a1", "a[[]1[]]", false},
      {"a([)b", "a([[])b", true},
      {"x5", "x#", true},
      {"xa", "x#", false},
      {"b", "[a-c]", true},
      {"B", "[a-c]", true},
      {"d", "[a-c]", false},
      {"d", "[!a-c]", true},
      {"b", "[!a-c]", false},
      {"a*c", "a[*]c", true},
      {"abc", "a[*]c", false},
      {"?", "[?]", true},
      {"", "*", true},
      {"", "?", false},
      {"abcabd", "*abd", true},
      {"13800138000", "13800*", true},
      {"a[b", "a[b", true},  // an unclosed list is a plain bracket
      {"100%", "100%", true},
      {"1000", "100%", false},  // "%" and "_" are ordinary characters here
      {"😀x", "?x", true},       // one character even outside the basic plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialectLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
        << c.text << " like " << c.pattern;
  }
}

TEST(DialectLike, EscapeMakesTheNextCharacterLiteral) {
  EXPECT_TRUE(DialectLike(u"a*b", u"a\\*b", U'\\'));
  EXPECT_FALSE(DialectLike(u"axb", u"a\\*b", U'\\'));
}

// The quick ways FoldCase takes (ASCII, the caseless CJK block) give what Qt's tables give, and
// no character folds to one that like looks for in the bytes alone.
TEST(FoldCase, AgreesWithQtForEveryCharacter) {
  int differ = 0, intrude = 0;
  char32_t first = 0, firstIntruder = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const char32_t folded = QChar::toCaseFolded(c);
    if (FoldCase(c) != folded && differ++ == 0) first = c;
    if ((MatchesOnlyItself(c) || MatchesOnlyItself(folded)) && folded != c && intrude++ == 0) firstIntruder = c;
  }
  EXPECT_EQ(differ, 0) << "first at U+" << std::hex << unsigned(first);
  EXPECT_EQ(intrude, 0) << "first at U+" << std::hex << unsigned(firstIntruder);
}

TEST(CompareNoCase, IgnoresCaseBeyondAscii) {
  EXPECT_EQ(CompareNoCase(u"ÉCOLE", u"école"), 0);
  EXPECT_EQ(CompareNoCase(u"Zhang", u"zhang"), 0);
  EXPECT_LT(CompareNoCase(u"apple", u"Banana"), 0);
  EXPECT_NE(CompareNoCase(u"张", u"章"), 0);
}

}  // namespace
}  // namespace notes

namespace notes {
namespace {

// The compiled pattern gives the same answer on SQLite's UTF-8 as on the text itself.
TEST(LikePattern, Utf8MatchingAgreesWithTextMatching) {
  // Prefix and "anywhere" forms too, each read its own quicker way; "K" (Kelvin) folds to "k".
  const char* patterns[] = {"wang*", "*li",  "?明",      "[a-c]#*", "[!王]*", "Zo?", "*😀*",
                            "Ä*",    "kel*", "*海淀区*", "*ab*",    "*A*",    "王*", "*ng l*"};
  const char* texts[] = {"Wang Li", "王明", "b1x",         "李四",         "ZOË",  "a😀b", "äbc",
                         "",        "wang", "\u212Aelvin", "北京市海淀区", "xABy", "ab",  "a"};
  for (const char* p : patterns) {
    const LikePattern compiled(QString::fromUtf8(p));
    for (const char* t : texts) {
      const QByteArray utf8(t);
      EXPECT_EQ(compiled.matchesUtf8(reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size())),
                compiled.matches(QString::fromUtf8(t)))
          << p << " / " << t;
      EXPECT_EQ(compiled.matches(QString::fromUtf8(t)), DialectLike(QString::fromUtf8(t), QString::fromUtf8(p)));
    }
  }
}

// Bytes that are not well-formed UTF-8 (from another program's file) match as the list shows
// them: each such byte one U+FFFD, the characters after it as they are. A lead byte does not
// take the ASCII after it for its own ("\xE6" "57" is not 海).
TEST(LikePattern, BrokenUtf8MatchesAsQtReadsIt) {
  const char* patterns[] = {"*57*", "*海*", "?57", "???", "?", "#*", "*x*", "a?b", "*\uFFFD*", "[!a]*", "*中*", "*中x*"};
  const QByteArray texts[] = {"\xE6" "57", "\xE4\xB8", "a\x80" "b", "\xC0\xAF", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80x", "\xFF", "\xE4\xB8\xE4\xB8\xAD", "\xF0\x9F\x98x",
                              "\xF0\xE4\xB8\xADx", "\xE4\xB8\xAD\xE4\xB8"};
  for (const char* p : patterns) {
    const LikePattern compiled(QString::fromUtf8(p));
    for (const QByteArray& t : texts)
      EXPECT_EQ(compiled.matchesUtf8(reinterpret_cast<const unsigned char*>(t.constData()), int(t.size())),
                compiled.matches(QString::fromUtf8(t)))
          << p << " / " << t.toHex().constData();
  }
}

}  // namespace
}  // namespace notes
