#pragma once
// The three uses of the search dialog: find, batch modify and the range of an export. Each
// shows a fresh fSearch through the dialog host and returns what the caller needs; none of them
// touches the main window.

#include <QString>
#include <optional>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

class QWidget;

namespace notes {

// Find records (command 401): the dialog titled 11012. The record source the user chose,
// "Select * from txl" + where clause, or nothing when cancelled.
std::optional<QString> FindRecords(const FieldLayout& layout = App().layout, QWidget* parent = nullptr);

// Export a selection (7.2): the dialog titled 11014. The where clause (" where ..." or "" for all
// records), or nothing when cancelled.
std::optional<QString> AskExportRange(const FieldLayout& layout = App().layout, QWidget* parent = nullptr);

struct BatchModifyResult {
  enum class Status {
    Cancelled,  // the user left the dialog without submitting, or cancelled the run: nothing changed
    Done,       // the statement ran; changedRows rows were changed
    Failed,     // the store refused the statement (already reported to the user); nothing changed
  };
  Status status = Status::Cancelled;
  int changedRows = 0;
  QString statement;  // what was run (or refused), for diagnostics
  EngineError error;  // Failed: the store's error
};

// Batch modify (command 402): the dialog in its replace form titled 11013; a merge that does
// not parse shows message 12032 and the dialog again as the user left it. Then one UPDATE on db
// (atomic: a value longer than its column refuses the whole statement, shown with the store's
// text; any other failure with message 12002).
BatchModifyResult BatchModify(Database& db, const FieldLayout& layout = App().layout,
                              QWidget* parent = nullptr);

// The status-line text after a batch modify: 11013 + " " + 11072 with the count.
QString BatchModifyStatusText(int changedRows);

}  // namespace notes
