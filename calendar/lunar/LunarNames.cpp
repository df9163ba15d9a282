#include "calendar/lunar/LunarNames.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace calendar {
namespace {

struct RawTable {
  const char* stems;
  const char* branches;
  const char* animals;
  const char* days;
  const char* months;
  const char* leap;
  const char* year;
  const char* terms;
  const char* festivals;
};

constexpr const char* kDays =
    "初一|初二|初三|初四|初五|初六|初七|初八|初九|初十|十一|十二|十三|十四|十五|"
    "十六|十七|十八|十九|二十|廿一|廿二|廿三|廿四|廿五|廿六|廿七|廿八|廿九|三十";

constexpr RawTable kSimplified{"甲乙丙丁戊己庚辛壬癸",
                               "子丑寅卯辰巳午未申酉戌亥",
                               "鼠牛虎兔龙蛇马羊猴鸡狗猪",
                               kDays,
                               "正月二月三月四月五月六月七月八月九月十月冬月腊月",
                               "闰",
                               "年",
                               "小寒|大寒|立春|雨水|惊蛰|春分|清明|谷雨|立夏|小满|芒种|夏至|"
                               "小暑|大暑|立秋|处暑|白露|秋分|寒露|霜降|立冬|小雪|大雪|冬至",
                               "春节|元宵|端午|七夕|中秋|重阳|腊八|除夕|元旦"};

constexpr RawTable kTraditional{"甲乙丙丁戊己庚辛壬癸",
                                "子丑寅卯辰巳午未申酉戌亥",
                                "鼠牛虎兔龍蛇馬羊猴雞狗豬",
                                kDays,
                                "正月二月三月四月五月六月七月八月九月十月冬月臘月",
                                "閏",
                                "年",
                                "小寒|大寒|立春|雨水|驚蟄|春分|清明|穀雨|立夏|小滿|芒種|夏至|"
                                "小暑|大暑|立秋|處暑|白露|秋分|寒露|霜降|立冬|小雪|大雪|冬至",
                                "春節|元宵|端午|七夕|中秋|重陽|臘八|除夕|元旦"};

// Splits UTF-8 text into its characters (code points).
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    len = std::min(len, text.size() - i);
    out.emplace_back(text.substr(i, len));
    i += len;
  }
  return out;
}

template <size_t N>
std::array<std::string, N> groups(std::string_view text, size_t perEntry, bool barSeparated) {
  const std::vector<std::string> chars = characters(text);
  std::array<std::string, N> out;
  const size_t stride = perEntry + (barSeparated ? 1 : 0);
  for (size_t n = 0; n < N; ++n)
    for (size_t k = 0; k < perEntry && n * stride + k < chars.size(); ++k) out[n] += chars[n * stride + k];
  return out;
}

LunarNames build(const RawTable& raw) {
  LunarNames names;
  names.stems = groups<10>(raw.stems, 1, false);
  names.branches = groups<12>(raw.branches, 1, false);
  names.animals = groups<12>(raw.animals, 1, false);
  names.days = groups<30>(raw.days, 2, true);
  names.months = groups<12>(raw.months, 2, false);
  names.leap = raw.leap;
  names.year = raw.year;
  names.terms = groups<24>(raw.terms, 2, true);
  names.festivals = groups<9>(raw.festivals, 2, true);
  return names;
}

}  // namespace

LunarLanguage LunarLanguageForLocaleName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(lower.begin(), lower.end(), '-', '_');
  if (lower.rfind("zh", 0) != 0) return LunarLanguage::Simplified;
  if (lower.find("hans") != std::string::npos) return LunarLanguage::Simplified;
  if (lower.find("hant") != std::string::npos) return LunarLanguage::Traditional;
  for (const char* region : {"_tw", "_hk", "_mo"})
    if (lower.find(region) != std::string::npos) return LunarLanguage::Traditional;
  return LunarLanguage::Simplified;
}

const LunarNames& NamesFor(LunarLanguage lang) {
  static const LunarNames simplified = build(kSimplified);
  static const LunarNames traditional = build(kTraditional);
  return lang == LunarLanguage::Traditional ? traditional : simplified;
}

std::string NameTableText(LunarLanguage lang, int id) {
  const RawTable& raw = lang == LunarLanguage::Traditional ? kTraditional : kSimplified;
  switch (id) {
    case 101:
      return raw.stems;
    case 102:
      return raw.branches;
    case 103:
      return raw.animals;
    case 104:
      return raw.days;
    case 105:
      return raw.months;
    case 106:
      return raw.leap;
    case 117:
      return raw.year;
    case 135:
      return raw.terms;
    case 136:
      return raw.festivals;
    default:
      return {};
  }
}

}  // namespace calendar
