// Crash recovery: a working copy left by a process that died is offered at the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "notes/dialogs/MessageBox.h"
#include "notes/history/History.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/store/DataFile.h"
#include "notes/store/Recovery.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tests/notes/mainwindow/WindowFixture.h"
#include "tests/support/TestFiles.h"

namespace notes::test {
namespace {

class RecoveryFlow : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tmp"))));
    temp.point(path(QStringLiteral("tmp")));
    WindowFixture::SetUp();
  }
  QStringList tempFiles() const { return orvik_test::FileNamesWithin(path(QStringLiteral("tmp"))); }

  QString savedBook(const QString& name, const QString& password = {}) {
    Book b;
    EXPECT_TRUE(b.create(App().layout).ok());
    RecordData r;
    r.fields[3] = QStringLiteral("Wang");
    EXPECT_TRUE(WriteRecord(b.db(), App().layout, r).ok());
    if (!password.isEmpty()) {
      EXPECT_TRUE(b.changePassword(password).ok());
    }
    EXPECT_TRUE(b.save(path(name)).ok);
    return path(name);
  }
  // A child process opens the book, stores records, and is killed (kill -9) before it saves.
  void editAndDie(const QString& file, const QString& password, const QStringList& names, bool undoable = false) {
    const pid_t pid = fork();
    if (pid == 0) {
      Book b;
      if (b.unpack(file).status != UnpackStatus::Ok || b.open(password)) _exit(2);
      History history;  // as the window keeps one: its steps live in a scratch file of their own
      if (undoable && history.attach(b.db())) _exit(5);
      for (const QString& n : names) {
        RecordData r;
        r.fields[3] = n;
        if (WriteRecord(b.db(), App().layout, r)) _exit(3);
      }
      raise(SIGKILL);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
  QStringList listTexts() const {
    QStringList texts;
    for (int i = 0; i < window->listModel()->count(); ++i) texts << window->listModel()->entry(i).text;
    texts.sort();
    return texts;
  }

  orvik_test::ScopedTempFolder temp;
};

TEST_F(RecoveryFlow, KilledWhileEditingOffersTheUnsavedRecordsBack) {
  const QString file = savedBook(QStringLiteral("book.Kp3"));
  editAndDie(file, {}, {QStringLiteral("Li"), QStringLiteral("Zhao")});
  ASSERT_FALSE(tempFiles().isEmpty());

  host.answerMessage(kResultYes, 12542);
  ASSERT_TRUE(window->OfferRecovery());
  EXPECT_EQ(host.asked().back().arg.left(file.size()), QDir::toNativeSeparators(file));
  // The time in digits, whatever the system locale's month names are.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^, \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                  .match(host.asked().back().arg.mid(file.size()))
                  .hasMatch())
      << host.asked().back().arg.toStdString();
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Li"), QStringLiteral("Wang"), QStringLiteral("Zhao")}));
  EXPECT_TRUE(App().FileDirty);
  EXPECT_EQ(App().DataFileName, file);
  // Nothing more is offered while this process works on it.
  EXPECT_FALSE(window->OfferRecovery());

  EXPECT_EQ(window->SaveDataFile(App().DataFileName), 0);
  window->CloseDataFile(false);
  EXPECT_EQ(tempFiles(), QStringList());
  Book b;
  ASSERT_EQ(b.unpack(file).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  int count = 0;
  ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), count).ok());
  EXPECT_EQ(count, 3);
}

