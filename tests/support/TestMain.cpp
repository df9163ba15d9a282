// The one main of every test executable: GoogleTest over a QApplication on the offscreen
// platform, with Qt's test mode for standard paths so no test touches the user's folders.
//
// CTest runs the test executables side by side, so each gets a home and a temporary folder of
// its own: settings written under Qt's test paths, working copies and their crash-recovery
// records of one executable are never seen by another.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/orvik-test-XXXXXX"));
  if (scratch.isValid()) {
    const QString home = scratch.filePath(QStringLiteral("home"));
    const QString tmp = scratch.filePath(QStringLiteral("tmp"));
    const QString run = scratch.filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(tmp);
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
  }
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
