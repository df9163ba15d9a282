#include "notes/birthdays/core/LunarBirthday.h"

#include <array>

#include "calendar/lunar/ChineseDate.h"
#include "calendar/lunar/LunarNames.h"

namespace notes {
namespace {

using calendar::kFirstYear;
using calendar::kLastYear;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// ASCII and full-width digits; -1 for anything else.
int DigitOf(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'\uFF10' && c <= u'\uFF19') return c.unicode() - u'\uFF10';
  return -1;
}

// A run of digits as a number (at most four), or -1.
int DigitsValue(QStringView s) {
  if (s.isEmpty() || s.size() > 4) return -1;
  int v = 0;
  for (QChar c : s) {
    const int d = DigitOf(c);
    if (d < 0) return -1;
    v = v * 10 + d;
  }
  return v;
}

int ChineseDigit(QChar c) {
  static constexpr char16_t kDigits[] = u"一二三四五六七八九";
  for (int i = 0; i < 9; ++i)
    if (c == QChar(kDigits[i])) return i + 1;
  return -1;
}

// Chinese numerals up to 39: 五, 十, 十五, 二十, 二十五, 廿五, 卅, 三十.
int ChineseNumber(QStringView s) {
  if (s.isEmpty() || s.size() > 3) return -1;
  int tens = 0;
  qsizetype i = 0;
  if (s[0] == u'廿') {
    tens = 2, i = 1;
  } else if (s[0] == u'卅') {
    tens = 3, i = 1;
  } else if (s[0] == u'十') {
    tens = 1, i = 1;
  } else if (s.size() >= 2 && s[1] == u'十') {
    tens = ChineseDigit(s[0]);
    if (tens < 0) return -1;
    i = 2;
  }
  if (i == s.size()) return tens > 0 ? tens * 10 : -1;
  if (s.size() - i != 1) return -1;
  const int unit = ChineseDigit(s[i]);
  return unit < 0 ? -1 : tens * 10 + unit;
}

int NumberOf(QStringView s) {
  const int d = DigitsValue(s);
  return d >= 0 ? d : ChineseNumber(s);
}

int MonthOf(QStringView s) {
  if (s == u"正") return 1;
  if (s == u"冬") return 11;
  if (s == u"腊" || s == u"臘") return 12;
  return NumberOf(s);
}

int DayOf(QStringView s) {
  if (s.endsWith(u'日') || s.endsWith(u'号') || s.endsWith(u'號')) s.chop(1);
  if (s.startsWith(u'初')) {
    const int v = ChineseNumber(s.mid(1));
    return v >= 1 && v <= 10 ? v : -1;
  }
  return NumberOf(s);
}

int TwoOrFourDigitYear(QStringView s) {
  const int v = DigitsValue(s);
  if (v < 0) return -1;
  if (s.size() == 4) return v;
  if (s.size() == 2) return v < 30 ? 2000 + v : 1900 + v;
  return -1;
}

bool IsLunarPrefix(QStringView s) {
  if (s.size() < 2) return false;
  const QChar a = s[0], b = s[1];
  return (a == u'农' || a == u'農' || a == u'阴' || a == u'陰') && (b == u'历' || b == u'曆');
}

// "农历[YYYY年][闰]<month>月<day>", blanks already removed, prefix included.
std::optional<LunarBirthday> ParseChinese(QStringView s) {
  LunarBirthday r;
  s = s.mid(2);
  if (const qsizetype y = s.indexOf(u'年'); y >= 0) {
    r.year = TwoOrFourDigitYear(s.left(y));
    if (r.year < 0) return std::nullopt;
    s = s.mid(y + 1);
  }
  if (s.startsWith(u'闰') || s.startsWith(u'閏')) {
    r.leap = true;
    s = s.mid(1);
  }
  const qsizetype m = s.indexOf(u'月');
  if (m <= 0) return std::nullopt;
  r.month = MonthOf(s.left(m));
  r.day = DayOf(s.mid(m + 1));
  if (r.month < 0 || r.day < 0) return std::nullopt;
  return r;
}

// "L[YYYY-][R]M-D", blanks already removed.
std::optional<LunarBirthday> ParseShort(QStringView s) {
  s = s.mid(1);
  QList<QStringView> parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == u'-' || s[i] == u'/' || s[i] == u'.') {
      parts.append(s.mid(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  LunarBirthday r;
  if (parts.size() == 3) {
    r.year = TwoOrFourDigitYear(parts[0]);
    if (r.year < 0) return std::nullopt;
    parts.removeFirst();
  }
  QStringView month = parts[0];
  if (month.startsWith(u'R') || month.startsWith(u'r')) {
    r.leap = true;
    month = month.mid(1);
  }
  if (month.size() > 2 || parts[1].size() > 2) return std::nullopt;
  r.month = DigitsValue(month);
  r.day = DigitsValue(parts[1]);
  if (r.month < 0 || r.day < 0) return std::nullopt;
  return r;
}

// The longest each month gets across 1910-2070: [leap][month].
struct MonthMaxima {
  std::array<std::array<int, 13>, 2> days{};
  MonthMaxima() {
    for (int y = kFirstYear; y <= kLastYear; ++y) {
      calendar::LunarYearInfo info;
      calendar::LoadLunarYear(y, info);
      for (int m = 1; m <= 12; ++m) days[0][m] = std::max(days[0][m], info.monthLengths[m - 1]);
      if (info.leapMonth >= 1 && info.leapMonth <= 12)
        days[1][info.leapMonth] = std::max(days[1][info.leapMonth], info.leapMonthLength);
    }
  }
};

const MonthMaxima& Maxima() {
  static const MonthMaxima m;
  return m;
}

}  // namespace

LunarText ParseLunarText(QStringView text) {
  QString compact;
  compact.reserve(text.size());
  for (QChar c : text)
    if (!IsBlank(c)) compact += c;
  std::optional<LunarBirthday> date;
  if (IsLunarPrefix(compact)) {
    date = ParseChinese(compact);
  } else if (compact.size() >= 2 && (compact[0] == u'L' || compact[0] == u'l') &&
             (DigitOf(compact[1]) >= 0 || compact[1] == u'R' || compact[1] == u'r')) {
    date = ParseShort(compact);
  } else {
    return {};
  }
  if (!date || !LunarBirthdayExists(*date)) return {LunarTextKind::Invalid, {}};
  return {LunarTextKind::Valid, *date};
}

bool LunarBirthdayExists(const LunarBirthday& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 30) return false;
  if (d.year == 0) return d.day <= Maxima().days[d.leap ? 1 : 0][d.month];
  if (d.year < kFirstYear || d.year > kLastYear) return false;
  calendar::LunarYearInfo info;
  calendar::LoadLunarYear(d.year, info);
  if (d.leap) return info.leapMonth == d.month && d.day <= info.leapMonthLength;
  return d.day <= info.monthLengths[d.month - 1];
}

QString LunarMonthDayText(const LunarBirthday& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 30) return {};
  const calendar::LunarNames& names = calendar::NamesFor(calendar::LunarLanguage::Simplified);
  std::string text;
  if (d.leap) text = names.leap;
  text += names.months[size_t(d.month - 1)];
  text += names.days[size_t(d.day - 1)];
  return QString::fromStdString(text);
}

