#pragma once
// The Export command: format, file name, then the chosen range of records written out.
//
// Caller: run the search dialog first (export form, title 11014); when the user left it
// without submitting, do not call this. Pass its where clause (" where ..." or "" for all
// records) and show the selection in the main window as the search does. The status hook gets
// 11068 with the count while writing and 11070 at the end; 12018 (nothing matched) and write
// failures are shown here as messages.

#include <QString>
#include <functional>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

class QWidget;

namespace notes {

struct ExportHooks {
  QWidget* parent = nullptr;
  std::function<void(const QString& text)> status;
};

struct ExportOutcome {
  bool ran = false;     // false: cancelled, or nothing matched (12018 was shown)
  int written = 0;      // records written
  bool failed = false;  // writing failed (message shown; no file was left behind)
  QString file;         // the file written
};

ExportOutcome RunExport(Database& db, const FieldLayout& layout, const QString& whereClause,
                        const ExportHooks& hooks = {});

}  // namespace notes
