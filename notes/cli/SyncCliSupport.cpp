#include "notes/cli/SyncCliSupport.h"

#include <QUrl>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliVerbs.h"
#include "notes/sync/Secrets.h"

namespace notes::cli {

bool AccountPassword(const sync::Account& account, QString& password) {
  if (account.user.isEmpty()) return true;  // a server without login
  if (sync::FindPassword(account, password)) return true;
  bool ok = false;
  password = ReadPassword(Text(13764, {account.user, QUrl(account.server).host()}) + u' ', ok);
  return ok;
}

QString SyncErrorText(const sync::SyncError& e) {
  using K = sync::SyncErrorKind;
  switch (e.kind) {
    case K::None: return {};
    case K::Cancelled: return Text(13775);
    case K::WrongPassword: return Text(13776);
    case K::ServerNotFound: return Text(13777, {e.detail});
    case K::Unreachable: return Text(13778, {e.detail});
    case K::TimedOut: return Text(13779, {e.detail});
    case K::NotCardDav: return Text(13780);
    case K::NoAddressBook: return Text(13781);
    case K::Certificate: return Text(13782, {QString::fromLatin1(e.fingerprint)});
    case K::Quota: return Text(13783);
    case K::Forbidden: return Text(13784);
    case K::Server: return Text(13785, {QString::number(e.httpStatus), e.detail}).trimmed();
    case K::Local: return Text(13786, {e.detail});
  }
  return {};
}

}  // namespace notes::cli
