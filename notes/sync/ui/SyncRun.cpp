#include "notes/sync/ui/SyncRun.h"

#include <condition_variable>
#include <mutex>

#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Progress.h"
#include "notes/shell/Language.h"
#include "notes/store/ErrorText.h"
#include "notes/sync/Secrets.h"
#include "notes/sync/ui/AccountDialog.h"
#include "notes/sync/ui/OffThread.h"

namespace notes::sync {
namespace {

// The first sync's one question comes from the worker; the interface thread asks it.
struct Question {
  std::mutex m;
  std::condition_variable cv;
  int pending = 0;
  bool answered = false;
  bool answer = false;
};

SyncReport RunOnWorker(Database& db, const FieldLayout& layout, const Account& account, const Credentials& cred,
                       QWidget* owner) {
  std::atomic<int> done{0}, total{0};
  std::atomic_bool cancel{false};
  Question q;
  SyncReport report;
  const QString note = GetText(12790);
  ProgressRequest req;
  req.title = GetText(11772);
  req.label = GetText(11769);
  req.owner = owner;
  auto work = [&] {
    DavClient client(cred);
    SyncEngine engine(db, layout, client, account);
    engine.setNoteText(note);
    engine.setCancelFlag(&cancel);
    engine.onProgress = [&](int d, int t) {
      done = d;
      total = t;
    };
    engine.confirmLink = [&](int n) {
      std::unique_lock l(q.m);
      q.pending = n;
      q.cv.wait(l, [&] { return q.answered; });
      return q.answer;
    };
    report = engine.run();
  };
  RunOffThread(req, cancel, work, [&](Progress& progress) {
    int ask = 0;
    {
      std::lock_guard l(q.m);
      if (q.pending && !q.answered) ask = q.pending;
    }
    if (ask) {
      const bool yes = ShowMessage(12776, kYesNo | kIconQuestion, QString::number(ask)) == kResultYes;
      {
        std::lock_guard l(q.m);
        q.answer = yes;
        q.answered = true;
      }
      q.cv.notify_all();
    }
    return progress.step(done, total);
  });
  return report;
}

}  // namespace

QString ReportText(const SyncReport& r) {
  QStringList lines{GetText(12770)};
  if (r.pulled) lines << GetText(12771, QString::number(r.pulled));
  if (r.pushed) lines << GetText(12772, QString::number(r.pushed));
  if (r.merged) lines << GetText(12773, QString::number(r.merged));
  if (r.deletedLocal + r.deletedRemote) lines << GetText(12774, QString::number(r.deletedLocal + r.deletedRemote));
  return lines.join(QLatin1Char('\n'));
}

SyncOutcome RunSync(Database& db, const FieldLayout& layout, QWidget* owner, bool automatic) {
  SyncOutcome out;
  Account account;
  if (EngineError e = LoadAccount(db, account)) {
    MessageBox(ErrorDetail(e), kIconError);
    return out;
  }
  if (!account.isSet()) {
    if (automatic) return out;
    ShowMessage(12779, kIconInformation);
    if (!EditAccount(db, owner)) return out;
    LoadAccount(db, account);
    if (!account.isSet()) return out;
    out.changedBook = true;
  }
  // An account this book was not given here (a book from someone else, or a copy from another
  // machine) may still name this user's own: nothing goes to that server, with the password kept
  // here, before the user says this book is to sync with it.
  if (!BoundHere(account)) {
    const QString name = account.bookName.isEmpty() ? account.book : account.bookName;
    const QString prompt = GetText(12792).arg(name, account.user, QUrl(account.server).host());
    if (MessageBox(prompt, kYesNo | kIconQuestion | 256) != kResultYes) return out;
    if (account.bookId.isEmpty()) {
      if (EngineError e = SaveAccount(db, account)) {
        MessageBox(ErrorDetail(e), kIconError);
        return out;
      }
      out.changedBook = true;
    }
    BindHere(account);
  }
  QString password;
  bool asked = false;
  if (!account.user.isEmpty() && !FindPassword(account, password)) {
    if (!AskPassword(account, password, owner)) return out;
    asked = true;
  }
  for (int attempt = 0; attempt < 5; ++attempt) {
    out.ran = true;
    const SyncReport r = RunOnWorker(db, layout, account, {account.user, password, TrustedFingerprint(account)}, owner);
    out.report = r;
    if (r.pulled || r.pushed || r.merged || r.deletedLocal || r.deletedRemote || r.linked) out.changedBook = true;
    if (r.error.kind == SyncErrorKind::Certificate && !r.error.fingerprint.isEmpty()) {
      if (!AcceptCertificate(r.error.fingerprint)) return out;
      account.fingerprint = r.error.fingerprint;
      AcceptHere(account, account.fingerprint);
      SaveAccount(db, account);
      out.changedBook = true;
      continue;
    }
    if (r.error.kind == SyncErrorKind::WrongPassword && !account.user.isEmpty()) {
      ShowMessage(12761, kIconError);
      ForgetForSession(account.secretKey());
      if (!AskPassword(account, password, owner)) return out;
      asked = true;
      continue;
    }
    if (!r.error.ok()) {
      MessageBox(SyncErrorMessage(r.error), r.error.kind == SyncErrorKind::Cancelled ? kIconInformation : kIconError);
      return out;
    }
    if (asked && !KeepPassword(account, password)) ShowMessage(12782, kIconInformation);
    else if (!asked && !account.user.isEmpty()) RememberForSession(account.secretKey(), password);
    if (r.conflicts) ShowMessage(12775, kIconWarning, JoinedList(r.conflictNames));
    else if (!automatic || out.changedBook) MessageBox(ReportText(r), kIconInformation);
    return out;
  }
  return out;
}

}  // namespace notes::sync
