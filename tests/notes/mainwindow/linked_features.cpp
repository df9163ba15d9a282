// The window tests link sync and printing in instead of loading the modules beside notes.
#include "notes/modules/Modules.h"
#include "notes/printing/PrintFeature.h"
#include "notes/sync/ui/SyncFeature.h"

namespace {

const bool linked = [] {
  notes::ProvidePrint(&notes::LinkedPrintFeature());
  notes::ProvideSync(&notes::sync::LinkedSyncFeature());
  return true;
}();

}  // namespace
