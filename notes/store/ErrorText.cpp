#include "notes/store/ErrorText.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "notes/shell/Language.h"

namespace notes {

namespace {

// The text of each cause.
int TextOf(ErrorCause cause) {
  switch (cause) {
    case ErrorCause::None: return 0;
    case ErrorCause::DiskFull: return 12880;
    case ErrorCause::NoPermission: return 12881;
    case ErrorCause::NotFound: return 12882;
    case ErrorCause::NotRecognised: return 12883;
    case ErrorCause::WrongPassword: return 12884;
    case ErrorCause::Damaged: return 12885;
    case ErrorCause::DiskError: return 12886;
    case ErrorCause::IsFolder: return 12887;
    case ErrorCause::EndsEarly: return 12888;
    case ErrorCause::NoTable: return 12889;
    case ErrorCause::ReaderMissing: return 12890;
    case ErrorCause::ReaderNotStarted: return 12871;
    case ErrorCause::ReaderTimeout: return 12891;
    case ErrorCause::Cancelled: return 12892;
  }
  return 0;
}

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

// Only for texts that come from outside with no cause of their own: another program's words (the
// Access reader's), a file's message that kept no error number.
ErrorCause CauseOfText(const QString& text) {
  if (text.isEmpty()) return ErrorCause::None;
  // The system's errors (Qt's file errors carry them) and SQLite's words for the same.
  if (SaysErrno(text, {ENOSPC, EDQUOT}) ||
      SaysAny(text, {"No space left on device", "Disk quota exceeded", "database or disk is full", "not enough space"}))
    return ErrorCause::DiskFull;
  if (SaysErrno(text, {EACCES, EPERM, EROFS}) ||
      SaysAny(text, {"Permission denied", "Operation not permitted", "Read-only file system",
                     "attempt to write a readonly database", "access permission denied"}))
    return ErrorCause::NoPermission;
  if (SaysErrno(text, {ENOENT, ENOTDIR}) || SaysAny(text, {"No such file or directory", "Not a directory"}))
    return ErrorCause::NotFound;
  if (SaysErrno(text, {EISDIR}) || SaysAny(text, {"Is a directory"})) return ErrorCause::IsFolder;
  if (SaysErrno(text, {EIO}) || SaysAny(text, {"Input/output error", "disk I/O error"})) return ErrorCause::DiskError;
  // The Access reader's and the packer's own words (the format readers of this process set the
  // cause where they refuse a file).
  if (SaysAny(text, {"reading the Access file took too long"})) return ErrorCause::ReaderTimeout;
  if (SaysAny(text, {"file too short", "header too short", "truncated", "ends early"})) return ErrorCause::EndsEarly;
  if (SaysAny(text, {"file is not a database", "not an Access database", "not a packed data file", "no catalogue",
                     "is not supported", "unknown header flags"}))
    return ErrorCause::NotRecognised;
  if (SaysAny(text, {"database disk image is malformed", "checksum", "corruption", "does not match the header",
                     "unexpected data after", "out of range", "not a whole number of pages",
                     "the Access reader failed on this file", "gave no usable answer"}))
    return ErrorCause::Damaged;
  if (SaysAny(text, {"no such table", "table not found"})) return ErrorCause::NoTable;
  return ErrorCause::None;
}

}  // namespace

QString ErrorDetail(const EngineError& error) {
  if (error.ok()) return {};
  // A wrong key and a foreign file look alike to the engine; the number says which it was.
  ErrorCause cause = error.number == kEngineBadPassword ? ErrorCause::WrongPassword : error.cause;
  if (cause == ErrorCause::None) cause = CauseOfText(error.text);
  if (cause == ErrorCause::None) {
    switch (error.number) {
      case kEngineDamaged:
        cause = ErrorCause::Damaged;
        break;
      case kEngineNoTable:
        cause = ErrorCause::NoTable;
        break;
      case kEngineUnknownFormat:
        cause = ErrorCause::NotRecognised;
        break;
      case kEngineCancelled:
        cause = ErrorCause::Cancelled;
        break;
      default:
        break;
    }
  }
  return ErrorDetail(cause, error.text);
}

QString ErrorDetail(ErrorCause cause, const QString& detail) {
  if (cause == ErrorCause::None) cause = CauseOfText(detail);
  if (cause == ErrorCause::None) return detail;
  // The reader program is there but would not start: the system's reason, in our words if we
  // have them.
  if (cause == ErrorCause::ReaderNotStarted) return GetText(TextOf(cause), ErrorDetail(detail));
  return GetText(TextOf(cause));
}

QString ErrorDetail(const QString& detail) { return ErrorDetail(ErrorCause::None, detail); }

}  // namespace notes
