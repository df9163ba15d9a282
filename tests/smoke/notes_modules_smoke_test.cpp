// The real notes starts to a shown window without mapping the network, the desktop's secret
// store, the printer system or libcrypto, and loads them with its sync and print modules, from its own
// folder only (ORVIK_CHECK_MODULES makes it list what it has mapped, load both modules as the
// first Sync and Print do, list again and end).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Check {
  int exitCode = -1;
  QStringList shown, loaded, failed;
};

Check RunCheck(const QString& exe, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
  env.insert(QStringLiteral("TMPDIR"), home);
  env.insert(QStringLiteral("ORVIK_SETTINGS_DIR"), home);
  env.insert(QStringLiteral("ORVIK_NO_DESKTOP"), QStringLiteral("1"));
  env.insert(QStringLiteral("ORVIK_CHECK_MODULES"), QStringLiteral("1"));
  env.remove(QStringLiteral("ORVIK_EXIT_AFTER_SHOW"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(exe, {});
  Check c;
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
    p.kill();
    p.waitForFinished();
    return c;
  }
  c.exitCode = p.exitCode();
  for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n')) {
    if (line.startsWith(QLatin1String("shown: "))) c.shown << line.mid(7);
    if (line.startsWith(QLatin1String("loaded: "))) c.loaded << line.mid(8);
    if (line.startsWith(QLatin1String("failed: "))) c.failed << line.mid(8);
  }
  return c;
}

bool Maps(const QStringList& files, const QString& library) {
  for (const QString& file : files)
    if (QFileInfo(file).fileName().startsWith(library)) return true;
  return false;
}

// What sync and printing need, directly or through Qt Network and the secret store, and the
// engine's cipher library, loaded with the first book.
const char* const kLoadedOnDemand[] = {
    "libcrypto.so",
    "libQt6Network.so",  "libQt6PrintSupport.so", "libqt6keychain.so", "libgssapi_krb5.so",
    "libkrb5.so",        "libk5crypto.so",        "libkrb5support.so", "libproxy.so",
    "orvik-notes-sync.so", "orvik-notes-print.so",
};

class NotesModulesSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = qEnvironmentVariable("ORVIK_BIN_DIR");
    if (!QFileInfo(bin + QStringLiteral("/notes")).isExecutable()) GTEST_SKIP() << "notes not found (ORVIK_BIN_DIR)";
    ASSERT_TRUE(home.isValid());
  }
  QString bin;
  QTemporaryDir home;
};

TEST_F(NotesModulesSmoke, StartsWithoutThemAndLoadsBothModulesFromItsFolder) {
  const Check c = RunCheck(bin + QStringLiteral("/notes"), home.path());
  ASSERT_EQ(c.exitCode, 0) << c.failed.join(u'\n').toStdString();
  ASSERT_TRUE(Maps(c.shown, QStringLiteral("libQt6Widgets.so")));  // the list is read at all
  for (const char* library : kLoadedOnDemand) {
    SCOPED_TRACE(library);
    EXPECT_FALSE(Maps(c.shown, QLatin1String(library)));
  }
  for (const char* library : {"libQt6Network.so", "libQt6PrintSupport.so", "libqt6keychain.so"})
    EXPECT_TRUE(Maps(c.loaded, QLatin1String(library))) << library;
  const QString folder = QFileInfo(bin).canonicalFilePath();
  EXPECT_TRUE(c.loaded.contains(folder + QStringLiteral("/orvik-notes-sync.so")));
  EXPECT_TRUE(c.loaded.contains(folder + QStringLiteral("/orvik-notes-print.so")));
}

TEST_F(NotesModulesSmoke, RefusesAMissingModuleAndOneOthersMayChange) {
  // notes in a folder of its own: the sync module left out, the print module writable by all.
  const QString folder = home.filePath(QStringLiteral("program"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/notes"), folder + QStringLiteral("/notes")));
  const QString print = folder + QStringLiteral("/orvik-notes-print.so");
  ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/orvik-notes-print.so"), print));
  QFile(print).setPermissions(QFile(print).permissions() | QFileDevice::WriteOther);
  // The built modules still lie in the current folder and on the library path: neither counts.
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(bin);
  qputenv("LD_LIBRARY_PATH", bin.toLocal8Bit());
  const Check c = RunCheck(folder + QStringLiteral("/notes"), home.path());
  qunsetenv("LD_LIBRARY_PATH");
  QDir::setCurrent(cwd);
  EXPECT_EQ(c.exitCode, 1);
  ASSERT_EQ(c.failed.size(), 2) << c.failed.join(u'\n').toStdString();
  EXPECT_TRUE(c.failed[0].startsWith(folder + QStringLiteral("/orvik-notes-sync.so: ")));
  EXPECT_TRUE(c.failed[1].startsWith(print + QStringLiteral(": ")));
  for (const char* library : kLoadedOnDemand) EXPECT_FALSE(Maps(c.loaded, QLatin1String(library))) << library;
}

}  // namespace
