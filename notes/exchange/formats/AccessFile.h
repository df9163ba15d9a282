#pragma once
// Access (Jet) databases, read only, through the reader program notes-mdb-read in a child
// process with a time limit: libmdb can hang or crash on a damaged file, and that must cost us
// the import, not the program.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "notes/exchange/formats/SourceTable.h"
#include "notes/store/engine/EngineError.h"

namespace notes {

// The reader program: by default notes-mdb-read beside the running executable.
QString AccessReaderPath();
// The error number when the reader program is not there (beside the engine's numbers: no file
// is at fault, the installation is); its text names where it was looked for.
inline constexpr int kAccessReaderMissing = 2;
// Message 12870 for kAccessReaderMissing, naming the path; other errors have no argument.
QString AccessErrorArgument(const EngineError& error);
void SetAccessReaderPath(const QString& path);  // for tests; empty restores the default

// How long one call of the reader program may take before it is killed.
void SetAccessReaderTimeout(int milliseconds);

// The user tables of the database (no system, linked or hidden tables), in stored order.
// Errors: 3343 not an Access file, 3049 the reader crashed or ran out of time on it, 3031
// protected by a password, kAccessReaderMissing, other: the reader program failed.
EngineError ListAccessTables(const QString& path, QStringList& tables);

// One table, whole; 3078 when it does not exist. promised receives the row count the table's
// header gives (-1 when unknown): more than the rows read means the file was cut short. Dates
// without a time of day are the date alone ("1984-07-19"); Yes/No columns read as the
// interface's words for yes and no.
EngineError ReadAccessTable(const QString& path, const QString& table, SourceTable& out, qint64* promised = nullptr);

// One table read one row at a time (the reader program's answer waits in a scratch file), so
// a large table is never held whole. The same values as ReadAccessTable.
class AccessTableReader {
 public:
  AccessTableReader();
  ~AccessTableReader();
  EngineError open(const QString& path, const QString& table);
  const std::vector<SourceColumn>& columns() const;
  bool next(std::vector<QVariant>& row);  // false at the end, or on error()
  qint64 promised() const;                // after the end: the rows the table's header gives
  EngineError error() const;
  qint64 position() const;
  qint64 size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Decodes the reader program's output (see MdbStream.h). tables is filled for a table list,
// out for a table. Anything malformed gives an error, never a crash.
EngineError DecodeAccessTables(const QByteArray& bytes, QStringList& tables);
EngineError DecodeAccessTable(const QByteArray& bytes, SourceTable& out, qint64* promised = nullptr);

// The column kind of a libmdb column type.
ColumnKind AccessColumnKind(int mdbType);

}  // namespace notes
