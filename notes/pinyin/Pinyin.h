#pragma once
// Pinyin keys of names, the way Chinese users type them: "lml", "liming" or "limingl" for
// 李明朗. A key holds one unit per character of a text; a unit knows every reading of its
// character (the usual one from ICU's Han-Latin transliteration first, tabled while building,
// then the others Unihan lists), and the character folded for comparison (lower case, half
// width, simplified form), so traditional and simplified names match alike. Latin letters and
// digits are their own readings.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace notes {

using PinyinUnit = std::uint32_t;

// A typed text as the matcher reads it.
struct PinyinPattern {
  enum class Kind : std::uint8_t {
    Letter,   // a-z or 0-9: matches the start of a reading, run on into the next units
    Literal,  // any other character: the folded character itself
    AnyOne,   // "?": one character
    AnyRun,   // "*": any run of characters
  };
  struct Token {
    Kind kind;
    char32_t ch;
  };
  std::vector<Token> tokens;
  // Worth a look at the keys at all: something other than wildcards was typed.
  bool searches() const;
};

class PinyinReadings {
 public:
  PinyinReadings();
  ~PinyinReadings();
  PinyinReadings(const PinyinReadings&) = delete;
  PinyinReadings& operator=(const PinyinReadings&) = delete;

  // One instance for the program (the readings of a character never change).
  static PinyinReadings& shared();

  // Appends the units of text, one per character; blanks are left out. For a name the leading
  // characters that spell a surname with a reading of its own (单 shan, 尉迟 yuchi) take that
  // reading first.
  void appendKey(QStringView text, bool name, std::vector<PinyinUnit>& out);
  void appendKeyUtf8(std::string_view text, bool name, std::vector<PinyinUnit>& out);
  std::vector<PinyinUnit> key(QStringView text, bool name = false);

  PinyinPattern pattern(QStringView typed) const;

  // True when the pattern matches key from its first unit on: each character is matched by
  // any start of any of its readings ("l", "li"), so initials, full pinyin and mixtures all
  // match; a pattern ending before the key does is a match (a prefix search). A leading "*"
  // lets the match start anywhere.
  bool matches(const PinyinUnit* key, std::size_t count, const PinyinPattern& pattern) const;
  bool matches(const std::vector<PinyinUnit>& key, const PinyinPattern& pattern) const {
    return matches(key.data(), key.size(), pattern);
  }

  // matches() of many keys against one pattern. What the first unit of a key lets through is
  // worked out once per unit and kept: most keys fail at their first unit, and then cost one
  // look-up. Valid while the readings make no new unit (key no text in the meantime).
  class Matcher {
   public:
    Matcher(const PinyinReadings& readings, const PinyinPattern& pattern);
    bool operator()(const PinyinUnit* key, std::size_t count) {
      if (count && key[0] < first_.size() && first_[key[0]] == 0) return false;  // the usual answer
      return test(key, count);
    }

   private:
    bool test(const PinyinUnit* key, std::size_t count);
    const PinyinReadings& readings_;
    const PinyinPattern& pattern_;
    std::uint64_t start_ = 0;           // pattern positions reached before the first unit
    std::vector<std::uint64_t> first_;  // by unit: the positions after it, kUnknown until asked
  };

  // The usual readings of text, blank-separated, other characters folded ("li ming lang",
  // "zhang wei", "anna"), and the initials ("lml").
  QString spelled(QStringView text, bool name = false);
  QString initials(QStringView text, bool name = false);

  // Every reading of one character, the usual one first.
  QStringList readings(char32_t c);

  // The simplified form of a traditional character (else the character), and Unihan's stroke
  // count (0 when unknown).
  static char32_t Simplified(char32_t c);
  static int Strokes(char32_t c);
  // Lower case, half width and simplified: how characters compare.
  static char32_t Fold(char32_t c);

 private:
  struct Unit {
    std::vector<std::string> readings;
    char32_t folded = 0;
    bool han = false;
  };
  // The steps of matches(): positions a "*" reaches without a unit, and the positions after u.
  static std::uint64_t closeRuns(std::uint64_t cur, const PinyinPattern& pattern);
  std::uint64_t step(std::uint64_t cur, const Unit& u, const PinyinPattern& pattern) const;
  bool matchesFrom(std::uint64_t cur, const PinyinUnit* key, std::size_t count,
                   const PinyinPattern& pattern) const;

  PinyinUnit unitOf(char32_t c);
  PinyinUnit surnameUnit(PinyinUnit plain, const std::string& reading);
  Unit makeUnit(char32_t c);
  void applySurname(std::vector<PinyinUnit>& out, size_t first);
  static const char* usualReading(char32_t c);  // "" when there is none

  std::vector<Unit> units_;
  std::vector<PinyinUnit> bmp_;  // unit + 1 per BMP character, 0 while not looked at
  std::unordered_map<char32_t, PinyinUnit> astral_;
  std::map<std::pair<PinyinUnit, std::string>, PinyinUnit> surnameUnits_;
  std::vector<char32_t> surnameLeads_;  // first characters of the surnames, sorted
  std::vector<std::vector<std::string>> surnameReadings_;
};

}  // namespace notes
