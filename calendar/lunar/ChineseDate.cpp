#include "calendar/lunar/ChineseDate.h"

#include <ctime>
#include <string_view>

namespace calendar {
namespace {

// One entry of five characters per lunar year, 1909 first, 2071 last:
//   1: "0" no leap month; else the letter of the month after which the leap month lies
//      ("A" = 1 ... "L" = 12), upper case for a leap month of 30 days, lower case for 29;
//   2: character code - 32 = days from 1 January to the lunar new year's day;
//   3-5: three hex digits, one bit per ordinary month (most significant first), set = 30 days.
// This table corrects 22 entries of the one the calendar first shipped with (1910, 1912, 1913,
// 1914, 1917, 1918, 1920, 1929, 1934, 1989, 2007, 2012, 2013, 2015, 2016, 2019, 2023, 2029,
// 2030, 2033, 2042, 2047), which gave wrong dates on about 2,500 days.
constexpr std::string_view kYearTable =
    "b555D0H4AEf=A5B0PA4D0DD25E9D250LB540AD6Ab6ADA0I95BG?4970R4970FA4Be;B4B0N6A50C6D4D7AB50K2B60"
    "@957b652F0H497f=6560OD4A0DEA5E96A90L5AD0B2B6C786E0I92EG>C8D0QC950FD4AF:D8A0MB550C56AD8A5B0K"
    "25D0@92Db5D2B0HA95g<B550O6CA0DB55E:5350L4DA0AA5BC74570J52Bh>A9A0PE950F6AAf;AEA0MAB50C4B6d8"
    "AAE0KA570@526c4F260GD95g=5B50O56A0D96De:4DD0M4AD0AA4Dd6D4D0ID25h>D550PB540EB6AF;95A0N95B0C"
    "49Bd8A970KA4Bj@B270R6A50G6D4f<AF40OAB60D957e:4AF0M4970B64Bc674A0HEA5h>6B50Q5AC0EAB6e;96D0N"
    "92E0CC96d7D950JD4A0?DA5b57550G56Ag<ABB0P25D0E92De9CAB0LA950AB4Ad6BAA0HAD5i>55D0Q4BA0FA5BF;"
    "5170N52B0CA93d87950J6AA0?AD5b55B50H4B6f<A6E0OA4E0DD26e9EA60KD530A5AAc676A0I96Dk>4AF0Q4AD0F"
    "A4DF;D0B0MD250BD52e7DD40JB5A0?56Db555B0H49Bg=A570OA4B0DAA5E9B250L6D20@ADAC64B60I937h?49F0Q"
    "4970F64BF;68A0MEA50B6B2D7A6C0JAAE0@92Ec4D2E0GC96g<D550OD4A0CDA5e95D50L56A0AA6Dd655D0I52Dh>"
    "A9B";
static_assert(kYearTable.size() == 815, "163 entries of 5 characters");

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int dayOfYear(const SolarDate& d) {
  int n = d.day;
  for (int m = 1; m < d.month; ++m) n += SolarMonthLength(d.year, m);
  return n;
}

int yearLength(int year) { return IsLeapYear(year) ? 366 : 365; }

// VB-style numeric value of a short digit field: its leading digits, 0 when there are none.
int fieldValue(const std::string& text, size_t pos, size_t len) {
  int v = 0;
  for (size_t i = pos; i < pos + len && i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int SolarMonthLength(int year, int month) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

bool IsValidSolarDate(const SolarDate& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= SolarMonthLength(d.year, d.month);
}

SolarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int LunarYearInfo::YearLength() const {
  int n = leapMonthLength;
  for (int len : monthLengths) n += len;
  return n;
}

bool LoadLunarYear(int year, LunarYearInfo& info) {
  info = LunarYearInfo{};
  if (year < kFirstTableYear || year > kLastTableYear) return false;
  const std::string_view e = kYearTable.substr(static_cast<size_t>(year - kFirstTableYear) * 5, 5);
  if (e[0] == '0') {
    info.leapMonth = 13;
    info.leapMonthLength = 0;
  } else {
    const bool upper = e[0] >= 'A' && e[0] <= 'Z';
    info.leapMonth = (upper ? e[0] : e[0] - 'a' + 'A') - 64;
    info.leapMonthLength = upper ? 30 : 29;
  }
  info.newYearOffset = e[1] - 32;
  for (int digit = 0; digit < 3; ++digit) {
    const int v = hexValue(e[2 + digit]);
    for (int bit = 0; bit < 4; ++bit) info.monthLengths[digit * 4 + bit] = (v >> (3 - bit)) & 1 ? 30 : 29;
  }
  return true;
}

ChineseDate::ChineseDate(LunarLanguage lang) : names_(NamesFor(lang)), solDate_(Today()) {}

bool ChineseDate::Sol2Lun() {
  const SolarDate sol = solDate_;
  if (!IsValidSolarDate(sol) || sol.year < kFirstYear || sol.year > kLastYear) {
    failed_ = true;
    return false;
  }
  LunarYearInfo info;
  LoadLunarYear(sol.year, info);
  int e = dayOfYear(sol) - info.newYearOffset;
  int year = sol.year;
  int month = 0;
  int day = 0;
  if (e >= 1) {
    for (int n = 1; n <= 12 && month == 0; ++n) {
      if (e <= info.monthLengths[n - 1]) {
        month = n;
        day = e;
        break;
      }
      e -= info.monthLengths[n - 1];
      if (n == info.leapMonth) {
        if (e <= info.leapMonthLength) {
          month = -n;
          day = e;
          break;
        }
        e -= info.leapMonthLength;
      }
    }
    if (month == 0) failed_ = true;  // past the year's end: the table is inconsistent
  } else {
    year = sol.year - 1;
    LoadLunarYear(year, info);
    int g = 13;
    while (e <= 0 && g > 1) {
      if (g - 1 == info.leapMonth) {
        e += info.leapMonthLength;
        if (e > 0) {
          month = -(g - 1);
          break;
        }
      }
      e += info.monthLengths[g - 2];
      g -= 1;
    }
    if (month == 0) month = g;
    day = e;
    if (day <= 0) failed_ = true;
  }
  if (!failed_) {
    lunarYear_ = year;
    lunarMonth_ = month;
    lunarDay_ = day;
  }
  finish(false, {});
  return !failed_;
}

bool ChineseDate::Lun2Sol() {
  // The leap letter may stand anywhere; the digit fields are read from the text without it.
  std::string digits;
  for (char c : lunDate_)
    if (c != 'R' && c != 'r') digits += c;
  const bool leap = digits.size() != lunDate_.size();
  const int year = fieldValue(digits, 0, 4);
  int month = fieldValue(digits, 4, 2);
  const int day = fieldValue(digits, 6, 2);
  if (year < kFirstYear || year > kLastYear || month == 0 || month > 12 || day == 0 || day > 30) {
    failed_ = true;
    return false;
  }
  if (leap) month = -month;

  LunarYearInfo info;
  LoadLunarYear(year, info);
  SolarDate sol;
  const int m = month < 0 ? -month : month;
  if (month < 0 && m != info.leapMonth) {
    failed_ = true;  // that year has no such leap month
  } else if (day > (month < 0 ? info.leapMonthLength : info.monthLengths[m - 1])) {
    failed_ = true;  // day 30 of a 29-day month: the day does not exist
  } else {
    int days = 0;
    for (int n = 1; n < m; ++n) days += info.monthLengths[n - 1];
    if (info.leapMonth < m) days += info.leapMonthLength;
    if (month < 0) days += info.monthLengths[m - 1];
    int t = info.newYearOffset + days + day;
    sol.year = year;
    if (t > yearLength(sol.year)) {
      t -= yearLength(sol.year);
      sol.year += 1;
    }
    sol.month = 1;
    while (t > SolarMonthLength(sol.year, sol.month)) {
      t -= SolarMonthLength(sol.year, sol.month);
      sol.month += 1;
    }
    sol.day = t;
  }
  if (!failed_) {
    lunarYear_ = year;
    lunarMonth_ = month;
    lunarDay_ = day;
  }
  finish(true, sol);
  return !failed_;
}

void ChineseDate::finish(bool setSolar, const SolarDate& solar) {
  if (failed_) {
    lunDate_.clear();
    tgDz_.clear();
    animal_.clear();
    return;
  }
  if (setSolar) solDate_ = solar;
  lunDate_ = DateText(lunarMonth_, lunarDay_);
  tgDz_ = YearName(lunarYear_);
  animal_ = AnimalName(lunarYear_);
}

std::string ChineseDate::DateText(int month, int day) const {
  if (month == 0 || month <= -13 || month >= 13 || day <= 0 || day >= 31) return {};
  std::string text;
  if (month < 0) text = names_.leap;
  text += names_.months[static_cast<size_t>(month < 0 ? -month : month) - 1];
  text += names_.days[static_cast<size_t>(day) - 1];
  return text;
}

std::string ChineseDate::YearName(int lunarYear) const {
  const int stem = ((lunarYear + 6) % 10 + 10) % 10;
  const int branch = ((lunarYear + 8) % 12 + 12) % 12;
  return names_.stems[static_cast<size_t>(stem)] + names_.branches[static_cast<size_t>(branch)] + names_.year;
}

std::string ChineseDate::AnimalName(int lunarYear) const {
  return names_.animals[static_cast<size_t>(((lunarYear + 8) % 12 + 12) % 12)];
}

}  // namespace calendar
