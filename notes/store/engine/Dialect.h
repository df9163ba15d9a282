#pragma once
// The SQL the program has always written: bracketed identifiers ([F01]), Not(...), "&" joining
// texts, like-patterns with "*", "?", "#" and bracketed character lists, and text that compares
// without regard to letter case. SQLite understands most of it as it is; this file holds the
// parts it does not.

#include <QChar>
#include <QString>
#include <QStringView>
#include <string>
#include <vector>

namespace notes {

// Rewrites the parts of a statement SQLite reads differently: "&" becomes "||" and a
// double-quoted literal becomes a single-quoted one. Text inside string literals and
// bracketed identifiers is left untouched.
QString TranslateDialect(const QString& sql);

// The old engine's like: "*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]" and
// "[!abc]" one character of (not of) the list; "[[]" and "[]]" match a bracket. Letter case
// is ignored, also outside ASCII. escape (0 for none) makes the next pattern character literal.
bool DialectLike(QStringView text, QStringView pattern, char32_t escape = 0);

// The same like with the pattern compiled once, for matching it against many texts (a query
// calls it once per row and value).
class LikePattern {
 public:
  explicit LikePattern(QStringView pattern, char32_t escape = 0);
  LikePattern(const LikePattern&) = delete;
  LikePattern& operator=(const LikePattern&) = delete;
  ~LikePattern();

  bool matches(QStringView text) const;
  // A text as SQLite holds it: UTF-8, bytes long.
  bool matchesUtf8(const unsigned char* text, int bytes) const;
  char32_t escape() const { return escape_; }

  struct Token;  // one pattern element (Dialect.cpp)

 private:
  std::vector<Token> tokens_;
  std::string asciiLead_;  // the letters the pattern starts with, where ASCII (folded)
  // "*" letters "*", the form of a search for a text anywhere: the letters (folded), else empty.
  std::vector<char32_t> inside_;
  std::string insideUtf8_;  // the same as UTF-8, when each of them matches only itself
  char32_t escape_;
};

// One character folded for comparison without regard to case (QChar::toCaseFolded). Kana and
// the CJK ideographs (U+3000 to U+9FFF) have no case and nothing folds to them: most characters
// of a Chinese book are folded without a look-up.
inline char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c >= 0x3000 && c <= 0x9FFF) return c;
  return QChar::toCaseFolded(c);
}

// True for a character that no other folds to and that folds to nothing else: ASCII other than
// letters, and the CJK range FoldCase leaves as it is.
inline bool MatchesOnlyItself(char32_t c) {
  return c < 0x80 ? !((c | 0x20) >= 'a' && (c | 0x20) <= 'z') : c >= 0x3000 && c <= 0x9FFF;
}

// Text order without regard to letter case (Unicode case folding); the NOCASE collation.
int CompareNoCase(QStringView a, QStringView b);

}  // namespace notes
