// lunar-convert: converts dates read one a line from standard input, for checking the lunar
// engine and for scripts. "YYYY-MM-DD" is a Gregorian date, anything else a lunar date in the
// engine's input form ("20020405", "20020405R" for a leap month). See docs/calendar.md.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "calendar/lunar/ChineseDate.h"
#include "calendar/lunar/SolarTerms.h"

namespace {

using calendar::ChineseDate;
using calendar::LunarLanguage;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Strict "YYYY-MM-DD"; the date itself may still be invalid.
bool parseGregorian(const std::string& s, calendar::SolarDate& d) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!isDigit(s[i])) return false;
  d.year = std::atoi(s.substr(0, 4).c_str());
  d.month = std::atoi(s.substr(5, 2).c_str());
  d.day = std::atoi(s.substr(8, 2).c_str());
  return true;
}

void appendNumber(std::string& out, int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  out += buf;
}

// The festivals and solar term of a day; the month's terms are kept for the next line, which is
// usually in the same month.
std::vector<std::string> marksOf(const calendar::SolarDate& d, LunarLanguage lang) {
  static int cachedYear = 0, cachedMonth = 0;
  static std::vector<calendar::DayMarks> month;
  if (d.year != cachedYear || d.month != cachedMonth) {
    month = calendar::MarksOfMonth(d.year, d.month);
    cachedYear = d.year;
    cachedMonth = d.month;
  }
  if (d.day < 1 || size_t(d.day) > month.size()) return {};
  return calendar::MarkNames(month[size_t(d.day - 1)], lang);
}

// Why a line did not convert, for the message on standard error. Read as the engine reads the
// line, so the reason names what it refused.
std::string whyNot(const std::string& line) {
  using calendar::kFirstYear;
  using calendar::kLastYear;
  const std::string range = "outside the years " + std::to_string(kFirstYear) + "-" + std::to_string(kLastYear);
  calendar::SolarDate sol;
  if (parseGregorian(line, sol)) {
    if (!calendar::IsValidSolarDate(sol)) return "no such date";
    return range;
  }
  std::string digits;
  for (char c : line)
    if (c != 'R' && c != 'r') digits += c;
  const bool leap = digits.size() != line.size();
  if (digits.size() < 8 || !std::all_of(digits.begin(), digits.begin() + 8, isDigit))
    return "not a date (YYYY-MM-DD, or a lunar YYYYMMDD with R for a leap month)";
  const int year = std::atoi(digits.substr(0, 4).c_str());
  const int month = std::atoi(digits.substr(4, 2).c_str());
  const int day = std::atoi(digits.substr(6, 2).c_str());
  if (year < kFirstYear || year > kLastYear) return "lunar year " + range;
  if (month < 1 || month > 12) return "no lunar month " + std::to_string(month);
  if (day < 1 || day > 30) return "no lunar day " + std::to_string(day);
  calendar::LunarYearInfo info;
  calendar::LoadLunarYear(year, info);
  if (leap && info.leapMonth != month)
    return std::to_string(year) + " has no leap month " + std::to_string(month);
  const int length = leap ? info.leapMonthLength : info.monthLengths[month - 1];
  return (leap ? "leap month " : "month ") + std::to_string(month) + " of " + std::to_string(year) + " has " +
         std::to_string(length) + " days";
}

// False when the line does not convert; its output line is then "error".
bool convertLine(const std::string& line, LunarLanguage lang, std::string& out) {
  ChineseDate cd(lang);  // a fresh object per date: a failure is sticky
  calendar::SolarDate sol;
  if (parseGregorian(line, sol)) {
    cd.SetSolDate(sol);
    if (!cd.Sol2Lun()) {
      out += "error\n";
      return false;
    }
    appendNumber(out, cd.LunarYear(), 1);
    out += '\t';
    appendNumber(out, std::abs(cd.LunarMonth()), 1);
    out += '\t';
    appendNumber(out, cd.LunarDay(), 1);
    out += cd.LunarMonth() < 0 ? "\t1\t" : "\t0\t";
  } else {
    cd.SetLunDate(line);
    if (!cd.Lun2Sol()) {
      out += "error\n";
      return false;
    }
    const calendar::SolarDate d = cd.SolDate();
    appendNumber(out, d.year, 4);
    out += '-';
    appendNumber(out, d.month, 2);
    out += '-';
    appendNumber(out, d.day, 2);
    out += '\t';
    sol = d;
  }
  out += cd.TgDz();
  out += '\t';
  out += cd.Animal();
  out += '\t';
  out += cd.LunDate();
  for (const std::string& mark : marksOf(sol, lang)) {
    out += '\t';
    out += mark;
  }
  out += '\n';
  return true;
}

LunarLanguage languageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return calendar::LunarLanguageForLocaleName(v);
  }
  return LunarLanguage::Simplified;
}

}  // namespace

int main(int argc, char** argv) {
  LunarLanguage lang = languageFromEnvironment();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--traditional") == 0) {
      lang = LunarLanguage::Traditional;
    } else if (std::strcmp(argv[i], "--simplified") == 0) {
      lang = LunarLanguage::Simplified;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--simplified|--traditional] < dates\n"
                   "  YYYY-MM-DD  -> lunar year, month, day, leap flag, year name, animal, text\n"
                   "  YYYYMMDD[R] -> YYYY-MM-DD, year name, animal, text\n"
                   "  then the day's festivals and solar term, if any\n"
                   "  'error' for a date that does not convert (years 1910-2070), and why on stderr;\n"
                   "  the exit status is then 1\n",
                   argv[0]);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  std::ios::sync_with_stdio(false);
  std::string line;
  std::string out;
  out.reserve(1 << 16);
  // A line that does not convert keeps its place in the output ("error"), so a script can pair
  // lines; standard error says which line and why, and the exit status tells the script.
  bool allConverted = true;
  unsigned long lineNumber = 0;
  while (std::getline(std::cin, line)) {
    ++lineNumber;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (!convertLine(line, lang, out)) {
      allConverted = false;
      std::fprintf(stderr, "lunar-convert: line %lu: \"%s\": %s\n", lineNumber, line.c_str(), whyNot(line).c_str());
    }
    if (out.size() > (1 << 15)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 && allConverted ? 0 : 1;
}
