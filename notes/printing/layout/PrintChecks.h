#pragma once
// Which entered print settings can print at all, before anything goes to the printer: a page
// larger than the paper would print off it, margins that take the whole page leave nothing,
// negative line spacing prints every line over the one before.

#include "notes/printing/layout/PageGeometry.h"

namespace notes {

enum class PrintSettingsProblem {
  None,
  NoPaper,           // width or height not above zero
  BeyondPaper,       // width or height beyond the printer's printable area
  Margins,           // a margin negative, or both together take the whole width or height
  NegativeSpacing,   // line spacing below zero
};

struct PrintSettingsCheck {
  PrintSettingsProblem problem = PrintSettingsProblem::None;
  int box = -1;  // the set-up dialog's box to correct (Tx index)
};

// printableWidth / printableHeight: the printer's printable area in millimetres. The boxes
// start with it written with one decimal, so a rounding of up to 0.05 mm still counts as within.
PrintSettingsCheck CheckPrintSettings(const PrintSettings& s, double printableWidth, double printableHeight);

}  // namespace notes
