#pragma once
// Lunar birthdays as the address book stores them: one canonical text, "农历1985年八月十五"
// (see docs/birthdays.md), read back from that and from every form a user types. Pure: Qt Core
// and the lunar engine, no widgets, so the panel, the exchange formats and notes-cli share it.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace notes {

struct LunarBirthday {
  int year = 0;  // lunar year 1910-2070; 0 when the year is not known
  int month = 0;  // 1-12
  bool leap = false;  // the leap month that follows month
  int day = 0;  // 1-30
  friend bool operator==(const LunarBirthday&, const LunarBirthday&) = default;
};

// What a text is as a lunar date: no lunar date at all (the solar date rules apply), a lunar
// date that exists, or one that looks lunar but does not exist (refused like any impossible
// date: day 30 of a 29-day month, a leap month the year lacks, month 13, a year outside
// 1910-2070).
enum class LunarTextKind { NotLunar, Valid, Invalid };
struct LunarText {
  LunarTextKind kind = LunarTextKind::NotLunar;
  LunarBirthday date;  // set when Valid
};

// Reads a typed or stored lunar date. Forms (blanks around the parts are allowed):
// - "农历" (or 農曆, 阴历, 陰曆) + optional "1985年" + optional "闰" (閏) + month + day, the
//   month as 正月, 一月 ... 十月, 十一月 / 冬月, 十二月 / 腊月 (臘月) or digits with "月", the day as
//   初一 ... 初十, 十一 ... 二十, 廿一 / 二十一 ... 廿九, 三十 or digits, with an optional 日 or 号;
// - "L" (either case) + optional year and "-" + optional "R" (either case) + month + "-" + day:
//   "L1985-8-15", "L8-15", "L1985-R4-5"; "/" and "." serve as separators too; a two-digit year means
//   20xx below 30, else 19xx, as for solar dates.
LunarText ParseLunarText(QStringView text);

// Whether the date exists: with a year, in that lunar year (its month has the day, its leap month
// is the one asked); without one, in at least one year of 1910-2070 (day 30 of any ordinary
// month; a leap month that some year has, with as many days).
bool LunarBirthdayExists(const LunarBirthday& date);

// The canonical stored text: "农历" + "1985年" when the year is known + "闰" for a leap month +
// the month name (正月 ... 十月, 冬月, 腊月) + the day name (初一 ... 三十). Always in simplified
// characters, so the stored form is one whatever the interface language.
QString FormatLunarBirthday(const LunarBirthday& date);

// The text without "农历" and year: "八月十五", "闰四月初五" (titles of exported events).
QString LunarMonthDayText(const LunarBirthday& date);

// The hook of the date normaliser: nothing when the text is no lunar date, the canonical text for
// a lunar date that exists, and an empty text for one that does not.
std::optional<QString> NormaliseLunarDate(const QString& text);

// The Gregorian day a lunar birthday falls on in lunar year lunarYear, the way families keep it:
// a day the month lacks that year (day 30 of a month of 29 days) falls on the month's last day;
// a leap-month birthday falls in the leap month when the year has that one, otherwise in the
// ordinary month. Nothing outside the engine's range.
std::optional<QDate> LunarBirthdayInYear(const LunarBirthday& date, int lunarYear);

// The exact Gregorian date of a lunar date with its year (nothing when it does not exist).
std::optional<QDate> LunarToSolar(int lunarYear, int month, bool leap, int day);

}  // namespace notes
