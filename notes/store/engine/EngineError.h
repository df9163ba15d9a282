#pragma once
// Failures of the database engine, told apart by the numbers callers have always used for them.

#include <QString>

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

  bool ok() const { return number == kEngineOk; }
  explicit operator bool() const { return !ok(); }  // true when there is an error

  static EngineError Ok() { return {}; }
  static EngineError Other(const QString& text) { return {kEngineOther, text, 0}; }
};

// Maps an SQLite result code and message onto the numbers above.
EngineError MapSqliteError(int code, const QString& message);

}  // namespace notes
