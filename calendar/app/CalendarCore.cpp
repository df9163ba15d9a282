#include "calendar/app/CalendarCore.h"

#include <QRegularExpression>
#include <cmath>

#include "calendar/app/CalendarText.h"
#include "calendar/lunar/ChineseDate.h"
#include "calendar/lunar/SolarTerms.h"

namespace calendar {
namespace {

QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

SolarDate toSolar(const QDate& d) { return {d.year(), d.month(), d.day()}; }

// Numeric value of typed digits: leading digits only, 0 when there are none.
int digitValue(const QString& text) {
  int v = 0;
  for (QChar c : text) {
    if (!c.isDigit() || c.unicode() > '9') break;
    if (v > 100000) break;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

// Lunar day from a date text: its last two characters looked up in the day names.
int lunarDayOf(const QString& lunDate, LunarLanguage lang) {
  const int pos = CalText(104, lang).indexOf(lunDate.right(2));
  return pos < 0 ? 0 : (pos + 3) / 3;  // 1-based position p gives (p + 2) / 3
}

QString dayName(int k, LunarLanguage lang) { return CalText(104, lang).mid(3 * k - 3, 2); }

QString marksText(const SolarDate& d, LunarLanguage lang) {
  QString text;
  for (const std::string& name : MarkNames(MarksOfDate(d), lang)) text += QLatin1Char(' ') + fromStd(name);
  return text;
}

}  // namespace

MonthPage BuildMonthPage(int year, int month, LunarLanguage lang) {
  MonthPage page;
  page.year = year;
  page.month = month;
  QDate date(year, month, 1);
  if (!date.isValid()) return page;

  ChineseDate cd(lang);
  cd.SetSolDate(toSolar(date));
  cd.Sol2Lun();
  QString lun = fromStd(cd.LunDate());
  int k = lunarDayOf(lun, lang);
  page.label2 = fromStd(cd.TgDz()) + lun.left(lun.size() - 2);

  const std::vector<DayMarks> marks = MarksOfMonth(year, month);
  bool bigMonth = false;
  bool extended = false;
  int c = date.dayOfWeek() % 7;
  for (int s = 1; date.month() == month; ++s, ++c, ++k, date = date.addDays(1)) {
    if (k > 29) {
      // Day 30 or 31 of the counter: only a fresh conversion knows whether the month went on.
      if (k == 31) bigMonth = true;
      cd.SetSolDate(toSolar(date));
      cd.Sol2Lun();
      lun = fromStd(cd.LunDate());
      k = lunarDayOf(lun, lang);
    }
    DayCell cell;
    cell.solarDay = s;
    cell.column = c % 7;
    cell.row = c / 7;
    cell.rightX = cell.column * 486 + 360;
    cell.topY = cell.row * 400 + 1000;
    cell.sunday = cell.column == 0;
    cell.number = QString::number(s);
    cell.numberX = cell.rightX - (s > 9 ? 90 : 40);
    if (k == 1) {
      cell.lunarText = lun.left(lun.size() - 2);
      cell.lunarMonthStart = true;
      if (s > 1 && !extended) {
        page.label2 = JoinWords(page.label2, CalText(bigMonth ? 133 : 134, lang));
        extended = true;
      }
    } else {
      cell.lunarText = dayName(k, lang);
    }
    cell.lunarX = cell.rightX - 90 * int(cell.lunarText.size());
    cell.lunarY = cell.topY + 180;
    if (size_t(s) <= marks.size()) {
      const DayMarks& m = marks[size_t(s - 1)];
      if (!m.festivals.empty()) cell.festival = fromStd(FestivalName(m.festivals.front(), lang));
      if (m.term >= 0) cell.term = fromStd(SolarTermName(m.term, lang));
    }
    page.cells.push_back(cell);
  }
  return page;
}

CellText ShownLunarText(const DayCell& cell, bool showMarks) {
  if (showMarks && !cell.festival.isEmpty()) return {cell.festival, CellTextKind::Festival};
  if (cell.lunarMonthStart) return {cell.lunarText, CellTextKind::MonthStart};
  if (showMarks && !cell.term.isEmpty()) return {cell.term, CellTextKind::Term};
  return {cell.lunarText, CellTextKind::Day};
}

YearMonth PrevMonth(YearMonth ym) {
  if (ym.month > 1) return {ym.year, ym.month - 1};
  if (ym.year <= kMinYear) return ym;
  return {ym.year - 1, 12};
}

YearMonth NextMonth(YearMonth ym) {
  if (ym.month < 12) return {ym.year, ym.month + 1};
  if (ym.year >= kMaxYear) return ym;
  return {ym.year + 1, 1};
}

YearMonth PrevYear(YearMonth ym) { return ym.year > kMinYear ? YearMonth{ym.year - 1, ym.month} : ym; }
YearMonth NextYear(YearMonth ym) { return ym.year < kMaxYear ? YearMonth{ym.year + 1, ym.month} : ym; }

EntryResult YearEntry(const QString& text) {
  if (text.isEmpty()) return {EntryAction::Hide};
  const int v = digitValue(text);
  if (text.size() == 2) return {EntryAction::Accept, v < 31 ? 2000 + v : 1900 + v};
  if (text.size() == 4) {
    if (v < kMinYear || v > kMaxYear) return {EntryAction::Clear};
    return {EntryAction::Accept, v};
  }
  return {EntryAction::Ignore};
}

EntryResult MonthEntry(const QString& text) {
  if (text.isEmpty()) return {EntryAction::Hide};
  const int v = digitValue(text);
  if (v < 1 || v > 12) return {EntryAction::Clear};
  return {EntryAction::Accept, v};
}

bool EntryKeyAllowed(int key, const QString& text) {
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

std::optional<QString> SearchDate(const SearchInput& in, LunarLanguage lang, const QLocale& locale,
                                  bool showMarks) {
  if (in.mode == SearchMode::LunarToSolar) {
    int year = 0;
    const int yv = digitValue(in.year);
    if (in.year.size() == 2) {
      year = yv > 29 ? 1900 + yv : 2000 + yv;
    } else if (in.year.size() == 4) {
      year = yv;
      if (year < kMinYear || year > kMaxYear) return CalText(113, lang);
    } else {
      return std::nullopt;
    }
    if (in.month.isEmpty() || in.day.isEmpty()) return std::nullopt;
    const int month = digitValue(in.month);
    const int day = digitValue(in.day);
    if (month < 1 || month > 12) return CalText(114, lang);
    if (day < 1 || day > 30) return CalText(115, lang);
    ChineseDate cd(lang);
    QString text = QString::asprintf("%04d%02d%02d", year, month, day);
    if (in.leap) text += QLatin1Char('R');
    cd.SetLunDate(text.toStdString());
    if (!cd.Lun2Sol()) return CalText(116, lang);
    const SolarDate s = cd.SolDate();
    return LongDateText(QDate(s.year, s.month, s.day), locale) + (showMarks ? marksText(s, lang) : QString());
  }

  // Gregorian to lunar: the three boxes must make a date; two-digit years as 1930-2029.
  static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
  if (!digits.match(in.year).hasMatch() || !digits.match(in.month).hasMatch() ||
      !digits.match(in.day).hasMatch())
    return CalText(116, lang);
  int year = digitValue(in.year);
  if (in.year.size() <= 2) year += year < 30 ? 2000 : 1900;
  const QDate date(year, digitValue(in.month), digitValue(in.day));
  if (!date.isValid()) return CalText(116, lang);
  if (year < kMinYear || year > kMaxYear) return CalText(113, lang);
  ChineseDate cd(lang);
  cd.SetSolDate(toSolar(date));
  if (!cd.Sol2Lun()) return CalText(116, lang);
  return fromStd(cd.TgDz()) + QLatin1Char('(') + fromStd(cd.Animal()) + QLatin1Char(')') +
         fromStd(cd.LunDate()) + (showMarks ? marksText(toSolar(date), lang) : QString());
}

QString LongDateText(const QDate& date, const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::LongFormat);
  // Drop the weekday and the separator that goes with it ("dddd, MMMM d, yyyy", "yyyy年M月d日dddd").
  static const QRegularExpression weekday(QStringLiteral("\\s*,?\\s*d{3,4}\\s*,?\\s*"));
  format.replace(weekday, QStringLiteral(" "));
  format = format.trimmed();
  return locale.toString(date, format);
}

QString TodayLine(const QDate& today, LunarLanguage lang, const QLocale& locale) {
  const QString weekday = TextGroup(CalText(107, lang), today.dayOfWeek() % 7, 3);
  QString line = CalText(108, lang);
  line.replace(QStringLiteral("%1"), JoinWords(LongDateText(today, locale), weekday) + QLatin1Char(' '));
  ChineseDate cd(lang);
  cd.SetSolDate(toSolar(today));
  cd.Sol2Lun();
  return JoinWords(line, fromStd(cd.TgDz()) + QLatin1Char('(') + fromStd(cd.Animal()) + QLatin1Char(')') +
                             fromStd(cd.LunDate()));
}

ClockHands ComputeHands(const QTime& time, QPoint centre) {
  constexpr double kPi = 3.14159;
  const int h = time.hour(), n = time.minute(), t = time.second();
  const double hourA = (30.0 * h + n / 2.0) * kPi / 180.0;
  const double minuteA = (6.0 * n + t / 10.0) * kPi / 180.0;
  const double secondA = 6.0 * t * kPi / 180.0;
  const auto end = [&](double a, double len) {
    return QPoint(int(std::lround(centre.x() + std::sin(a) * len)),
                  int(std::lround(centre.y() - std::cos(a) * len)));
  };
  ClockHands hands;
  hands.hourEnd = end(hourA, 16);
  hands.minuteEnd = end(minuteA, 26);
  hands.secondEnd = end(secondA, 36);
  hands.secondTail = QPoint(int(std::lround(centre.x() + (centre.x() - hands.secondEnd.x()) / 5.0)),
                            int(std::lround(centre.y() + (centre.y() - hands.secondEnd.y()) / 5.0)));
  return hands;
}

QString TimeText(const QTime& time) {
  return QString::asprintf("%d:%02d:%02d", time.hour(), time.minute(), time.second());
}

}  // namespace calendar
