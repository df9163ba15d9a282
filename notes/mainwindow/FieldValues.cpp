#include "notes/mainwindow/FieldValues.h"

#include <QList>
#include <array>
#include <vector>

#include "notes/birthdays/core/LunarBirthday.h"

namespace notes {

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// One piece of a date text: a run of digits or a separator.
struct DateToken {
  QChar sep;  // null for a number
  qsizetype pos = 0;
  qsizetype len = 0;
  int value = 0;
};

bool IsDateSeparator(QChar c) {
  return c == u'-' || c == u'/' || c == u'.' || c == u'年' || c == u'月' || c == u'日';
}

std::optional<std::vector<DateToken>> TokeniseDate(QStringView text) {
  std::vector<DateToken> tokens;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (IsBlank(c)) {
      ++i;
    } else if (IsAsciiDigit(c)) {
      DateToken t;
      t.pos = i;
      while (i < n && IsAsciiDigit(text[i])) {
        // No part of a date has more than four digits; stopping here also keeps value in range.
        if (i - t.pos == 4) return std::nullopt;
        t.value = t.value * 10 + (text[i].unicode() - u'0');
        ++i;
      }
      t.len = i - t.pos;
      tokens.push_back(t);
    } else if (IsDateSeparator(c)) {
      DateToken t;
      t.sep = c;
      t.pos = i++;
      tokens.push_back(t);
    } else {
      return std::nullopt;
    }
    if (tokens.size() > 6) return std::nullopt;
  }
  return tokens;
}

// The year a written number stands for, or 0 when it cannot be a year.
int YearOf(const DateToken& t) {
  if (t.len == 4) return t.value >= 100 ? t.value : 0;
  if (t.len == 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
  return 0;
}

std::optional<DateText> MakeDate(const DateToken& y, const DateToken* m, const DateToken* d) {
  const int year = YearOf(y);
  if (year == 0) return std::nullopt;
  if (m->len > 2 || (d && d->len > 2)) return std::nullopt;
  const QDate date(year, m->value, d ? d->value : 1);
  if (!date.isValid()) return std::nullopt;
  return DateText{date, y.pos, y.len};
}

bool IsSlashDashDot(const DateToken& t) { return t.sep == u'-' || t.sep == u'/' || t.sep == u'.'; }
bool IsNumber(const DateToken& t) { return t.sep.isNull(); }

}  // namespace

