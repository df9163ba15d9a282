// The real notes program ended by SIGTERM while a question is open before its event loop runs
// (the offer of unsaved work left by a crash): it ends at once, and the unsaved work stays for
// the next start.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include <signal.h>

#include "tests/support/TestFiles.h"

namespace {

class NotesSignalSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = qEnvironmentVariable("ORVIK_BIN_DIR");
    if (!QFileInfo(bin + QStringLiteral("/notes")).isExecutable() ||
        !QFileInfo(bin + QStringLiteral("/notes-sample")).isExecutable())
      GTEST_SKIP() << "notes executables not found (ORVIK_BIN_DIR)";
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("tmp")));
  }

  void start(QProcess& p, const QString& exe, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("ORVIK_SETTINGS_DIR"), home.path());
    env.remove(QStringLiteral("ORVIK_EXIT_AFTER_SHOW"));
    p.setProcessEnvironment(env);
    p.start(bin + u'/' + exe, args);
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  QStringList scratch() const {
    return orvik_test::FileNamesWithin(home.filePath(QStringLiteral("tmp")));
  }

  // Polls until the condition holds or the time is up.
  static bool within(int ms, const std::function<bool()>& done) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(50);
    }
    return true;
  }

  QString bin;
  QTemporaryDir home;
};

TEST_F(NotesSignalSmoke, SigtermAtTheRecoveryQuestionEndsAndKeepsTheUnsavedWork) {
  const QString book = home.filePath(QStringLiteral("book.Kp3"));
  QProcess sample;
  start(sample, QStringLiteral("notes-sample"), {book, QStringLiteral("20")});
  ASSERT_TRUE(sample.waitForFinished(30000));
  ASSERT_EQ(sample.exitCode(), 0);

  // A notes that dies with the book open leaves its working copy behind.
  QProcess first;
  start(first, QStringLiteral("notes"), {book});
  ASSERT_TRUE(within(20000, [&] { return !scratch().isEmpty(); }));
  QThread::msleep(500);
  first.kill();
  ASSERT_TRUE(first.waitForFinished(10000));
  const QStringList left = scratch();
  ASSERT_FALSE(left.isEmpty());

  // The next start offers it; a SIGTERM while the question waits ends the program.
  QProcess second;
  start(second, QStringLiteral("notes"), {});
  QThread::msleep(2000);
  ASSERT_EQ(second.state(), QProcess::Running);
  ::kill(pid_t(second.processId()), SIGTERM);
  EXPECT_TRUE(second.waitForFinished(10000)) << "notes did not end on SIGTERM";
  if (second.state() != QProcess::NotRunning) {
    second.kill();
    second.waitForFinished(5000);
  }
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  for (const QString& f : left) EXPECT_TRUE(scratch().contains(f)) << f.toStdString();
}

}  // namespace
