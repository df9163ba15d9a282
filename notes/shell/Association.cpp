#include "notes/shell/Association.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace notes {
namespace {

QString resourceText(const QString& name) {
  QFile f(QStringLiteral(":/notes/desktop/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes to path unless it already holds them. changed tells whether the file was new or
// different; false on a write failure.
bool writeIfDifferent(const QString& path, const QByteArray& bytes, bool& changed) {
  changed = false;
  if (QFileInfo(path).isFile() && readAll(path) == bytes) return true;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes);
  if (!f.commit()) return false;
  changed = true;
  return true;
}

bool removeIfThere(const QString& path, bool& changed) {
  changed = false;
  if (!QFileInfo::exists(path)) return true;
  changed = QFile::remove(path);
  return changed;
}

}  // namespace

QString DesktopExecArgument(const QString& program) {
  if (program.isEmpty() || !QDir::isAbsolutePath(program)) return {};
  for (QChar c : program)
    if (c.category() == QChar::Other_Control) return {};
  // Inside a quoted argument '"', '`', '$' and '\' take a backslash; '%' is doubled so it cannot
  // be read as a field code; then the value's own escaping doubles every backslash again.
  QString quoted;
  for (QChar c : program) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  return u'"' + quoted + u'"';
}

QString DesktopEntryText(const QString& program) {
  const QString exec = DesktopExecArgument(program);
  QString text = resourceText(QString::fromLatin1(kDesktopFileName));
  if (exec.isEmpty() || text.isEmpty()) return {};
  return text.replace(QStringLiteral("@EXEC@"), exec);
}

QString MimePackageXml() { return resourceText(QString::fromLatin1(kMimePackageName)); }

AssociationTarget DefaultAssociationTarget() {
  AssociationTarget t;
  t.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  t.program = QCoreApplication::applicationFilePath();
  return t;
}

bool RunCacheTool(const QString& tool, const QString& folder) {
  const QString exe = QStandardPaths::findExecutable(tool);
  if (exe.isEmpty()) return false;
  QProcess p;
  // The tools' remarks (such as a folder outside XDG_DATA_DIRS) are no business of the user's.
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(exe, {folder});
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool SetAssociation(int flag) { return SetAssociation(flag, DefaultAssociationTarget()); }

bool SetAssociation(int flag, const AssociationTarget& target) {
  if (target.dataHome.isEmpty() || !QDir::isAbsolutePath(target.dataHome)) return false;
  const QDir home(target.dataHome);
  const QString apps = home.filePath(QStringLiteral("applications"));
  const QString mime = home.filePath(QStringLiteral("mime"));
  const QString desktopPath = QDir(apps).filePath(QString::fromLatin1(kDesktopFileName));
  const QString mimePath =
      QDir(mime).filePath(QStringLiteral("packages/") + QString::fromLatin1(kMimePackageName));

  bool ok = true;
  bool appsChanged = false;
  bool mimeChanged = false;
  if (flag != 0) {
    const QString entry = DesktopEntryText(target.program);
    const QString xml = MimePackageXml();
    if (entry.isEmpty() || xml.isEmpty()) return false;
    ok &= writeIfDifferent(mimePath, xml.toUtf8(), mimeChanged);
    ok &= writeIfDifferent(desktopPath, entry.toUtf8(), appsChanged);
    // A cache that was never built (the tool was missing last time) is built now.
    mimeChanged |= !QFileInfo::exists(QDir(mime).filePath(QStringLiteral("globs2")));
    appsChanged |= !QFileInfo::exists(QDir(apps).filePath(QStringLiteral("mimeinfo.cache")));
  } else {
    ok &= removeIfThere(desktopPath, appsChanged);
    ok &= removeIfThere(mimePath, mimeChanged);
  }

  const auto refresh = target.refresh ? target.refresh : [](const QString& tool, const QString& folder) {
    RunCacheTool(tool, folder);
  };
  if (mimeChanged) refresh(QStringLiteral("update-mime-database"), mime);
  if (appsChanged) refresh(QStringLiteral("update-desktop-database"), apps);
  return ok;
}

}  // namespace notes