bool IsNumberText(QStringView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  qsizetype digits = 0;
  while (i < n && IsAsciiDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && IsAsciiDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype expDigits = 0;
    while (i < n && IsAsciiDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  while (i < n && IsBlank(text[i])) ++i;
  return i == n;
}

std::optional<DateText> ParseDateText(QStringView text) {
  const auto tokens = TokeniseDate(text);
  if (!tokens) return std::nullopt;
  const std::vector<DateToken>& t = *tokens;

  // Y年M月 and Y年M月D with an optional 日.
  if (t.size() >= 4 && IsNumber(t[0]) && t[1].sep == u'年' && IsNumber(t[2]) && t[3].sep == u'月') {
    if (t.size() == 4) return MakeDate(t[0], &t[2], nullptr);
    if (IsNumber(t[4]) && (t.size() == 5 || (t.size() == 6 && t[5].sep == u'日')))
      return MakeDate(t[0], &t[2], &t[4]);
    return std::nullopt;
  }

  if (t.size() == 5 && IsNumber(t[0]) && IsSlashDashDot(t[1]) && IsNumber(t[2]) && IsSlashDashDot(t[3]) &&
      IsNumber(t[4])) {
    const DateToken &a = t[0], &b = t[2], &c = t[4];
    if (a.len == 4) return MakeDate(a, &b, &c);
    if (c.len == 4) {
      if (auto r = MakeDate(c, &a, &b)) return r;
      return MakeDate(c, &b, &a);
    }
    if (a.len > 2 || b.len > 2 || c.len > 2) return std::nullopt;
    if (auto r = MakeDate(a, &b, &c)) return r;
    if (auto r = MakeDate(c, &a, &b)) return r;
    return MakeDate(c, &b, &a);
  }

  if (t.size() == 3 && IsNumber(t[0]) && IsSlashDashDot(t[1]) && IsNumber(t[2])) {
    if (t[0].len == 4) return MakeDate(t[0], &t[2], nullptr);
    if (t[2].len == 4) return MakeDate(t[2], &t[0], nullptr);
  }
  return std::nullopt;
}

std::optional<MonthDay> ParseYearlessDate(QStringView text) {
  const auto tokens = TokeniseDate(text);
  if (!tokens) return std::nullopt;
  const std::vector<DateToken>& t = *tokens;
  // Any year will do to test the day, as long as it has a 29 February.
  const auto valid = [](const DateToken& m, const DateToken& d) -> std::optional<MonthDay> {
    if (m.len > 2 || d.len > 2 || !QDate(2000, m.value, d.value).isValid()) return std::nullopt;
    return MonthDay{m.value, d.value};
  };
  if (t.size() == 3 && IsNumber(t[0]) && IsSlashDashDot(t[1]) && IsNumber(t[2])) {
    if (auto r = valid(t[0], t[2])) return r;  // month-day first, as the full dates read
    return valid(t[2], t[0]);
  }
  if ((t.size() == 3 || t.size() == 4) && IsNumber(t[0]) && t[1].sep == u'月' && IsNumber(t[2]) &&
      (t.size() == 3 || t[3].sep == u'日'))
    return valid(t[0], t[2]);
  return std::nullopt;
}

namespace {

// The forms a date field accepts, each a reader that gives the value to store or nothing when the
// text is not of its form. NormaliseDate tries them in order; a new form is one more reader here.
std::optional<QString> BareYearForm(const QString& typed) {
  const QString s = QString(typed).replace(u'.', QStringLiteral(" - "));
  if (!IsNumberText(s)) return std::nullopt;
  // A bare year, written with two or four digits; any other number is no date at all.
  const double v = s.trimmed().toDouble();
  int year = 0;
  if (s.size() == 2 && v >= 0 && v <= 30)
    year = 2000 + static_cast<int>(v);
  else if (s.size() == 2 && v > 30)
    year = 1900 + static_cast<int>(v);
  else if (s.size() == 4 && v > 1900 && v < 2070)
    year = static_cast<int>(v);
  return year ? QString::number(year) : QString();
}

std::optional<QString> FullDateForm(const QString& typed) {
  QString s = QString(typed).replace(u'.', QStringLiteral(" - "));
  const auto date = ParseDateText(s);
  if (!date) return std::nullopt;
  // Keep the user's form, but with the full year.
  if (date->yearLen == 2)
    s.replace(date->yearPos, 2, QStringLiteral("%1").arg(date->date.year(), 4, 10, QChar(u'0')));
  while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
  return s;
}

// A birthday without a year is kept exactly as typed: widening it with some year would give it
// a meaning the user did not type.
std::optional<QString> YearlessForm(const QString& typed) {
  if (!ParseYearlessDate(typed)) return std::nullopt;
  return typed;
}

using DateForm = std::optional<QString> (*)(const QString& typed);
constexpr DateForm kDateForms[] = {NormaliseLunarDate, BareYearForm, FullDateForm, YearlessForm};

}  // namespace

QString NormaliseDate(const QString& text) {
  for (DateForm form : kDateForms)
    if (std::optional<QString> value = form(text)) return *value;
  return {};
}

QString NormaliseValue(const QString& text, QChar typeLetter) {
  const char16_t type = typeLetter.toUpper().unicode();
  if (type == u'N') {
    QString s = text;
    s.remove(u' ');
    if (IsNumberText(s)) return s;
    if (text.contains(QStringLiteral("--")) || text.contains(QStringLiteral("()"))) return {};
    // Digits and dashes may stand anywhere; parentheses only as pairs that enclose something.
    QString others;
    for (QChar c : s)
      if (!IsAsciiDigit(c) && c != u'-') others += c;
    others.replace(QStringLiteral("()"), QStringLiteral(""));
    return others.isEmpty() ? s : QString();
  }
  if (type == u'D') return NormaliseDate(text);
  return text;
}

namespace {

struct PatternToken {
  enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind = Literal;
  char32_t ch = 0;
  bool negate = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool Matches(char32_t c) const {
    switch (kind) {
      case Literal:
        return c == ch;
      case AnyOne:
        return true;
      case Digit:
        return c >= U'0' && c <= U'9';
      case Set: {
        bool in = false;
        for (const auto& [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        return in != negate;
      }
      case AnyRun:
        break;
    }
    return false;
  }
};

std::optional<std::vector<PatternToken>> CompilePattern(const QList<uint>& p) {
  std::vector<PatternToken> out;
  for (qsizetype i = 0; i < p.size(); ++i) {
    PatternToken t;
    switch (p[i]) {
      case U'?':
        t.kind = PatternToken::AnyOne;
        break;
      case U'*':
        // A run of stars is one star.
        if (!out.empty() && out.back().kind == PatternToken::AnyRun) continue;
        t.kind = PatternToken::AnyRun;
        break;
      case U'#':
        t.kind = PatternToken::Digit;
        break;
      case U'[': {
        t.kind = PatternToken::Set;
        ++i;
        if (i < p.size() && p[i] == U'!') t.negate = true, ++i;
        while (i < p.size() && p[i] != U']') {
          const char32_t lo = p[i];
          if (i + 2 < p.size() && p[i + 1] == U'-' && p[i + 2] != U']') {
            t.ranges.emplace_back(lo, p[i + 2]);
            i += 3;
          } else {
            t.ranges.emplace_back(lo, lo);
            ++i;
          }
        }
        if (i >= p.size()) return std::nullopt;
        break;
      }
      default:
        t.ch = p[i];
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

bool MatchesSimplePattern(QStringView text, QStringView pattern) {
  const auto compiled = CompilePattern(pattern.toUcs4());
  if (!compiled) return false;
  const std::vector<PatternToken>& p = *compiled;
  const QList<uint> s = text.toUcs4();

  // Greedy matching that goes back only to the last star: enough, since every other token takes
  // exactly one character, and it keeps the cost at text length times pattern length.
  size_t pi = 0, star = SIZE_MAX;
  qsizetype ti = 0, starText = 0;
  while (ti < s.size()) {
    if (pi < p.size() && p[pi].kind == PatternToken::AnyRun) {
      star = pi++;
      starText = ti;
    } else if (pi < p.size() && p[pi].Matches(s[ti])) {
      ++pi;
      ++ti;
    } else if (star != SIZE_MAX) {
      pi = star + 1;
      ti = ++starText;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == PatternToken::AnyRun) ++pi;
  return pi == p.size();
}

bool IsInternetAddress(QStringView fieldText) { return MatchesSimplePattern(fieldText, kInternetPattern); }
bool IsEmailAddress(QStringView fieldText) { return MatchesSimplePattern(fieldText, kEmailPattern); }

InternetTarget InternetCommandTarget(const QString& fieldText) {
  InternetTarget r;
  r.fieldText = fieldText;
  const QStringView head = QStringView(fieldText).left(4);
  static constexpr std::array<QStringView, 3> kKnown = {u"Http", u"ftp:", u"www."};
  bool known = false;
  for (QStringView k : kKnown) known = known || head.compare(k, Qt::CaseInsensitive) == 0;
  if (!known) {
    r.fieldText = QStringLiteral("http://") + fieldText;
    r.fieldChanged = true;
  }
  // "www.host" has no scheme; the desktop needs one.
  QString address = r.fieldText.trimmed();
  if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
    address.prepend(QStringLiteral("http://"));
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https" || scheme == u"ftp"))
    r.url = url;
  return r;
}

QUrl EmailCommandUrl(const QString& fieldText) {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(fieldText.trimmed(), QUrl::DecodedMode);
  return url;
}

}  // namespace notes
