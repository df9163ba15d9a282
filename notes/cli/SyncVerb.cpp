// notes-cli sync BOOK.Kp3: one sync of a book with its server, for a timer or cron job.

#include <QUrl>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliVerbs.h"
#include "notes/cli/SyncCliSupport.h"
#include "notes/sync/DavClient.h"
#include "notes/sync/Secrets.h"
#include "notes/sync/SyncEngine.h"

namespace notes::cli {
namespace {

int RunSync(const QStringList& argv) {
  Args args;
  const QString e = ParseArgs(argv, {}, {QStringLiteral("link"), QStringLiteral("accept-account")}, args);
  if (!e.isEmpty() || args.positional.size() != 1) {
    Err() << "notes-cli sync: " << (e.isEmpty() ? Text(13762, {QStringLiteral("BOOK.Kp3")}) : e) << '\n';
    return kExitUsage;
  }
  const QString path = args.positional.at(0);
  CliBook book;
  QString error;
  if (!book.open(path, false, error)) {
    Err() << "notes-cli sync: " << error << '\n';
    return kExitFailed;
  }
  sync::Account a;
  if (EngineError l = sync::LoadAccount(book.db(), a); l || !a.isSet()) {
    Err() << "notes-cli sync: " << Text(13770, {path}) << '\n';
    return kExitFailed;
  }
  // An account this book was not given on this machine (a book from someone else) may name this
  // user's own: it is synced with only once accepted here, and the acceptance is kept.
  if (!sync::BoundHere(a)) {
    if (!args.flags.contains(QStringLiteral("accept-account"))) {
      Err() << "notes-cli sync: " << Text(13787, {path, a.bookName.isEmpty() ? a.book : a.bookName, a.user, QUrl(a.server).host()})
            << '\n';
      return kExitFailed;
    }
    if (a.bookId.isEmpty()) {
      if (EngineError s = sync::SaveAccount(book.db(), a); s || !book.save(error)) {
        Err() << "notes-cli sync: " << (s ? s.text : error) << '\n';
        return kExitFailed;
      }
    }
    sync::BindHere(a);
  }
  QString password;
  if (!AccountPassword(a, password)) {
    Err() << "notes-cli sync: " << Text(13763) << '\n';
    return kExitFailed;
  }
  sync::DavClient client({a.user, password, sync::TrustedFingerprint(a)});
  sync::SyncEngine engine(book.db(), book.layout(), client, a);
  bool linkRefused = false;
  engine.confirmLink = [&](int n) {
    if (args.flags.contains(QStringLiteral("link"))) return true;
    Err() << "notes-cli sync: " << Text(13771, {QString::number(n)}) << '\n';
    linkRefused = true;
    return false;
  };
  const sync::SyncReport r = engine.run();
  // What went through is kept even when the run failed later: the next run goes on from there.
  const bool changed = r.pulled || r.pushed || r.merged || r.deletedLocal || r.deletedRemote || r.linked || r.error.ok();
  if (changed && !book.save(error)) {
    Err() << "notes-cli sync: " << error << '\n';
    return kExitFailed;
  }
  if (linkRefused) return kExitFailed;
  auto number = [](int n) { return QString::number(n); };
  Out() << Text(13772, {number(r.pulled), number(r.pushed), number(r.merged), number(r.deletedLocal),
                        number(r.deletedRemote)});
  if (r.linked) Out() << Text(13773, {number(r.linked)});
  Out() << '\n';
  for (const QString& name : r.conflictNames) Out() << Text(13774, {name}) << '\n';
  if (!r.error.ok()) {
    Err() << "notes-cli sync: " << SyncErrorText(r.error) << '\n';
    return kExitFailed;
  }
  if (!a.user.isEmpty()) sync::KeepPassword(a, password);
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("sync"), QStringLiteral("sync BOOK.Kp3 [--link] [--accept-account]"),
     [] { return Text(13761); },
     &RunSync});

}  // namespace
}  // namespace notes::cli
