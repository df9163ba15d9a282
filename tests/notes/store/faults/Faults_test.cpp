// Fault injection around a save: kill -9 at random moments in a child process, and ENOSPC,
// EIO and EACCES injected at each create, write, sync and rename of the packed file. After every
// trial the data file is either the old book or the new one, complete, and nothing is left that
// the next save or start does not clean up.
//
// ORVIK_FAULT_TRIALS sets the number of trials of each kind (a few in make test, 1000 in
// make faults); the figures are printed at the end as a table row for docs/reliability.md.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/Recovery.h"
#include "notes/store/WorkingCopy.h"
#include "notes/store/packer/Packer.h"
#include "tests/support/TestFiles.h"
#include "tools/sample/SampleBook.h"

namespace notes::test {
namespace {

int trials(int quick) {
  const int n = qEnvironmentVariableIntValue("ORVIK_FAULT_TRIALS");
  return n > 0 ? n : quick;
}

struct Figures {
  int trials = 0, intact = 0, oldKept = 0, newComplete = 0, leftovers = 0, failedAsReported = 0;
};

void print(const char* what, const Figures& f) {
  std::printf("| %s | %d | %d (old %d, new %d) | %d | %d |\n", what, f.trials, f.intact, f.oldKept, f.newComplete,
              f.failedAsReported, f.leftovers);
  std::fflush(stdout);
}

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tmp"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("books"))));
    temp.point(path(QStringLiteral("tmp")));
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    target = path(QStringLiteral("books/book.Kp3"));
    SampleOptions o;
    o.records = 3000;
    o.photoPercent = 5;
    ASSERT_TRUE(WriteSampleBook(target, o).ok);
    oldBytes = orvik_test::ReadFileBytes(target);
    oldCount = countIn(target);
    ASSERT_EQ(oldCount, 3000);
  }
  void TearDown() override { SetFileFaultHook({}); }

  QString path(const QString& name) const { return dir.filePath(name); }

  // Records in a data file, or -1 when it does not open as a whole book.
  static int countIn(const QString& file) {
    Book b;
    if (b.unpack(file).status != UnpackStatus::Ok || b.open()) return -1;
    int n = -1;
    if (CountRecords(b.db(), QStringLiteral("txl"), n)) return -1;
    return n;
  }
  // The book on disk is the old one, byte for byte, or the new one with its extra records.
  void judge(Figures& f) {
    ++f.trials;
    if (orvik_test::ReadFileBytes(target) == oldBytes) {
      ++f.intact;
      ++f.oldKept;
    } else if (countIn(target) == oldCount + kAdded) {
      ++f.intact;
      ++f.newComplete;
      oldBytes = orvik_test::ReadFileBytes(target);  // the next trial starts from this one
      oldCount += kAdded;
    } else {
      ADD_FAILURE() << "trial " << f.trials << ": the data file is neither the old nor the new book";
    }
  }
  // What the next start (recovery offer declined) and the next save leave behind: nothing but
  // the data file.
  int leftoversAfterCleanUp() {
    for (const WorkingCopyRecord& r : FindOrphanedWorkingCopies()) DiscardWorkingCopy(r);
    {
      Book b;
      if (b.unpack(target).status == UnpackStatus::Ok && b.open().ok()) b.save(target);
    }
    const QStringList books = QDir(path(QStringLiteral("books"))).entryList(QDir::Files | QDir::Hidden);
    const QStringList tmp = orvik_test::FileNamesWithin(path(QStringLiteral("tmp")));
    // The clean-up save itself wrote a new file: take it as the next trial's old one.
    oldBytes = orvik_test::ReadFileBytes(target);
    return int(books.size()) - 1 + int(tmp.size());
  }

  static constexpr int kAdded = 3;
  QTemporaryDir dir;
  orvik_test::ScopedTempFolder temp;
  QString target;
  QByteArray oldBytes;
  int oldCount = 0;
};

