#pragma once
// Converts between Gregorian and Chinese lunar dates for the years 1910-2070, and names the lunar
// year (stem-branch and animal). One object per task: once a conversion has failed, the object
// stays failed (see Sol2Lun / Lun2Sol).

#include <string>

#include "calendar/lunar/LunarNames.h"

namespace calendar {

struct SolarDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  friend bool operator==(const SolarDate&, const SolarDate&) = default;
};

bool IsLeapYear(int year);
int SolarMonthLength(int year, int month);
bool IsValidSolarDate(const SolarDate& d);
SolarDate Today();

// One lunar year as the year table describes it.
struct LunarYearInfo {
  int leapMonth = 13;         // month after which the leap month lies; 13: none
  int leapMonthLength = 0;    // 29 or 30; 0 when there is none
  int newYearOffset = 0;      // days from 1 January to the lunar new year's day
  int monthLengths[12] = {};  // the twelve ordinary months, 29 or 30
  int YearLength() const;
};

constexpr int kFirstTableYear = 1909;
constexpr int kLastTableYear = 2071;
constexpr int kFirstYear = 1910;
constexpr int kLastYear = 2070;

// The table entry of lunar year 1909-2071; nullopt-like empty info (all zero) outside.
bool LoadLunarYear(int year, LunarYearInfo& info);

class ChineseDate {
 public:
  explicit ChineseDate(LunarLanguage lang = LunarLanguage::Simplified);

  // Gregorian to lunar: reads SolDate, writes LunDate, TgDz and Animal.
  bool Sol2Lun();
  // Lunar to Gregorian: reads LunDate ("YYYYMMDD", an "R" anywhere in either case asks for the
  // leap month), writes SolDate, LunDate, TgDz and Animal. Fails for a date that does not exist:
  // a leap month the year lacks, or a day beyond the month's length (day 30 of a 29-day month).
  bool Lun2Sol();

  const std::string& Animal() const { return animal_; }
  const std::string& TgDz() const { return tgDz_; }
  const std::string& LunDate() const { return lunDate_; }
  void SetLunDate(std::string text) { lunDate_ = std::move(text); }
  SolarDate SolDate() const { return solDate_; }
  void SetSolDate(const SolarDate& d) { solDate_ = d; }

  // The lunar date of the last successful conversion; a negative month -m is the leap month
  // after month m.
  int LunarYear() const { return lunarYear_; }
  int LunarMonth() const { return lunarMonth_; }
  int LunarDay() const { return lunarDay_; }
  bool Failed() const { return failed_; }

  // Lunar date text of (month, day), e.g. 正月十五 or 闰四月初五; empty when out of range.
  std::string DateText(int month, int day) const;
  std::string YearName(int lunarYear) const;    // stem-branch name, e.g. 甲子年
  std::string AnimalName(int lunarYear) const;  // e.g. 鼠

 private:
  void finish(bool setSolar, const SolarDate& solar);

  const LunarNames& names_;
  SolarDate solDate_;
  std::string lunDate_;
  std::string tgDz_;
  std::string animal_;
  int lunarYear_ = 0;
  int lunarMonth_ = 0;
  int lunarDay_ = 0;
  bool failed_ = false;
};

}  // namespace calendar
