#include "notes/sync/ui/SyncFeature.h"

#include "notes/sync/ui/AccountDialog.h"
#include "notes/sync/ui/SyncRun.h"

namespace notes::sync {

namespace {

class Syncing final : public SyncFeature {
 public:
  bool editAccount(Database& db, QWidget* owner) override { return EditAccount(db, owner); }
  bool runSync(Database& db, const FieldLayout& layout, QWidget* owner, bool automatic) override {
    return RunSync(db, layout, owner, automatic).changedBook;
  }
};

}  // namespace

SyncFeature& LinkedSyncFeature() {
  static Syncing syncing;
  return syncing;
}

}  // namespace notes::sync
