#include "notes/store/engine/Dialect.h"

#include <QChar>
#include <vector>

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

namespace {

char32_t fold(char32_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : QChar::toCaseFolded(c); }

}  // namespace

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
      tokens.push_back({Token::Literal, fold(p[++i]), false, {}});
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
          t.ranges.emplace_back(fold(p[m]), fold(p[m + 2]));
          m += 2;
        } else {
          t.ranges.emplace_back(fold(p[m]), fold(p[m]));
        }
      }
      tokens.push_back(std::move(t));
      i = k;
    } else {
      tokens.push_back({Token::Literal, fold(c), false, {}});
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
    : tokens_(compile(pattern, escape)), escape_(escape) {}

LikePattern::~LikePattern() = default;

bool LikePattern::matches(QStringView textView) const {
  std::vector<char32_t> text = codePoints(textView);
  for (char32_t& c : text) c = fold(c);
  return match(text.data(), text.size());
}

bool LikePattern::matchesUtf8(const unsigned char* bytes, int length) const {
  // Decoded and folded into a buffer kept between calls: no allocation per row.
  thread_local std::vector<char32_t> text;
  text.clear();
  for (int i = 0; i < length;) {
    const unsigned char b = bytes[i];
    char32_t c;
    int extra;
    if (b < 0x80) {
      text.push_back(b >= 'A' && b <= 'Z' ? char32_t(b + 32) : char32_t(b));
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {  // not UTF-8: take the byte as it is
      text.push_back(b);
      ++i;
      continue;
    }
    if (i + extra >= length) {  // a sequence cut short
      text.push_back(0xFFFD);
      break;
    }
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
    text.push_back(fold(c));
    i += extra + 1;
  }
  return match(text.data(), text.size());
}

bool LikePattern::match(const char32_t* text, size_t length) const {
  const std::vector<Token>& tokens = tokens_;
  // Every token but "*" takes exactly one character, so the usual backtrack to the last star
  // is enough and runs in linear time for the patterns people type.
  size_t ti = 0, pi = 0;
  size_t starP = SIZE_MAX, starT = 0;
  while (ti < length) {
    if (pi < tokens.size() && tokens[pi].kind == Token::AnyRun) {
      starP = pi++;
      starT = ti;
    } else if (pi < tokens.size() && matchOne(tokens[pi], text[ti])) {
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

int CompareNoCase(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }

}  // namespace notes
