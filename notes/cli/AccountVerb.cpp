// notes-cli account BOOK.Kp3 URL USER: sets up a book's server account.

#include <QUrl>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliVerbs.h"
#include "notes/cli/SyncCliSupport.h"
#include "notes/sync/DavClient.h"
#include "notes/sync/Secrets.h"

namespace notes::cli {
namespace {

int RunAccount(const QStringList& argv) {
  Args args;
  const QString e = ParseArgs(argv, {QStringLiteral("book"), QStringLiteral("accept-certificate")}, {}, args);
  if (!e.isEmpty() || args.positional.size() != 3) {
    Err() << "notes-cli account: " << (e.isEmpty() ? Text(13762, {QStringLiteral("BOOK.Kp3 URL USER")}) : e) << '\n';
    return kExitUsage;
  }
  const QString path = args.positional.at(0);
  CliBook book;
  QString error;
  if (!book.open(path, false, error)) {
    Err() << "notes-cli account: " << error << '\n';
    return kExitFailed;
  }
  sync::Account a;
  sync::LoadAccount(book.db(), a);
  a.server = args.positional.at(1);
  a.user = args.positional.at(2);
  const QString accepted = args.option(QStringLiteral("accept-certificate"));
  if (!accepted.isEmpty()) {
    a.fingerprint = accepted.toLatin1().toLower().replace(':', "");
    sync::AcceptHere(a, a.fingerprint);
  }
  QString password;
  bool ok = true;
  if (!a.user.isEmpty()) password = ReadPassword(Text(11602, {a.user}) + u' ', ok);
  if (!ok) {
    Err() << "notes-cli account: " << Text(13763) << '\n';
    return kExitFailed;
  }
  sync::DavClient client({a.user, password, sync::TrustedFingerprint(a)});
  const sync::DiscoveryResult d = client.discover(a.server);
  if (!d.error.ok()) {
    Err() << "notes-cli account: " << SyncErrorText(d.error) << '\n';
    return kExitFailed;
  }
  if (d.books.empty()) {
    Err() << "notes-cli account: " << Text(13765, {a.user}) << '\n';
    return kExitFailed;
  }
  const QString wanted = args.option(QStringLiteral("book"));
  const sync::AddressBookInfo* chosen = &d.books.front();
  if (!wanted.isEmpty()) {
    chosen = nullptr;
    for (const sync::AddressBookInfo& b : d.books)
      if (b.displayName == wanted || b.url.path().section(QLatin1Char('/'), -2, -2) == wanted) chosen = &b;
    if (!chosen) {
      QStringList names;
      for (const sync::AddressBookInfo& b : d.books) names << Text(13767, {b.displayName});
      Err() << "notes-cli account: " << Text(13766, {wanted, names.join(u' ')}) << '\n';
      return kExitFailed;
    }
  }
  a.book = chosen->url.toString();
  a.bookName = chosen->displayName;
  if (EngineError s = sync::SaveAccount(book.db(), a)) {
    Err() << "notes-cli account: " << s.text << '\n';
    return kExitFailed;
  }
  if (!book.save(error)) {
    Err() << "notes-cli account: " << error << '\n';
    return kExitFailed;
  }
  sync::BindHere(a);
  if (!a.user.isEmpty() && !sync::KeepPassword(a, password))
    Err() << "notes-cli account: " << Text(13768) << '\n';
  Out() << Text(13769, {path, a.bookName, a.book}) << '\n';
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("account"), QStringLiteral("account BOOK.Kp3 URL USER [--book NAME] [--accept-certificate SHA256]"),
     [] { return Text(13760); },
     &RunAccount});

}  // namespace
}  // namespace notes::cli
