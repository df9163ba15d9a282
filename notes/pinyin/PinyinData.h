#pragma once
// The reading table generated at build time from Unicode's Unihan database (gen/). Kept apart
// from the code that uses it so that only the generator writes it.

#include <cstddef>
#include <cstdint>

namespace notes::pinyin_data {

struct HanEntry {
  char32_t cp;
  std::uint16_t firstReading;  // into kReadings
  std::uint8_t readingCount;
  std::uint8_t strokes;  // kTotalStrokes; 0 when Unihan has none
};

struct Variant {
  char32_t from;
  char32_t to;
};

struct Surname {
  const char16_t* name;  // one or two characters
  const char* readings;  // one syllable per character, blank-separated
};

extern const char* const kSyllables[];  // toneless, "ü" as "v", sorted
extern const std::size_t kSyllableCount;
extern const std::uint16_t kReadings[];  // indices into kSyllables
extern const HanEntry kHan[];            // sorted by cp
extern const std::size_t kHanCount;
extern const Variant kSimplified[];  // traditional -> simplified, sorted by from
extern const std::size_t kSimplifiedCount;
extern const Surname kSurnames[];  // longest first
extern const std::size_t kSurnameCount;

}  // namespace notes::pinyin_data
