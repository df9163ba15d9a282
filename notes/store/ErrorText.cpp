#include "notes/store/ErrorText.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <sqlite3.h>

#include "notes/shell/Language.h"

namespace notes {

namespace {

// The texts of the causes.
enum Cause : int {
  kNone = 0,
  kDiskFull = 12880,
  kNoPermission = 12881,
  kNotFound = 12882,
  kNotRecognised = 12883,
  kWrongPassword = 12884,
  kDamaged = 12885,
  kDiskError = 12886,
  kIsFolder = 12887,
  kEndsEarly = 12888,
  kNoTable = 12889,
  kReaderMissing = 12890,
  kReaderTimeout = 12891,
  kCancelled = 12892,
};

// The system's words for an errno, as this process's Qt reports them, and as C says them (the
// Access reader runs apart and may speak otherwise).
bool SaysErrno(const QString& text, std::initializer_list<int> numbers) {
  for (int n : numbers) {
    if (text.contains(QString::fromLocal8Bit(std::strerror(n)), Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool SaysAny(const QString& text, std::initializer_list<const char*> phrases) {
  for (const char* p : phrases)
    if (text.contains(QLatin1String(p), Qt::CaseInsensitive)) return true;
  return false;
}

Cause CauseOfText(const QString& text) {
  if (text.isEmpty()) return kNone;
  // The system's errors (Qt's file errors carry them) and SQLite's words for the same.
  if (SaysErrno(text, {ENOSPC, EDQUOT}) ||
      SaysAny(text, {"No space left on device", "Disk quota exceeded", "database or disk is full", "not enough space"}))
    return kDiskFull;
  if (SaysErrno(text, {EACCES, EPERM, EROFS}) ||
      SaysAny(text, {"Permission denied", "Operation not permitted", "Read-only file system",
                     "attempt to write a readonly database", "access permission denied"}))
    return kNoPermission;
  if (SaysErrno(text, {ENOENT, ENOTDIR}) || SaysAny(text, {"No such file or directory", "Not a directory"}))
    return kNotFound;
  if (SaysErrno(text, {EISDIR}) || SaysAny(text, {"Is a directory"})) return kIsFolder;
  if (SaysErrno(text, {EIO}) || SaysAny(text, {"Input/output error", "disk I/O error"})) return kDiskError;
  // The readers' and the packer's own words.
  if (SaysAny(text, {"reading the Access file took too long"})) return kReaderTimeout;
  if (SaysAny(text, {"the Access reader", "notes-mdb-read is missing"}) &&
      SaysAny(text, {"is missing", "did not start"}))
    return kReaderMissing;
  if (SaysAny(text, {"cut short", "file too short", "header too short", "truncated", "ends early"})) return kEndsEarly;
  if (SaysAny(text, {"file is not a database", "not an Access database", "not an xBase table", "no vCard in the file",
                     "no header row", "not a packed data file", "no catalogue", "unknown format",
                     "is not supported", "unknown header flags"}))
    return kNotRecognised;
  if (SaysAny(text, {"database disk image is malformed", "checksum", "corruption", "does not match the header",
                     "unexpected data after", "out of range", "not a whole number of pages",
                     "the Access reader failed on this file", "gave no usable answer"}))
    return kDamaged;
  if (SaysAny(text, {"no such table", "table not found", "lacks its columns"})) return kNoTable;
  return kNone;
}

Cause CauseOfCode(int sqliteCode) {
  switch (sqliteCode) {
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return kNoPermission;
    case SQLITE_CORRUPT:
      return kDamaged;
    case SQLITE_IOERR:
      return kDiskError;
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return kNotRecognised;
    default:
      return kNone;
  }
}

}  // namespace

QString ErrorDetail(const EngineError& error) {
  if (error.ok()) return {};
  // A wrong key and a foreign file look alike to the engine; the number says which it was.
  Cause cause = error.number == kEngineBadPassword ? kWrongPassword : CauseOfCode(error.sqliteCode);
  if (cause == kNone) cause = CauseOfText(error.text);
  if (cause == kNone) {
    switch (error.number) {
      case kEngineDamaged:
        cause = kDamaged;
        break;
      case kEngineNoTable:
        cause = kNoTable;
        break;
      case kEngineUnknownFormat:
        cause = kNotRecognised;
        break;
      case kEngineCancelled:
        cause = kCancelled;
        break;
      default:
        break;
    }
  }
  return cause == kNone ? error.text : GetText(cause);
}

QString ErrorDetail(const QString& detail) {
  const Cause cause = CauseOfText(detail);
  return cause == kNone ? detail : GetText(cause);
}

}  // namespace notes
