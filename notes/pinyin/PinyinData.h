#pragma once
// The reading tables generated at build time from Unicode's Unihan database and from ICU's
// Han-Latin transliteration (gen/). Kept apart from the code that uses them so that only the
// generators write them.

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

// The usual reading of each character the transliteration reads: kUsualChars sorted, and
// kUsualReading the index of its reading in kUsualSyllables (toneless, "ü" as "v").
extern const char* const kUsualSyllables[];
extern const char32_t kUsualChars[];
extern const std::uint16_t kUsualReading[];
extern const std::size_t kUsualCount;

}  // namespace notes::pinyin_data
