#pragma once
// What the calendar window shows and accepts, without any widget: the month page, the entry and
// search rules, the today line, navigation and the clock hands. Positions are in twips (15 per
// pixel) like the window's design, except the clock, which works in pixels.

#include <QDate>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

#include "calendar/lunar/LunarNames.h"

namespace calendar {

constexpr int kTwipsPerPixel = 15;
constexpr int kMinYear = 1910;
constexpr int kMaxYear = 2070;

struct DayCell {
  int solarDay = 0;
  int column = 0;  // 0 = Sunday
  int row = 0;
  int rightX = 0;                // x of the cell (twips): column x 486 + 360
  int topY = 0;                  // row x 400 + 1000
  QString number;                // the day number
  int numberX = 0;               // x - 90 for two digits, x - 40 for one
  bool sunday = false;           // drawn in red
  QString lunarText;             // day name, or the month name on lunar day 1
  bool lunarMonthStart = false;  // the month name, drawn in blue
  int lunarX = 0;                // x - 90 x characters
  int lunarY = 0;                // y + 180
  // The day's festival or solar term, shown in place of the lunar text when marks are on: a
  // festival before the month name, the month name before a term.
  QString festival;  // first festival of the day, empty for none
  QString term;      // solar term, empty for none
};

enum class CellTextKind { Day, MonthStart, Term, Festival };
struct CellText {
  QString text;
  CellTextKind kind = CellTextKind::Day;
};
// What the cell shows under the day number.
CellText ShownLunarText(const DayCell& cell, bool showMarks);

struct MonthPage {
  int year = 0;
  int month = 0;
  QString label2;  // lunar year and month of the page, with 大/小 once a second month starts
  std::vector<DayCell> cells;
};

MonthPage BuildMonthPage(int year, int month, LunarLanguage lang);

// Navigation; each stops silently at 1910 and 2070.
struct YearMonth {
  int year = 0;
  int month = 0;
  friend bool operator==(const YearMonth&, const YearMonth&) = default;
};
YearMonth PrevMonth(YearMonth ym);
YearMonth NextMonth(YearMonth ym);
YearMonth PrevYear(YearMonth ym);
YearMonth NextYear(YearMonth ym);

// Enter in the year (Text1) or month (Text2) entry.
enum class EntryAction { Hide, Clear, Ignore, Accept };
struct EntryResult {
  EntryAction action = EntryAction::Ignore;
  int value = 0;
};
EntryResult YearEntry(const QString& text);  // two digits: below 31 -> 20xx, else 19xx
EntryResult MonthEntry(const QString& text);
// The entries take digits, Backspace and Enter only.
bool EntryKeyAllowed(int key, const QString& text);

enum class SearchMode { LunarToSolar, SolarToLunar };
struct SearchInput {
  SearchMode mode = SearchMode::LunarToSolar;
  QString year, month, day;
  bool leap = false;
};
// The text for Text6, or nothing when the search ends silently (incomplete input). With marks on,
// the day's festivals and solar term follow the date, after a blank.
std::optional<QString> SearchDate(const SearchInput& in, LunarLanguage lang, const QLocale& locale,
                                  bool showMarks = true);

// The locale's long date without a weekday (the calendar adds its own weekday name).
QString LongDateText(const QDate& date, const QLocale& locale);
// "今天: <long date><weekday> 农历:<year name>(<animal>)<lunar date>".
QString TodayLine(const QDate& today, LunarLanguage lang, const QLocale& locale);

// Clock picture: hands for a time around the centre, in pixels.
struct ClockHands {
  QPoint hourEnd, minuteEnd, secondTail, secondEnd;
};
ClockHands ComputeHands(const QTime& time, QPoint centre);
QString TimeText(const QTime& time);  // 9:05:07

}  // namespace calendar
