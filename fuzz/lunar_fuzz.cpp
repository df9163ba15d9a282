// Lunar date input text (as typed into the calendar's search or fed to lunar-convert): never
// crashes, and whatever converts lands inside the table and converts back to the same date.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calendar/lunar/ChineseDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  calendar::ChineseDate cd;
  cd.SetLunDate(text);
  if (!cd.Lun2Sol()) return 0;
  const calendar::SolarDate sol = cd.SolDate();
  if (!calendar::IsValidSolarDate(sol) || sol.year < 1910 || sol.year > 2071) std::abort();
  if (sol.year > calendar::kLastYear) return 0;
  calendar::ChineseDate back;
  back.SetSolDate(sol);
  if (!back.Sol2Lun()) std::abort();
  if (back.LunDate() != cd.LunDate()) std::abort();
  return 0;
}
