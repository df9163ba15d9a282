#include "notes/cli/SyncCliSupport.h"

#include <QUrl>

#include "notes/cli/CliBook.h"
#include "notes/sync/Secrets.h"

namespace notes::cli {

bool AccountPassword(const sync::Account& account, QString& password) {
  if (account.user.isEmpty()) return true;  // a server without login
  if (sync::FindPassword(account, password)) return true;
  bool ok = false;
  password = ReadPassword(QStringLiteral("Password for %1 at %2: ").arg(account.user, QUrl(account.server).host()), ok);
  return ok;
}

QString SyncErrorText(const sync::SyncError& e) {
  using K = sync::SyncErrorKind;
  switch (e.kind) {
    case K::None: return {};
    case K::Cancelled: return QStringLiteral("cancelled");
    case K::WrongPassword: return QStringLiteral("wrong user name or password");
    case K::ServerNotFound: return QStringLiteral("server not found (%1)").arg(e.detail);
    case K::Unreachable: return QStringLiteral("cannot reach the server: %1").arg(e.detail);
    case K::TimedOut: return QStringLiteral("the server did not answer within %1 seconds").arg(e.detail);
    case K::NotCardDav: return QStringLiteral("not a CardDAV server");
    case K::NoAddressBook: return QStringLiteral("the address book is not on the server any more");
    case K::Certificate:
      return QStringLiteral("the server's certificate is not trusted (SHA-256 %1); accept it with "
                            "notes-cli account ... --accept-certificate %1")
          .arg(QString::fromLatin1(e.fingerprint));
    case K::Quota: return QStringLiteral("the server's storage is full (quota exceeded)");
    case K::Forbidden: return QStringLiteral("the server refused (no permission)");
    case K::Server: return QStringLiteral("server error %1 %2").arg(e.httpStatus).arg(e.detail).trimmed();
    case K::Local: return QStringLiteral("the book could not be written: %1").arg(e.detail);
  }
  return {};
}

}  // namespace notes::cli