TEST_F(SaveFaults, KillNineAtRandomMomentsOfASave) {
  QRandomGenerator rng(20261225);
  // How long a whole save takes here, so the kills fall inside it.
  qint64 saveNs = 0;
  {
    Book b;
    ASSERT_EQ(b.unpack(target).status, UnpackStatus::Ok);
    ASSERT_TRUE(b.open().ok());
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(b.save(path(QStringLiteral("timing.Kp3"))).ok);
    saveNs = t.nsecsElapsed();
    QFile::remove(path(QStringLiteral("timing.Kp3")));
  }
  Figures f;
  int leftovers = 0;
  const int n = trials(20);
  for (int i = 0; i < n; ++i) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(ready[0]);
      Book b;
      if (b.unpack(target).status != UnpackStatus::Ok || b.open()) _exit(2);
      for (int k = 0; k < kAdded; ++k) {
        RecordData r;
        r.fields[3] = QStringLiteral("Killed %1 %2").arg(i).arg(k);
        if (WriteRecord(b.db(), DefaultLayout(), r)) _exit(3);
      }
      const char c = 1;
      if (::write(ready[1], &c, 1) != 1) _exit(4);
      _exit(b.save(target).ok ? 0 : 5);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // Anywhere from the start of the save to a little after its usual end.
    const qint64 delayUs = qint64(rng.bounded(double(saveNs) * 1.2 / 1000.0));
    usleep(useconds_t(delayUs));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "child failed before the kill";
    }
    judge(f);
    leftovers += leftoversAfterCleanUp();
  }
  f.leftovers = leftovers;
  EXPECT_EQ(f.intact, f.trials);
  EXPECT_EQ(f.leftovers, 0);
  print("kill -9 during a save", f);
}

TEST_F(SaveFaults, InjectedErrorsAtEveryFileOperation) {
  Book b;
  ASSERT_EQ(b.unpack(target).status, UnpackStatus::Ok);
  ASSERT_TRUE(b.open().ok());
  // The operations of one save, counted once without faults.
  int ops = 0;
  SetFileFaultHook([&](FileOp) {
    ++ops;
    return 0;
  });
  ASSERT_TRUE(b.save(path(QStringLiteral("count.Kp3"))).ok);
  QFile::remove(path(QStringLiteral("count.Kp3")));
  ASSERT_GT(ops, 4);

  const int errors[] = {ENOSPC, EIO, EACCES};
  Figures f;
  int leftovers = 0;
  const int n = trials(3 * ops);
  for (int i = 0; i < n; ++i) {
    const int failAt = i % ops;
    const int err = errors[(i / ops) % 3];
    const QByteArray before = orvik_test::ReadFileBytes(target);
    for (int k = 0; k < kAdded; ++k) {
      RecordData r;
      r.fields[3] = QStringLiteral("Injected %1 %2").arg(i).arg(k);
      ASSERT_TRUE(WriteRecord(b.db(), DefaultLayout(), r).ok());
    }
    int inBook = 0;
    ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), inBook).ok());
    int seen = 0;
    SetFileFaultHook([&](FileOp) { return seen++ == failAt ? err : 0; });
    const bool saved = b.save(target).ok;
    SetFileFaultHook({});
    // Every injected failure is a failed save.
    if (!saved) ++f.failedAsReported;
    else ADD_FAILURE() << "a save with error " << err << " at operation " << failAt << " was reported done";
    ++f.trials;
    if (orvik_test::ReadFileBytes(target) == before) {
      ++f.intact;
      ++f.oldKept;
    } else if (countIn(target) == inBook) {
      ++f.intact;  // the fault hit the folder sync, after the complete file was in place
      ++f.newComplete;
    } else {
      ADD_FAILURE() << "error " << err << " at operation " << failAt << " spoilt the data file";
    }
    leftovers += int(QDir(path(QStringLiteral("books"))).entryList(QDir::Files | QDir::Hidden).size()) - 1;
    // The book stays open with its changes; the next save goes through.
    ASSERT_TRUE(b.save(target).ok);
  }
  f.leftovers = leftovers;
  EXPECT_EQ(f.intact, f.trials);
  EXPECT_EQ(f.leftovers, 0);
  print("ENOSPC / EIO / EACCES at each create, write, sync, rename, folder sync", f);
}

}  // namespace
}  // namespace notes::test
