#pragma once
// The name texts the lunar engine puts together: the calendar's string-table entries 101-106,
// 117 and 135-136 in both languages, as UTF-8. The engine has no Qt, so it carries its own copy; a test
// of the calendar program checks that it matches the string table.

#include <array>
#include <string>
#include <string_view>

namespace calendar {

enum class LunarLanguage { Simplified, Traditional };

// Traditional for zh_TW, zh_HK, zh_MO and any "Hant" script tag; simplified otherwise. Takes a
// POSIX or BCP 47 locale name such as "zh_TW.UTF-8" or "zh-Hant-HK".
LunarLanguage LunarLanguageForLocaleName(std::string_view name);

struct LunarNames {
  std::array<std::string, 10> stems;     // id 101
  std::array<std::string, 12> branches;  // id 102
  std::array<std::string, 12> animals;   // id 103
  std::array<std::string, 30> days;      // id 104, without the bars
  std::array<std::string, 12> months;    // id 105, two characters each
  std::string leap;                      // id 106
  std::string year;                      // id 117
  std::array<std::string, 24> terms;     // id 135: the solar terms from 小寒, without the bars
  std::array<std::string, 9> festivals;  // id 136, without the bars
};

const LunarNames& NamesFor(LunarLanguage lang);

// The string-table texts as they stand in the table (id 104 with its bars), for comparison.
std::string NameTableText(LunarLanguage lang, int id);

}  // namespace calendar
