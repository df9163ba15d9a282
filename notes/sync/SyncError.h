#pragma once
// What can go wrong talking to a CardDAV server, in the terms the user is told.

#include <QByteArray>
#include <QString>

namespace notes::sync {

enum class SyncErrorKind {
  None,
  Cancelled,
  WrongPassword,   // 401 after our credentials were sent
  ServerNotFound,  // the host name does not resolve
  Unreachable,     // refused or dropped
  TimedOut,        // no answer within the time allowed (detail: the seconds)
  NotCardDav,      // no address book service at that address
  NoAddressBook,   // the chosen address book is gone
  Certificate,     // the server's certificate is not trusted (fingerprint attached)
  Quota,           // 507 Insufficient Storage, 413
  Forbidden,       // 403: the account may not do that
  Server,          // another HTTP failure
  Local,           // the book could not be written (disk full, ...)
};

struct SyncError {
  SyncErrorKind kind = SyncErrorKind::None;
  int httpStatus = 0;
  QString detail;           // technical detail for the message (never a password)
  QByteArray fingerprint;   // Certificate: SHA-256 of the server's certificate, hex

  bool ok() const { return kind == SyncErrorKind::None; }
};

// The message number shown for an error (12760...), and the message with its argument filled in.
int SyncErrorTextId(SyncErrorKind kind);
QString SyncErrorMessage(const SyncError& error);

}  // namespace notes::sync
