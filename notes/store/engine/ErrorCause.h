#pragma once
// Why an operation failed, in the terms the user is told it. A header of its own, with nothing to
// link, so the packer sets it as the engine does.

#include <QFileDevice>
#include <QString>
#include <cerrno>
#include <cstring>

namespace notes {

// Why something failed, as the user is told it; set where the failure happens, while the
// system's error number is still known. None when nothing more is known than the text.
enum class ErrorCause : int {
  None,
  DiskFull,
  NoPermission,
  NotFound,
  NotRecognised,  // not a database, or not a file of the expected format
  WrongPassword,
  Damaged,
  DiskError,
  IsFolder,
  EndsEarly,
  NoTable,
  ReaderMissing,     // the Access reader program is not there
  ReaderNotStarted,  // it is there but could not be started (the text says why)
  ReaderTimeout,
  Cancelled,
};

// The cause a system error number stands for (None for those the user has no words for).
inline ErrorCause CauseOfErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorCause::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorCause::NoPermission;
    case ENOENT:
    case ENOTDIR:
      return ErrorCause::NotFound;
    case EISDIR:
      return ErrorCause::IsFolder;
    case EIO:
      return ErrorCause::DiskError;
    default:
      return ErrorCause::None;
  }
}

// The cause of a call on file that has just failed (open, read, write, close): Qt keeps only the
// words of the system's error, so errno is trusted while the file's message still says them (a
// later call may have set it anew).
inline ErrorCause CauseOfFileError(const QFileDevice& file) {
  const int err = errno;
  if (err == 0 || !file.errorString().contains(QString::fromLocal8Bit(std::strerror(err)), Qt::CaseInsensitive))
    return ErrorCause::None;
  return CauseOfErrno(err);
}

}  // namespace notes
