#include "notes/mainwindow/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include "notes/shell/Settings.h"

namespace notes {
namespace {
const QString kSection = QStringLiteral("RecentFiles");
}

QStringList LoadRecentFiles() {
  const QString path = SettingsPath();  // the file RecordRecentFile writes
  QStringList files;
  for (int k = 1; k <= kRecentKeysRead; ++k) {
    const QString f = ReadIniKey(kSection, QString::number(k), QString(), path);
    if (!f.isEmpty()) files.append(f);
  }
  return files;
}

QString CanonicalPath(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QStringList RecordRecentFile(const QStringList& current, const QString& path) {
  QStringList files{CanonicalPath(path)};
  for (const QString& f : current) {
    if (files.size() == kRecentKeysWritten) break;
    const QString older = CanonicalPath(f);
    // Two names of one file are one entry; names differing only in case are two files here.
    if (!files.contains(older)) files.append(older);
  }
  const QString ini = SettingsPath();
  // The whole list in one write: one file replaced and synced per open, not one per entry.
  QList<std::pair<QString, QString>> keys;
  for (int k = 0; k < files.size(); ++k) keys.append({QString::number(k + 1), files[k]});
  WriteIniKeys(kSection, keys, ini);
  return files;
}

}  // namespace notes