QString FormatLunarBirthday(const LunarBirthday& d) {
  const QString monthDay = LunarMonthDayText(d);
  if (monthDay.isEmpty()) return {};
  QString text = QStringLiteral("农历");
  if (d.year != 0) text += QString::number(d.year) + u'年';
  return text + monthDay;
}

std::optional<QString> NormaliseLunarDate(const QString& text) {
  const LunarText t = ParseLunarText(text);
  switch (t.kind) {
    case LunarTextKind::NotLunar:
      return std::nullopt;
    case LunarTextKind::Invalid:
      return QString();
    case LunarTextKind::Valid:
      break;
  }
  return FormatLunarBirthday(t.date);
}

std::optional<QDate> LunarToSolar(int lunarYear, int month, bool leap, int day) {
  if (lunarYear < kFirstYear || lunarYear > kLastYear || month < 1 || month > 12 || day < 1 || day > 30)
    return std::nullopt;
  calendar::ChineseDate cd;
  cd.SetLunDate(QStringLiteral("%1%2%3%4")
                    .arg(lunarYear, 4, 10, QChar(u'0'))
                    .arg(month, 2, 10, QChar(u'0'))
                    .arg(day, 2, 10, QChar(u'0'))
                    .arg(leap ? QStringLiteral("R") : QString())
                    .toStdString());
  if (!cd.Lun2Sol()) return std::nullopt;
  const calendar::SolarDate s = cd.SolDate();
  return QDate(s.year, s.month, s.day);
}

std::optional<QDate> LunarBirthdayInYear(const LunarBirthday& d, int lunarYear) {
  calendar::LunarYearInfo info;
  if (lunarYear < kFirstYear || lunarYear > kLastYear || d.month < 1 || d.month > 12 || d.day < 1)
    return std::nullopt;
  calendar::LoadLunarYear(lunarYear, info);
  const bool leap = d.leap && info.leapMonth == d.month;
  const int length = leap ? info.leapMonthLength : info.monthLengths[d.month - 1];
  return LunarToSolar(lunarYear, d.month, leap, std::min(d.day, length));
}

}  // namespace notes
