#include "notes/store/engine/Dialect.h"

#include <QChar>
#include <algorithm>
#include <cstring>
#include <vector>

#include "notes/shell/Utf8.h"

namespace notes {

QString TranslateDialect(const QString& sql) {
  QString out;
  out.reserve(sql.size() + 16);
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql.at(i);
    if (c == u'\'') {
      // Copy the literal; a doubled quote stays inside it.
      qsizetype j = i + 1;
      while (j < n) {
        if (sql.at(j) == u'\'') {
          if (j + 1 < n && sql.at(j + 1) == u'\'') {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out += QStringView(sql).mid(i, std::min(j + 1, n) - i);
      i = j + 1;
    } else if (c == u'"') {
      // The old engine read "..." as text; SQLite would look for a column of that name first.
      out += u'\'';
      qsizetype j = i + 1;
      while (j < n) {
        const QChar d = sql.at(j);
        if (d == u'"') {
          if (j + 1 < n && sql.at(j + 1) == u'"') {
            out += u'"';
            j += 2;
            continue;
          }
          break;
        }
        if (d == u'\'') out += u'\'';
        out += d;
        ++j;
      }
      out += u'\'';
      i = j + 1;
    } else if (c == u'[') {
      const qsizetype j = sql.indexOf(u']', i + 1);
      const qsizetype end = j < 0 ? n : j + 1;
      out += QStringView(sql).mid(i, end - i);
      i = end;
    } else if (c == u'&') {
      out += QLatin1String(" || ");
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

struct LikePattern::Token {
  enum Kind { Literal, AnyOne, Digit, AnyRun, List } kind;
  char32_t ch = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // folded
};

namespace {
using Token = LikePattern::Token;

std::vector<char32_t> codePoints(QStringView s) {
  std::vector<char32_t> out;
  out.reserve(size_t(s.size()));
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t c = s.at(i).unicode();
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

std::vector<Token> compile(QStringView pattern, char32_t escape) {
  const std::vector<char32_t> p = codePoints(pattern);
  std::vector<Token> tokens;
  for (size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    if (escape && c == escape && i + 1 < p.size()) {
      tokens.push_back({Token::Literal, FoldCase(p[++i]), false, {}});
    } else if (c == '*') {
      if (tokens.empty() || tokens.back().kind != Token::AnyRun)
        tokens.push_back({Token::AnyRun, 0, false, {}});
    } else if (c == '?') {
      tokens.push_back({Token::AnyOne, 0, false, {}});
    } else if (c == '#') {
      tokens.push_back({Token::Digit, 0, false, {}});
    } else if (c == '[') {
      // A list ends at the first "]" after its first character, so "[]]" is a bracket.
      size_t j = i + 1;
      Token t{Token::List, 0, false, {}};
      if (j < p.size() && p[j] == '!') {
        t.negate = true;
        ++j;
      }
      size_t k = j;
      bool closed = false;
      for (; k < p.size(); ++k) {
        if (p[k] == ']' && k > j) {
          closed = true;
          break;
        }
      }
      if (!closed) {  // an unclosed "[" stands for itself
        tokens.push_back({Token::Literal, '[', false, {}});
        continue;
      }
      for (size_t m = j; m < k; ++m) {
        if (m + 2 < k && p[m + 1] == '-') {
          t.ranges.emplace_back(FoldCase(p[m]), FoldCase(p[m + 2]));
          m += 2;
        } else {
          t.ranges.emplace_back(FoldCase(p[m]), FoldCase(p[m]));
        }
      }
      tokens.push_back(std::move(t));
      i = k;
    } else {
      tokens.push_back({Token::Literal, FoldCase(c), false, {}});
    }
  }
  return tokens;
}

bool matchOne(const Token& t, char32_t c) {
  switch (t.kind) {
    case Token::Literal:
      return t.ch == c;
    case Token::AnyOne:
      return true;
    case Token::Digit:
      return c >= '0' && c <= '9';
    case Token::List: {
      bool in = false;
      for (const auto& [lo, hi] : t.ranges) {
        if (c >= lo && c <= hi) {
          in = true;
          break;
        }
      }
      return in != t.negate;
    }
    case Token::AnyRun:
      break;
  }
  return false;
}

}  // namespace

bool DialectLike(QStringView text, QStringView pattern, char32_t escape) {
  return LikePattern(pattern, escape).matches(text);
}

LikePattern::LikePattern(QStringView pattern, char32_t escape)
    : tokens_(compile(pattern, escape)), escape_(escape) {
  for (const Token& t : tokens_) {
    if (t.kind != Token::Literal || t.ch >= 0x80) break;
    asciiLead_ += char(t.ch);
  }
  if (tokens_.size() >= 3 && tokens_.front().kind == Token::AnyRun && tokens_.back().kind == Token::AnyRun &&
      std::all_of(tokens_.begin() + 1, tokens_.end() - 1,
                  [](const Token& t) { return t.kind == Token::Literal; })) {
    for (auto t = tokens_.begin() + 1; t != tokens_.end() - 1; ++t) inside_.push_back(t->ch);
    // Letters that only their own character matches (digits, signs, the CJK ideographs) are
    // found in the stored bytes as they are: UTF-8 read strictly never takes a lead byte into
    // the character before it, so their bytes stand in a text exactly where they do as
    // characters.
    if (std::all_of(inside_.begin(), inside_.end(), MatchesOnlyItself)) {
      for (const char32_t c : inside_) insideUtf8_ += QString::fromUcs4(&c, 1).toStdString();
    }
  }
}

LikePattern::~LikePattern() = default;

namespace {

// Folded characters of a text, read as far as asked: from a QStringView decoded beforehand, or
// from stored UTF-8 as the match reaches each one (most texts are decided by their first few).
// The buffer is kept between calls, so no row allocates.
class FoldedText {
 public:
  explicit FoldedText(std::vector<char32_t>& buffer) : out_(buffer) {}
  FoldedText(std::vector<char32_t>& buffer, const unsigned char* bytes, int length)
      : out_(buffer), bytes_(bytes), length_(length) {
    if (out_.size() < size_t(length)) out_.resize(size_t(length));  // never more characters than bytes
  }

  // Whether character i exists, reading it (and those before it) first.
  bool has(size_t i) {
    while (count_ <= i) {
      if (!next()) return false;
    }
    return true;
  }
  char32_t at(size_t i) const { return out_[i]; }
  size_t readAll() {
    while (next()) {
    }
    return count_;
  }
  const char32_t* data() const { return out_.data(); }

  void setDecoded(size_t count) { count_ = count; }

 private:
  [[gnu::always_inline]] bool next() {
    if (at_ >= length_) return false;
    const unsigned char b = bytes_[at_];
    if (b < 0x80) {
      out_[count_++] = b >= 'A' && b <= 'Z' ? char32_t(b + 32) : char32_t(b);
      ++at_;
      return true;
    }
    // Read as Qt reads it, so a text matches as the list shows it: a byte that is not part of a
    // well-formed character is one U+FFFD, and the next byte starts afresh.
    char32_t c;
    const int n = DecodeUtf8(bytes_ + at_, length_ - at_, c);
    out_[count_++] = n ? FoldCase(c) : kUtf8Replacement;
    at_ += n ? n : 1;
    return true;
  }

  std::vector<char32_t>& out_;
  const unsigned char* bytes_ = nullptr;
  int length_ = 0;
  int at_ = 0;
  size_t count_ = 0;
};

// Every token but "*" takes exactly one character, so the usual backtrack to the last star is
// enough and runs in linear time for the patterns people type.
bool matchTokens(const std::vector<Token>& tokens, FoldedText& text) {
  size_t ti = 0, pi = 0;
  size_t starP = SIZE_MAX, starT = 0;
  while (text.has(ti)) {
    if (pi < tokens.size() && tokens[pi].kind == Token::AnyRun) {
      if (pi + 1 == tokens.size()) return true;  // a closing "*" takes whatever is left
      starP = pi++;
      starT = ti;
    } else if (pi < tokens.size() &&
               (tokens[pi].kind == Token::Literal ? tokens[pi].ch == text.at(ti)
                                                  : matchOne(tokens[pi], text.at(ti)))) {
      ++pi;
      ++ti;
    } else if (starP != SIZE_MAX) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == Token::AnyRun) ++pi;
  return pi == tokens.size();
}

}  // namespace

bool LikePattern::matches(QStringView textView) const {
  std::vector<char32_t> decoded = codePoints(textView);
  for (char32_t& c : decoded) c = FoldCase(c);
  FoldedText text(decoded);
  text.setDecoded(decoded.size());
  return matchTokens(tokens_, text);
}

bool LikePattern::matchesUtf8(const unsigned char* bytes, int length) const {
  // Most texts already differ in the pattern's first letters: those are looked at on the bytes
  // as far as they are ASCII, then as characters (another character may fold to an ASCII letter).
  size_t k = 0;
  for (; k < asciiLead_.size() && k < size_t(length) && bytes[k] < 0x80; ++k) {
    const unsigned char b = bytes[k];
    if (char(b >= 'A' && b <= 'Z' ? b + 32 : b) != asciiLead_[k]) return false;
  }
  if (k < asciiLead_.size() && k >= size_t(length)) return false;  // too short for the letters alone
  thread_local std::vector<char32_t> buffer;
  FoldedText text(buffer, bytes, length);
  if (k < asciiLead_.size() && (!text.has(k) || text.at(k) != char32_t(asciiLead_[k]))) return false;
  if (!insideUtf8_.empty())
    return memmem(bytes, size_t(length), insideUtf8_.data(), insideUtf8_.size()) != nullptr;
  if (!inside_.empty()) {
    // Letters anywhere: the whole text is read in any case, then searched for them.
    const char32_t* begin = text.data();
    const char32_t* end = begin + text.readAll();
    return std::search(begin, end, inside_.begin(), inside_.end()) != end;
  }
  return matchTokens(tokens_, text);
}

int CompareNoCase(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }

}  // namespace notes
