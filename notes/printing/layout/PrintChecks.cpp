#include "notes/printing/layout/PrintChecks.h"

namespace notes {

PrintSettingsCheck CheckPrintSettings(const PrintSettings& s, double printableWidth, double printableHeight) {
  using P = PrintSettingsProblem;
  constexpr double kRounding = 0.05 + 1e-9;
  if (!(s.paperWidth > 0)) return {P::NoPaper, 0};
  if (!(s.paperHeight > 0)) return {P::NoPaper, 1};
  if (printableWidth > 0 && s.paperWidth > printableWidth + kRounding) return {P::BeyondPaper, 0};
  if (printableHeight > 0 && s.paperHeight > printableHeight + kRounding) return {P::BeyondPaper, 1};
  if (s.sideMargin < 0 || 2 * s.sideMargin >= s.paperWidth) return {P::Margins, 4};
  if (s.topMargin < 0 || 2 * s.topMargin >= s.paperHeight) return {P::Margins, 5};
  if (s.lineSpacing < 0) return {P::NegativeSpacing, 6};
  return {};
}

}  // namespace notes
