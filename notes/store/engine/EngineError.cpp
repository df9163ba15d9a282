#include "notes/store/engine/EngineError.h"

#include <sqlite3.h>

namespace notes {

EngineError MapSqliteError(int code, const QString& message) {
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
      break;
    case SQLITE_CORRUPT:
      e.number = kEngineDamaged;
      break;
    case SQLITE_FORMAT:
      e.number = kEngineUnknownFormat;
      break;
    case SQLITE_INTERRUPT:
      e.number = kEngineCancelled;
      break;
    case SQLITE_ERROR:
      e.number = message.startsWith(QLatin1String("no such table")) ? kEngineNoTable : kEngineOther;
      break;
    default:
      e.number = kEngineOther;
  }
  if (e.text.isEmpty()) e.text = QString::fromUtf8(sqlite3_errstr(code));
  return e;
}

}  // namespace notes
