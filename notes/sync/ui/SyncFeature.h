#pragma once
// Sync as the main window reaches it (notes/modules/Features.h): built into the sync module, or
// linked in directly by programs that do not load modules.

#include "notes/modules/Features.h"

namespace notes::sync {

SyncFeature& LinkedSyncFeature();

}  // namespace notes::sync