// The undo steps of a killed session go with its working copy, whether that is taken back and
// closed or thrown away.
TEST_F(RecoveryFlow, AKilledSessionsUndoStepsGoWithItsWorkingCopy) {
  const QString kept = savedBook(QStringLiteral("kept.Kp3"));
  const QString gone = savedBook(QStringLiteral("gone.Kp3"));
  editAndDie(gone, {}, {QStringLiteral("Gone")}, true);
  editAndDie(kept, {}, {QStringLiteral("Kept")}, true);
  ASSERT_EQ(tempFiles().size(), 6) << tempFiles().join(u' ').toStdString();  // copy, record, steps each

  host.answerMessage(kResultYes, 12542);
  ASSERT_TRUE(window->OfferRecovery());
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Kept"), QStringLiteral("Wang")}));
  window->CloseDataFile(false);
  host.answerMessage(kResultNo, 12542);
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(RecoveryFlow, TheOfferGivesTheTimeOfTheLastUnsavedWrite) {
  // A book opened in the morning and edited until the crash: the time is the last write's.
  const QString file = savedBook(QStringLiteral("book.Kp3"));
  editAndDie(file, {}, {QStringLiteral("Li")});
  const std::vector<WorkingCopyRecord> left = FindOrphanedWorkingCopies();
  ASSERT_EQ(left.size(), 1);
  const QDateTime lastWrite = left[0].created.toLocalTime().addSecs(3 * 3600);
  {
    QFile wc(left[0].workingCopy);
    ASSERT_TRUE(wc.open(QIODevice::ReadWrite));
    ASSERT_TRUE(wc.setFileTime(lastWrite, QFileDevice::FileModificationTime));
  }
  host.answerMessage(kResultCancel, 12542);
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_EQ(host.asked().back().arg,
            QDir::toNativeSeparators(file) + QStringLiteral(", ") + lastWrite.toString(QStringLiteral("yyyy-MM-dd HH:mm")));

}

TEST_F(RecoveryFlow, ProtectedCopiesAskForThePasswordAndDiscardedOnesGo) {
  const QString secret = savedBook(QStringLiteral("secret.Kp3"), QStringLiteral("pw"));
  const QString other = savedBook(QStringLiteral("other.Kp3"));
  editAndDie(other, {}, {QStringLiteral("Gone")});
  editAndDie(secret, QStringLiteral("pw"), {QStringLiteral("Kept")});

  // Newest first: the protected one is taken back, the other is discarded at the next start.
  host.answerMessage(kResultYes, 12542).answerDialog(QStringLiteral("frmKey"), [](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("txtKey"))->setText(QStringLiteral("pw"));
    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    return d.result();
  });
  ASSERT_TRUE(window->OfferRecovery());
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Kept"), QStringLiteral("Wang")}));
  window->CloseDataFile(false);

  host.answerMessage(kResultNo, 12542);
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(RecoveryFlow, CancellingTheQuestionOrThePasswordOfARecoveredCopyKeepsIt) {
  const QString secret = savedBook(QStringLiteral("secret.Kp3"), QStringLiteral("pw"));
  editAndDie(secret, QStringLiteral("pw"), {QStringLiteral("Unsaved")});
  const QStringList before = tempFiles();
  ASSERT_FALSE(before.isEmpty());

  // Cancel (what Escape answers) decides nothing.
  host.answerMessage(kResultCancel, 12542);
  EXPECT_FALSE(window->OfferRecovery());
  EXPECT_EQ(host.asked().back().style, kYesNoCancel + kIconQuestion);
  for (const QString& f : before) EXPECT_TRUE(tempFiles().contains(f)) << f.toStdString();

  host.answerMessage(kResultYes, 12542).answerDialog(QStringLiteral("frmKey"), [](QDialog& d) {
    d.reject();
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(window->OfferRecovery());
  // The unsaved work is still there for the next start.
  for (const QString& f : before) EXPECT_TRUE(tempFiles().contains(f)) << f.toStdString();
}

// Older builds kept working copies directly in the temporary folder: an update still offers them
// (only this user's own), and a recovered one moves into the private folder, journal and all.
TEST_F(RecoveryFlow, CopiesOlderBuildsLeftInTheTempFolderAreStillOffered) {
  const QString file = savedBook(QStringLiteral("book.Kp3"));
  editAndDie(file, {}, {QStringLiteral("Old Layout")});
  std::vector<WorkingCopyRecord> left = FindOrphanedWorkingCopies();
  ASSERT_EQ(left.size(), 1u);
  const QString tmp = path(QStringLiteral("tmp"));
  const QFileInfo scratch(left[0].workingCopy);
  EXPECT_EQ(scratch.absolutePath(), QDir(tmp).filePath(ScratchFolderName()));
  // Moved where an older build had them, with a journal of the crashed write.
  const QString old = QDir(tmp).filePath(scratch.fileName());
  ASSERT_TRUE(QFile::rename(scratch.filePath(), old));
  ASSERT_TRUE(QFile::rename(WorkingCopyRecordPath(scratch.filePath()), WorkingCopyRecordPath(old)));
  orvik_test::WriteFileBytes(old + QStringLiteral("-journal"), {});  // an empty one: not hot

  if (::geteuid() == 0) {
    // Someone else's files at those names are nobody's unsaved work.
    ASSERT_EQ(::chown(QFile::encodeName(old).constData(), 65534, 65534), 0);
    EXPECT_TRUE(FindOrphanedWorkingCopies().empty());
    ASSERT_EQ(::chown(QFile::encodeName(old).constData(), 0, 0), 0);
    ASSERT_EQ(::chown(QFile::encodeName(WorkingCopyRecordPath(old)).constData(), 65534, 65534), 0);
    EXPECT_TRUE(FindOrphanedWorkingCopies().empty());
    ASSERT_EQ(::chown(QFile::encodeName(WorkingCopyRecordPath(old)).constData(), 0, 0), 0);
  }
  left = FindOrphanedWorkingCopies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].workingCopy, old);
  EXPECT_EQ(left[0].bookPath, file);

  host.answerMessage(kResultYes, 12542);
  ASSERT_TRUE(window->OfferRecovery());
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Old Layout"), QStringLiteral("Wang")}));
  EXPECT_EQ(QFileInfo(App().WorkingCopy).absolutePath(), scratch.absolutePath());
  EXPECT_EQ(QDir(tmp).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_EQ(window->SaveDataFile(App().DataFileName), 0);
  window->CloseDataFile(false);
  EXPECT_EQ(tempFiles(), QStringList());
}

// A killed notes whose parent has not reaped it yet still has its pid and start time: the
// next start must offer its work all the same.
TEST_F(RecoveryFlow, AnOwnerKilledButNotYetReapedIsNotRunning) {
  const QString copy = path(QStringLiteral("tmp/~qodzombie.tmp"));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!WriteWorkingCopyRecord(MakeWorkingCopyRecord(copy, path(QStringLiteral("book.Kp3")), false, {}))) _exit(2);
    raise(SIGKILL);
    _exit(3);
  }
  // Wait until the child is a zombie, without reaping it.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(info.si_code, CLD_KILLED);
  WorkingCopyRecord r;
  ASSERT_TRUE(ReadWorkingCopyRecord(WorkingCopyRecordPath(copy), r));
  EXPECT_EQ(r.pid, qint64(pid));
  EXPECT_NE(r.processStart, 0);
  EXPECT_FALSE(OwnerIsRunning(r));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(OwnerIsRunning(r));
}

