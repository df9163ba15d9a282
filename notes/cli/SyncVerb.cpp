// notes-cli sync BOOK.Kp3: one sync of a book with its server, for a timer or cron job.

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
  const QString e = ParseArgs(argv, {}, {QStringLiteral("link")}, args);
  if (!e.isEmpty() || args.positional.size() != 1) {
    Err() << "notes-cli sync: " << (e.isEmpty() ? QStringLiteral("needs BOOK.Kp3") : e) << '\n';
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
    Err() << "notes-cli sync: " << path << " has no server account (set one up with notes-cli account)\n";
    return kExitFailed;
  }
  QString password;
  if (!AccountPassword(a, password)) {
    Err() << "notes-cli sync: no password given\n";
    return kExitFailed;
  }
  sync::DavClient client({a.user, password, a.fingerprint});
  sync::SyncEngine engine(book.db(), book.layout(), client, a);
  bool linkRefused = false;
  engine.confirmLink = [&](int n) {
    if (args.flags.contains(QStringLiteral("link"))) return true;
    Err() << "notes-cli sync: " << n << " record(s) have the name of a card on the server; run again with "
          << "--link to link them instead of adding them twice\n";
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
  Out() << "pulled " << r.pulled << ", pushed " << r.pushed << ", merged " << r.merged << ", deleted "
        << r.deletedLocal << " here and " << r.deletedRemote << " on the server";
  if (r.linked) Out() << ", linked " << r.linked;
  Out() << '\n';
  for (const QString& name : r.conflictNames)
    Out() << "conflict: " << name << ": the server's values were kept, ours are in the remarks\n";
  if (!r.error.ok()) {
    Err() << "notes-cli sync: " << SyncErrorText(r.error) << '\n';
    return kExitFailed;
  }
  if (!a.user.isEmpty()) sync::KeepPassword(a, password);
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("sync"), QStringLiteral("sync BOOK.Kp3 [--link]"),
     QStringLiteral("Syncs the book with its CardDAV account (see notes-cli account) and prints what was\n"
                    "pulled, pushed, merged and deleted. The password comes from the desktop's secret\n"
                    "store, else from one line of standard input or the terminal.\n"
                    "  --link   on the first sync, link records to cards of the same name and nickname"),
     &RunSync});

}  // namespace
}  // namespace notes::cli
