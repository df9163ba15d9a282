#include "calendar/lunar/SolarTerms.h"

#include <cmath>
#include <iterator>

namespace calendar {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kJ2000 = 2451545.0;
constexpr double kTropicalYear = 365.2422;

struct Term {
  double a, b, c;  // A cos(B + C tau), tau in Julian millennia from J2000
};

// The Earth's heliocentric longitude, truncated VSOP87 (Meeus, appendix III), units 1e-8 rad.
constexpr Term kL0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr Term kL1[] = {
    {628331966747.0, 0, 0},
    {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517},
    {425, 1.590, 3.523},
    {119, 5.796, 26.298},
    {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},
    {72, 1.14, 529.69},
    {68, 1.87, 398.15},
    {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},
    {56, 2.17, 155.42},
    {45, 0.40, 796.30},
    {36, 0.47, 775.52},
    {29, 2.65, 7.11},
    {21, 5.34, 0.98},
    {19, 1.85, 5486.78},
    {19, 4.97, 213.30},
    {17, 2.99, 6275.96},
    {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},
    {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},
    {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},
    {12, 2.08, 4694.00},
    {11, 0.77, 553.57},
    {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},
    {9, 2.70, 242.73},
    {9, 5.64, 951.72},
    {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},
    {6, 4.67, 4690.48},
};
constexpr Term kL2[] = {
    {52919, 0, 0},
    {8720, 1.0721, 6283.0758},
    {309, 0.867, 12566.152},
    {27, 0.05, 3.52},
    {16, 5.19, 26.30},
    {16, 3.68, 155.42},
    {10, 0.76, 18849.23},
    {9, 2.06, 77713.77},
    {7, 0.83, 775.52},
    {5, 4.66, 1577.34},
    {4, 1.03, 7.11},
    {4, 3.44, 5573.14},
    {3, 5.14, 796.30},
    {3, 6.05, 5507.55},
    {3, 1.19, 242.73},
    {3, 6.12, 529.69},
    {3, 0.31, 398.15},
    {3, 2.28, 553.57},
    {2, 4.38, 5223.69},
    {2, 3.75, 0.98},
};
constexpr Term kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},         {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term kL5[] = {{1, 3.14, 0}};

// The Earth-Sun distance (AU, units 1e-8), enough for the aberration.
constexpr Term kR0[] = {
    {100013989, 0, 0},       {1670700, 3.0984635, 6283.0758500}, {13956, 3.05525, 12566.15170},
    {3084, 5.1985, 77713.7715}, {1628, 1.1739, 5753.3849},       {1576, 2.8469, 7860.4194},
};
constexpr Term kR1[] = {{103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517}};

template <size_t N>
double series(const Term (&terms)[N], double tau) {
  double sum = 0;
  for (const Term& t : terms) sum += t.a * std::cos(t.b + t.c * tau);
  return sum;
}

double normaliseDegrees(double d) {
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

}  // namespace

int SolarTermLongitude(int index) { return (285 + 15 * index) % 360; }

double SunApparentLongitude(double jde) {
  const double tau = (jde - kJ2000) / 365250.0;
  const double l = (series(kL0, tau) +
                    tau * (series(kL1, tau) +
                           tau * (series(kL2, tau) + tau * (series(kL3, tau) + tau * (series(kL4, tau) + tau * series(kL5, tau)))))) /
                   1e8;
  const double r = (series(kR0, tau) + tau * series(kR1, tau)) / 1e8;
  const double t = tau * 10.0;  // Julian centuries

  // Geocentric longitude, then the FK5 correction (-0.09033").
  double lambda = l / kDegToRad + 180.0 - 0.09033 / 3600.0;
  // Nutation in longitude, short form of Meeus ch. 22 (0.5" at worst).
  const double omega = (125.04452 - 1934.136261 * t) * kDegToRad;
  const double sunMean = (280.4665 + 36000.7698 * t) * kDegToRad;
  const double moonMean = (218.3165 + 481267.8813 * t) * kDegToRad;
  const double dPsi = -17.20 * std::sin(omega) - 1.32 * std::sin(2 * sunMean) - 0.23 * std::sin(2 * moonMean) +
                      0.21 * std::sin(2 * omega);
  lambda += dPsi / 3600.0;
  // Annual aberration.
  lambda -= 20.4898 / 3600.0 / r;
  return normaliseDegrees(lambda);
}

double DeltaTSeconds(double y) {
  // Espenak and Meeus' polynomials (Five Millennium Canon of Solar Eclipses), for 1900-2150.
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t +
           0.00002373599 * t * t * t * t * t;
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double JulianDay(const SolarDate& d) {
  int y = d.year, m = d.month;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const int a = y / 100;
  const int b = 2 - a + a / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d.day + b - 1524.5;
}

SolarDate DateOfJulianDay(double jd) {
  const double z = std::floor(jd + 0.5);
  const double alpha = std::floor((z - 1867216.25) / 36524.25);
  const double a = z + 1 + alpha - std::floor(alpha / 4);
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  SolarDate out;
  out.day = int(b - d - std::floor(30.6001 * e));
  out.month = int(e < 14 ? e - 1 : e - 13);
  out.year = int(out.month > 2 ? c - 4716 : c - 4715);
  return out;
}

double SolarTermMoment(int year, int index) {
  const double target = SolarTermLongitude(index);
  // Start from the mean Sun: 春分 near 20 March, 15 degrees every 15.2 days.
  double jde = JulianDay({year, 3, 20}) + (15.0 * index - 75.0) * kTropicalYear / 360.0;
  for (int i = 0; i < 20; ++i) {
    double diff = target - SunApparentLongitude(jde);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    // The Sun moves about 0.9856 degrees a day (0.95 to 1.02 over the year).
    const double step = diff * kTropicalYear / 360.0;
    jde += step;
    if (std::fabs(step) < 1e-7) break;
  }
  const double fractionalYear = year + (15.0 * index + 7.0) / 360.0;
  return jde - DeltaTSeconds(fractionalYear) / 86400.0;
}

SolarDate SolarTermDate(int year, int index) {
  // China Standard Time is UTC+8.
  return DateOfJulianDay(SolarTermMoment(year, index) + 8.0 / 24.0);
}

MonthTerms SolarTermsOfMonth(int year, int month) {
  MonthTerms t;
  for (int k = 0; k < 2; ++k) {
    t.index[k] = 2 * (month - 1) + k;
    t.day[k] = SolarTermDate(year, t.index[k]).day;
  }
  return t;
}

namespace {

bool inRange(int year, int month) { return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12; }

// The lunar festivals of an ordinary month's day; 除夕 is the lunar year's last day.
void addLunarFestivals(DayMarks& marks, int lunarYear, int month, int day) {
  static constexpr struct {
    int month, day;
    Festival festival;
  } kFixed[] = {{1, 1, Festival::SpringFestival}, {1, 15, Festival::Lantern},  {5, 5, Festival::DragonBoat},
                {7, 7, Festival::Qixi},           {8, 15, Festival::MidAutumn}, {9, 9, Festival::DoubleNinth},
                {12, 8, Festival::Laba}};
  if (month > 0)
    for (const auto& f : kFixed)
      if (f.month == month && f.day == day) marks.festivals.push_back(f.festival);
  LunarYearInfo info;
  if (!LoadLunarYear(lunarYear, info)) return;
  const bool lastMonth = info.leapMonth == 12 ? month == -12 : month == 12;
  const int lastLength = info.leapMonth == 12 ? info.leapMonthLength : info.monthLengths[11];
  if (lastMonth && day == lastLength) marks.festivals.push_back(Festival::NewYearsEve);
}

DayMarks marksOf(const SolarDate& d, const MonthTerms& terms) {
  DayMarks marks;
  ChineseDate cd;
  cd.SetSolDate(d);
  if (!cd.Sol2Lun()) return marks;
  addLunarFestivals(marks, cd.LunarYear(), cd.LunarMonth(), cd.LunarDay());
  if (d.month == 1 && d.day == 1) marks.festivals.push_back(Festival::NewYearsDay);
  for (int k = 0; k < 2; ++k)
    if (terms.day[k] == d.day) marks.term = terms.index[k];
  return marks;
}

}  // namespace

std::vector<DayMarks> MarksOfMonth(int year, int month) {
  std::vector<DayMarks> out;
  if (!inRange(year, month)) return out;
  const MonthTerms terms = SolarTermsOfMonth(year, month);
  const int days = SolarMonthLength(year, month);
  out.reserve(size_t(days));
  for (int day = 1; day <= days; ++day) out.push_back(marksOf({year, month, day}, terms));
  return out;
}

DayMarks MarksOfDate(const SolarDate& d) {
  if (!inRange(d.year, d.month) || !IsValidSolarDate(d)) return {};
  return marksOf(d, SolarTermsOfMonth(d.year, d.month));
}

const std::string& SolarTermName(int index, LunarLanguage lang) {
  static const std::string none;
  if (index < 0 || index >= kSolarTermCount) return none;
  return NamesFor(lang).terms[size_t(index)];
}

const std::string& FestivalName(Festival f, LunarLanguage lang) { return NamesFor(lang).festivals[size_t(f)]; }

std::vector<std::string> MarkNames(const DayMarks& marks, LunarLanguage lang) {
  std::vector<std::string> names;
  for (Festival f : marks.festivals) names.push_back(FestivalName(f, lang));
  if (marks.term >= 0) names.push_back(SolarTermName(marks.term, lang));
  return names;
}

}  // namespace calendar
