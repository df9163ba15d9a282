#pragma once
// Printing as the main window reaches it (notes/modules/Features.h): built into the print module,
// or linked in directly by programs that do not load modules.

#include "notes/modules/Features.h"

namespace notes {

PrintFeature& LinkedPrintFeature();

}  // namespace notes
