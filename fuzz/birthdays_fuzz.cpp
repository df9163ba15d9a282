// Any text typed into a date field: the lunar reader never crashes, accepts only dates that
// exist, and its canonical form reads back as the same date.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "notes/birthdays/core/LunarBirthday.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const notes::LunarText t = notes::ParseLunarText(text);
  if (t.kind != notes::LunarTextKind::Valid) return 0;
  if (!notes::LunarBirthdayExists(t.date)) std::abort();
  const QString canonical = notes::FormatLunarBirthday(t.date);
  const notes::LunarText back = notes::ParseLunarText(canonical);
  if (back.kind != notes::LunarTextKind::Valid || !(back.date == t.date)) std::abort();
  if (notes::NormaliseLunarDate(canonical) != canonical) std::abort();
  return 0;
}
