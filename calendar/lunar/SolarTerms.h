#pragma once
// The 24 solar terms (节气) and the traditional festivals. A term is the moment the Sun's apparent
// geocentric longitude reaches a multiple of 15 degrees; its day is the day of that moment in
// China Standard Time (UTC+8). The longitude comes from the truncated VSOP87 series for the Earth
// published by Meeus (Astronomical Algorithms, 2nd ed., ch. 25 and appendix III), with nutation
// (ch. 22, the short form), aberration, the FK5 correction, and Delta T after Espenak and Meeus.

#include <string>
#include <vector>

#include "calendar/lunar/ChineseDate.h"

namespace calendar {

constexpr int kSolarTermCount = 24;

// Terms are numbered in Gregorian order from 小寒 (0, longitude 285) to 冬至 (23, longitude 270):
// term 2(m - 1) and 2(m - 1) + 1 fall in month m of every year.
int SolarTermLongitude(int index);

// The Sun's apparent longitude in degrees [0, 360) at Julian Ephemeris Day jde.
double SunApparentLongitude(double jde);

// Delta T = TT - UT in seconds for a (fractional) Gregorian year.
double DeltaTSeconds(double year);

// Julian Day of 0h UT of a Gregorian date, and back.
double JulianDay(const SolarDate& d);
SolarDate DateOfJulianDay(double jd);

// The moment of term index in Gregorian year (Julian Day, UT).
double SolarTermMoment(int year, int index);
// Its day in China Standard Time.
SolarDate SolarTermDate(int year, int index);

// The two terms of one Gregorian month: {first, second} term index and day of month.
struct MonthTerms {
  int index[2] = {0, 0};
  int day[2] = {0, 0};
};
MonthTerms SolarTermsOfMonth(int year, int month);

// Festivals, in the order of their names (calendar text 136).
enum class Festival { SpringFestival, Lantern, DragonBoat, Qixi, MidAutumn, DoubleNinth, Laba, NewYearsEve, NewYearsDay };

// What one day of 1910-2070 is besides its date: its festivals (lunar ones first, only in ordinary
// months: a leap fifth month has no 端午) and its solar term (-1 for none).
struct DayMarks {
  std::vector<Festival> festivals;
  int term = -1;
  bool empty() const { return festivals.empty() && term < 0; }
  friend bool operator==(const DayMarks&, const DayMarks&) = default;
};
// Every day of a Gregorian month, the 1st first; empty outside 1910-2070.
std::vector<DayMarks> MarksOfMonth(int year, int month);
// One day; nothing marked outside 1910-2070.
DayMarks MarksOfDate(const SolarDate& d);

// Names in the engine's languages: "立春", "中秋".
const std::string& SolarTermName(int index, LunarLanguage lang);
const std::string& FestivalName(Festival f, LunarLanguage lang);
// The names of a day's marks, festivals first: what the calendar and lunar-convert print.
std::vector<std::string> MarkNames(const DayMarks& marks, LunarLanguage lang);

}  // namespace calendar
