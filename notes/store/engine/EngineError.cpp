#include "notes/store/engine/EngineError.h"

#include <sqlite3.h>

namespace notes {

EngineError MapSqliteError(int code, const QString& message, int systemErrno) {
  EngineError e;
  e.sqliteCode = code & 0xff;
  e.text = message;
  switch (e.sqliteCode) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return {};
    case SQLITE_NOTADB:
      // A wrong key and a missing key look exactly like this; the caller that knows the file
      // is not encrypted turns it into kEngineUnknownFormat.
      e.number = kEngineBadPassword;
      e.cause = ErrorCause::NotRecognised;
      break;
    case SQLITE_CORRUPT:
      e.number = kEngineDamaged;
      e.cause = ErrorCause::Damaged;
      break;
    case SQLITE_FORMAT:
      e.number = kEngineUnknownFormat;
      e.cause = ErrorCause::NotRecognised;
      break;
    case SQLITE_INTERRUPT:
      e.number = kEngineCancelled;
      e.cause = ErrorCause::Cancelled;
      break;
    case SQLITE_ERROR:
      e.number = message.startsWith(QLatin1String("no such table")) ? kEngineNoTable : kEngineOther;
      if (e.number == kEngineNoTable) e.cause = ErrorCause::NoTable;
      break;
    default:
      e.number = kEngineOther;
  }
  switch (e.sqliteCode) {
    case SQLITE_FULL:
      e.cause = ErrorCause::DiskFull;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      e.cause = ErrorCause::NoPermission;
      break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      // The system's own reason where the engine kept it (a full disk, a missing folder, ...).
      e.cause = CauseOfErrno(systemErrno);
      if (e.cause == ErrorCause::None && e.sqliteCode == SQLITE_IOERR) e.cause = ErrorCause::DiskError;
      break;
    default:
      break;
  }
  if (e.text.isEmpty()) e.text = QString::fromUtf8(sqlite3_errstr(code));
  return e;
}

}  // namespace notes
