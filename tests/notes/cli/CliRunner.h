// Runs the built notes-cli as a script would: a process of its own, the input given (if any) on
// its standard input, its exit code and both outputs read back.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace notes::test {

struct CliResult {
  int code = -1;  // -1 when the program did not end normally
  QString out, err;
  QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

inline QString CliBinDir() {
  const QString bin = qEnvironmentVariable("ORVIK_BIN_DIR");
  return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

inline CliResult RunCli(const QStringList& args, QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                        const QByteArray& input = {}) {
  // Settings of this run's own, not whatever an earlier run left beside the program.
  static const QTemporaryDir settings;
  if (!env.contains(QStringLiteral("ORVIK_SETTINGS_DIR")))
    env.insert(QStringLiteral("ORVIK_SETTINGS_DIR"), settings.path());
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QDir(CliBinDir()).filePath(QStringLiteral("notes-cli")), args);
  EXPECT_TRUE(p.waitForStarted());
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace notes::test