TEST_F(RecoveryFlow, EndingBySignalKeepsTheWorkingCopyForTheNextStart) {
  const QString file = savedBook(QStringLiteral("book.Kp3"));
  // Nothing unsaved: the book closes as usual and leaves nothing to offer.
  window->OpenFile(file);
  ASSERT_NE(window->database(), nullptr);
  window->QueryEndSession(false);  // what SIGTERM and a session end without questions do
  EXPECT_EQ(window->database(), nullptr);
  EXPECT_EQ(tempFiles(), QStringList());

  window->OpenFile(file);
  ASSERT_NE(window->database(), nullptr);
  RecordData unsaved;
  unsaved.fields[3] = QStringLiteral("Unsaved");
  ASSERT_TRUE(WriteRecord(*window->database(), App().layout, unsaved).ok());
  App().FileDirty = true;
  const QString workingCopy = App().WorkingCopy;
  window->findChild<QLineEdit*>(QStringLiteral("FstFind"))->setText(QStringLiteral("unsaved"));
  window->FastFind();  // the find keeps a statement on the connection
  window->QueryEndSession(false);
  EXPECT_EQ(window->database(), nullptr);
  EXPECT_TRUE(QFile::exists(workingCopy));
  EXPECT_EQ(DescriptorsOn(workingCopy), 0);  // the connection has ended
  WorkingCopyRecord r;
  ASSERT_TRUE(ReadWorkingCopyRecord(WorkingCopyRecordPath(workingCopy), r));
  EXPECT_EQ(r.bookPath, file);
  EXPECT_TRUE(OwnerIsRunning(r));  // still this process: not offered yet
  EXPECT_TRUE(FindOrphanedWorkingCopies().empty());
  DiscardWorkingCopy(r);
  EXPECT_EQ(tempFiles(), QStringList());
}

}  // namespace
}  // namespace notes::test
