// The sync module's entry: notes loads it the first time sync or the account is asked for
// (notes/modules).
#include "notes/sync/ui/SyncFeature.h"

extern "C" __attribute__((visibility("default"))) notes::SyncFeature* orvik_notes_sync_feature(int interfaceVersion) {
  return interfaceVersion == notes::kFeatureInterfaceVersion ? &notes::sync::LinkedSyncFeature() : nullptr;
}
