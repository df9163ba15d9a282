// The real calendar on a real X server (Xvfb) with a real tray (trayer): started before the tray,
// as at many logins, its icon still appears once the tray is there; a lost X connection (the end
// of the session) and SIGTERM leave neither the socket nor the scratch file behind.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace {

class CalendarTraySmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/calendar");
    if (!QFileInfo(exe).isExecutable()) GTEST_SKIP() << "calendar executable not found (ORVIK_BIN_DIR)";
    for (const char* tool : {"Xvfb", "trayer", "xwininfo"})
      if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " not installed";
    ASSERT_TRUE(tmp.isValid());
    name = tmp.filePath(QStringLiteral("cal.sock"));
    ASSERT_TRUE(StartX());
  }
  void TearDown() override {
    for (auto it = started.rbegin(); it != started.rend(); ++it) {
      QProcess& p = **it;
      if (p.state() == QProcess::NotRunning) continue;
      p.terminate();
      if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
      }
    }
  }

  QProcess* Start(const QString& program, const QStringList& args, bool withDisplay = true) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withDisplay) env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ORVIK_CALENDAR_SERVER"), name);
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
    env.insert(QStringLiteral("ORVIK_SETTINGS_DIR"), tmp.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p->setProcessEnvironment(env);
    p->start(program, args);
    EXPECT_TRUE(p->waitForStarted(10000)) << program.toStdString();
    started.push_back(std::move(p));
    return started.back().get();
  }

  // Xvfb on a free display; it writes the display's number to the descriptor given.
  bool StartX() {
    xvfb = Start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                 false);
    QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!deadline.hasExpired() && !out.contains('\n')) {
      xvfb->waitForReadyRead(200);
      out += xvfb->readAllStandardOutput();
    }
    if (!out.contains('\n')) return false;
    display = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    return true;
  }

  bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      if (done()) return true;
      QThread::msleep(100);
    }
    return done();
  }

  // Whether the tray (trayer's "panel" window) holds a window of the calendar.
  bool IconInTray() {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    x.setProcessEnvironment(env);
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!x.waitForFinished(10000)) return false;
    const QStringList lines = QString::fromUtf8(x.readAllStandardOutput()).split(u'\n');
    qsizetype panelIndent = -1;
    for (const QString& line : lines) {
      const qsizetype indent = line.size() - line.trimmed().size();
      if (line.contains(QStringLiteral("(\"panel\" \"trayer\")"))) {
        panelIndent = indent;
      } else if (panelIndent >= 0 && !line.trimmed().isEmpty()) {
        if (indent <= panelIndent) panelIndent = -1;
        else if (line.contains(QStringLiteral("(\"calendar\" \"calendar\")"))) return true;
      }
    }
    return false;
  }

  QString exe, display, name;
  QTemporaryDir tmp;
  QProcess* xvfb = nullptr;
  std::vector<std::unique_ptr<QProcess>> started;
};

TEST_F(CalendarTraySmoke, IconAppearsWhenTheTrayStartsLate) {
  QProcess* cal = Start(exe, {QStringLiteral("--hidden")});
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(name); })) << "the calendar did not start";
  QThread::msleep(1500);  // well past its start: no tray yet
  EXPECT_FALSE(IconInTray());

  Start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                                   QStringLiteral("--width"), QStringLiteral("200"), QStringLiteral("--height"),
                                   QStringLiteral("24")});
  EXPECT_TRUE(WaitFor([&] { return IconInTray(); })) << "no tray icon after the tray started";

  QFile scratch(tmp.filePath(QStringLiteral("Calendar.tmp")));
  ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
  scratch.close();
  cal->terminate();  // SIGTERM
  ASSERT_TRUE(cal->waitForFinished(15000));
  EXPECT_EQ(cal->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cal->exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(name));
  EXPECT_FALSE(scratch.exists());
}

TEST_F(CalendarTraySmoke, EndOfSessionLeavesNothingBehind) {
  QProcess* cal = Start(exe, {});
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(name); })) << "the calendar did not start";
  QFile scratch(tmp.filePath(QStringLiteral("Calendar.tmp")));
  ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
  scratch.close();
  // The X server goes away under the calendar, as at the end of a desktop session.
  xvfb->terminate();
  ASSERT_TRUE(xvfb->waitForFinished(15000));
  ASSERT_TRUE(cal->waitForFinished(15000));
  EXPECT_FALSE(QFileInfo::exists(name));
  EXPECT_FALSE(scratch.exists());
}

}  // namespace
