#include "notes/mainwindow/RecentFiles.h"

#include "notes/shell/Settings.h"

namespace notes {
namespace {
const QString kSection = QStringLiteral("RecentFiles");
}

QStringList LoadRecentFiles() {
  const QString path = SettingsPath(QStringLiteral("Txl.ini"));
  QStringList files;
  for (int k = 1; k <= kRecentKeysRead; ++k) {
    const QString f = ReadIniKey(kSection, QString::number(k), QString(), path);
    if (!f.isEmpty()) files.append(f);
  }
  return files;
}

QStringList RecordRecentFile(const QStringList& current, const QString& path) {
  QStringList files{path};
  for (const QString& f : current) {
    if (files.size() == kRecentKeysWritten) break;
    if (f.compare(path, Qt::CaseInsensitive) != 0) files.append(f);
  }
  const QString ini = SettingsPath(QStringLiteral("txl.ini"));
  for (int k = 0; k < files.size(); ++k) WriteIniKey(kSection, QString::number(k + 1), files[k], ini);
  return files;
}

}  // namespace notes
