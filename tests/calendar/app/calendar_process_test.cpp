// Starts the real calendar executable: a second start hands over and ends, a killed instance's
// socket does not block the next start.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include "calendar/app/SingleInstance.h"

namespace calendar {
namespace {

class CalendarProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/calendar");
    if (qEnvironmentVariableIsEmpty("ORVIK_BIN_DIR") || !QFileInfo(exe).isExecutable())
      GTEST_SKIP() << "calendar executable not found (ORVIK_BIN_DIR)";
    ASSERT_TRUE(tmp.isValid());
    name = tmp.filePath(QStringLiteral("cal.sock"));
  }
  void TearDown() override {
    for (auto& p : started) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }

  QProcess* Start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVIK_CALENDAR_SERVER"), name);
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("ORVIK_SETTINGS_DIR"), tmp.path());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(exe, args);
    EXPECT_TRUE(p->waitForStarted(10000));
    started.push_back(std::move(p));
    return started.back().get();
  }

  // Waits until an instance answers on the socket.
  bool WaitForServer() {
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
      if (SendCommand(name, QStringLiteral("FORM_SHOW"), 500) == SendResult::Accepted) return true;
      QThread::msleep(50);
    }
    return false;
  }

  QString exe;
  QTemporaryDir tmp;
  QString name;
  std::vector<std::unique_ptr<QProcess>> started;
};

// Another account listening at the name first (it can, where the name lies in the temporary
// folder) is not taken for a running calendar, however it answers.
TEST(CalendarInstance, AServerOfAnotherUserIsNoRunningCalendar) {
  if (::geteuid() != 0) GTEST_SKIP() << "listening as another user needs root";
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QByteArray path = QFile::encodeName(tmp.filePath(QStringLiteral("cal.sock")));
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    // The other account (its listen() gives the socket its owner): answers every start as a
    // running calendar would.
    ::close(ready[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(s, 4) != 0) ::_exit(1);
    if (::write(ready[1], "r", 1) != 1) ::_exit(1);
    for (;;) {
      const int c = ::accept(s, nullptr, nullptr);
      if (c < 0) ::_exit(0);
      char line[64];
      if (::read(c, line, sizeof line) > 0 && ::write(c, "OK\n", 3) != 3) ::_exit(1);
      ::close(c);
    }
  }
  ASSERT_GT(other, 0);
  ::close(s);
  ::close(ready[1]);
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1);
  EXPECT_EQ(SendCommand(QFile::decodeName(path), QStringLiteral("FORM_SHOW"), 2000), SendResult::NoServer);
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ::close(ready[0]);
}

TEST_F(CalendarProcessTest, TwoStartsLeaveOneProcess) {
  QProcess* first = Start({QStringLiteral("--hidden")});
  ASSERT_TRUE(WaitForServer());

  QProcess* second = Start({});
  ASSERT_TRUE(second->waitForFinished(15000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(SendCommand(name, QStringLiteral("form_show")), SendResult::Refused);

  // Killed, it leaves its socket behind; the next start takes the name over.
  first->kill();
  ASSERT_TRUE(first->waitForFinished(5000));
  ASSERT_TRUE(QFileInfo::exists(name));
  QProcess* third = Start({QStringLiteral("--hidden")});
  ASSERT_TRUE(WaitForServer());
  EXPECT_EQ(third->state(), QProcess::Running);
}

// SIGTERM (a logout, a kill), SIGINT (Ctrl+C) and SIGHUP end the calendar through its normal
// shut-down: it exits cleanly and leaves neither its socket nor its scratch file.
TEST_F(CalendarProcessTest, QuitSignalsRunTheShutDown) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    QProcess* p = Start({QStringLiteral("--hidden")});
    ASSERT_TRUE(WaitForServer()) << sig;
    ASSERT_TRUE(QFileInfo::exists(name));
    QFile scratch(tmp.filePath(QStringLiteral("Calendar.tmp")));
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    scratch.close();
    ASSERT_EQ(::kill(pid_t(p->processId()), sig), 0);
    ASSERT_TRUE(p->waitForFinished(15000)) << sig;
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << sig;
    EXPECT_EQ(p->exitCode(), 0) << sig;
    EXPECT_FALSE(QFileInfo::exists(name)) << sig;
    EXPECT_FALSE(scratch.exists()) << sig;
  }
}

}  // namespace
}  // namespace calendar
