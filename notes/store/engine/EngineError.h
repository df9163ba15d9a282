#pragma once
// Failures of the database engine, told apart by the numbers callers have always used for them.

#include <QString>

#include "notes/store/engine/ErrorCause.h"

namespace notes {

// The numbers callers act on; every other failure carries the engine's own text.
enum EngineErrorNumber : int {
  kEngineOk = 0,
  kEngineOther = 1,             // see EngineError::text
  kEngineBadPassword = 3031,    // not a valid password
  kEngineDamaged = 3049,        // cannot be opened, may be damaged
  kEngineNoTable = 3078,        // table not found
  kEngineUnknownFormat = 3343,  // unrecognised database format
  kEngineCancelled = 3426,      // action cancelled
};

struct EngineError {
  int number = kEngineOk;
  QString text;        // the engine's message, or ours for a refusal (never contains a password)
  int sqliteCode = 0;  // primary SQLite result code, for diagnostics only
  ErrorCause cause = ErrorCause::None;

  bool ok() const { return number == kEngineOk; }
  explicit operator bool() const { return !ok(); }  // true when there is an error

  static EngineError Ok() { return {}; }
  static EngineError Other(const QString& text) { return {kEngineOther, text, 0}; }
  // A failed system call: pass errno as it was right after the call.
  static EngineError System(const QString& text, int err) { return {kEngineOther, text, 0, CauseOfErrno(err)}; }
};

// The failure of a file operation just made on file (open, write, commit): its message, and the
// cause of the system's error number when that is still the one the message was made from.
inline EngineError FileError(const QFileDevice& file, int number = kEngineOther) {
  const ErrorCause cause = CauseOfFileError(file);  // before anything else can touch errno
  return {number, file.errorString(), 0, cause};
}

// Maps an SQLite result code and message onto the numbers above; systemErrno is the
// connection's sqlite3_system_errno() (0 when unknown).
EngineError MapSqliteError(int code, const QString& message, int systemErrno = 0);

}  // namespace notes
