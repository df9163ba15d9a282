#pragma once
// The SQL the program has always written: bracketed identifiers ([F01]), Not(...), "&" joining
// texts, like-patterns with "*", "?", "#" and bracketed character lists, and text that compares
// without regard to letter case. SQLite understands most of it as it is; this file holds the
// parts it does not.

#include <QString>
#include <QStringView>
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
  bool match(const char32_t* text, size_t length) const;
  std::vector<Token> tokens_;
  char32_t escape_;
};

// Text order without regard to letter case (Unicode case folding); the NOCASE collation.
int CompareNoCase(QStringView a, QStringView b);

}  // namespace notes
