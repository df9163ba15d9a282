#pragma once
// Repair of a damaged book: the readable rows are rescued into a fresh database of the known
// schema, which then takes the old file's place (with the same password and cipher settings).

#include <QString>
#include <functional>

#include "notes/store/engine/Database.h"

namespace notes {

// Never runs schema text read from the file: the tables, triggers and registered objects are
// made from the program's own SQL, and the rows of txl, Dict and the registered tables are
// copied column by column, stepping over the parts that cannot be read. The column sizes come
// from the stored definition of txl when it is ours, else from Dict's lengths row, else from
// the built-in layout. Fails when not even that much of the file can be read.
// keepGoing (when given) hears the rows rescued so far; false stops the repair with 3426 and
// leaves the old file as it was.
EngineError RepairBook(const QString& path, const QString& password, const CipherSettings& cipher,
                       const std::function<bool(qint64 rows)>& keepGoing = {});

}  // namespace notes
