#pragma once
// The export without windows: the selected records written as an xBase table or a text file
// with the field names as column names.

#include <QString>
#include <functional>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes {

// Appends the filter's extension (its last four characters, ".dbf" / ".txt") unless the name
// already ends in it, in any letter case.
QString WithFilterExtension(const QString& name, const QString& filter);

struct ExportStats {
  int written = 0;
  int unencodable = 0;  // characters the target's code page cannot hold (written as "?")
  EngineError error;
};

// Writes the records of "Select * from txl" + whereClause (" where ..." or empty for all) to
// path in format formatText ("Text;", one of the xBase dialects, vCard): columns FieldNames(1..21)
// as text of FieldLengths(i), FieldNames(22) as memo and, except for text and dBASE III (whose
// memos hold text only), "Photo" as binary memo. The file (and memo file) replace any old one only once complete: a failed export
// leaves no half-written file behind. progress gets (written so far, total); when it returns
// false the export is cancelled (error 3426) and no file is written.
ExportStats ExportRecords(Database& db, const FieldLayout& layout, const QString& whereClause,
                          const QString& formatText, const QString& path,
                          const std::function<bool(int, int)>& progress = {});

}  // namespace notes
