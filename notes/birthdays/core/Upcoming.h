#pragma once
// Which birthdays, solar or lunar, fall in the next days, and the records they come from. Pure:
// the entries are read from a book by ReadBirthdays and handed in, "today" is a parameter.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "notes/birthdays/core/LunarBirthday.h"
#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes {

constexpr int kDefaultUpcomingDays = 30;
constexpr int kMaxUpcomingDays = 366;

// A solar birthday as stored: year 0 when not written.
struct SolarBirthday {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const SolarBirthday&, const SolarBirthday&) = default;
};

// The solar birthdays a date field holds: "1975-3-4", "1975/03/04", "2002 - 5 - 20",
// "1975年3月4日", "3/4/1975" (month first, then day first, as the panel reads them), and
// without a year "3-4" or "3月4日" (month first). A year alone, or a year and month, is no
// birthday.
std::optional<SolarBirthday> ParseSolarBirthday(QStringView text);

// A birthday of either kind, read from its stored text.
struct Birthday {
  bool lunar = false;
  SolarBirthday solar;
  LunarBirthday lunarDate;
};
std::optional<Birthday> ParseBirthday(QStringView text);

// The field that holds birthdays: the first of type "D" (field 5, "出生日期", in the built-in
// layout); 0 when the layout has none.
int BirthdayField(const FieldLayout& layout);

// One record's birthday as stored.
struct BirthdayEntry {
  int id = 0;  // F00
  QString listText;
  QString stored;
};

// Every record whose birthday field holds a text, in the order of the table.
EngineError ReadBirthdays(Database& db, int field, std::vector<BirthdayEntry>& out);

struct UpcomingBirthday {
  int id = 0;
  QString listText;
  QString stored;
  bool lunar = false;
  QDate date;        // the day it falls on
  int daysLeft = 0;  // 0: today
  int age = -1;      // the age reached (in lunar years for a lunar birthday); -1 when unknown
};

// The day a birthday next falls on, on or after from; nothing when it does not fall in the
// engine's range (lunar) or at all. A solar 29 February falls on the 28th in common years; a
// lunar birthday falls as LunarBirthdayInYear says. age receives the age reached, or -1.
std::optional<QDate> NextOccurrence(const Birthday& b, const QDate& from, int* age = nullptr);

// The birthdays falling from today to today + days (both included), soonest first, then by
// list text. A birthday whose year lies after the day it falls on is left out.
std::vector<UpcomingBirthday> UpcomingBirthdays(const std::vector<BirthdayEntry>& entries, const QDate& today,
                                                int days);

}  // namespace notes
