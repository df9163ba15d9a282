#pragma once
// The Import command: format, file, table and field mapping, then the rows appended to the
// open book (duplicates skipped or updated as the user says).
//
// Caller: run it with the open book's connection and the layout in use; afterwards, when
// written > 0, reload the record list (records added carry new F00s) and show
// GetText(11077, written) — or use the status hook, which gets 11071 before the rows are
// written and 11077 after. App().FileDirty is set when anything was written.

#include <QString>
#include <functional>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

class QWidget;

namespace notes {

struct ImportHooks {
  QWidget* parent = nullptr;                        // owner of the dialogs
  std::function<void(const QString& text)> status;  // the status line
};

struct ImportOutcome {
  bool ran = false;     // false: cancelled (or refused) before anything was written
  int written = 0;      // records added or updated
  bool failed = false;  // an error ended it (its message was shown; written records stay)
};

ImportOutcome RunImport(Database& db, const FieldLayout& layout, const ImportHooks& hooks = {});

}  // namespace notes
