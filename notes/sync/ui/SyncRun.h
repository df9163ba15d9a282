#pragma once
// The Sync command: asks for what is missing (account, password, an untrusted certificate, the
// first sync's linking), runs the sync on a worker thread behind a progress window with Cancel,
// and tells the outcome in the interface language.

#include "notes/shell/AppState.h"
#include "notes/sync/SyncEngine.h"

class QWidget;

namespace notes {
class Database;
}

namespace notes::sync {

struct SyncOutcome {
  bool ran = false;         // a sync was attempted
  bool changedBook = false; // records or sync state changed: the book needs saving
  SyncReport report;
};

// automatic: started by opening or saving the book; a book without an account is then left
// alone, and a sync with nothing to report says nothing.
SyncOutcome RunSync(Database& db, const FieldLayout& layout, QWidget* owner, bool automatic = false);

// The report's text: "Sync finished." and a line for each kind of change.
QString ReportText(const SyncReport& report);

}  // namespace notes::sync
