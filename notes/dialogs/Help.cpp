#include "notes/dialogs/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "notes/dialogs/HelpViewer.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"

namespace notes {

QString HelpPagePath(const QString& page) {
  const QString& folder = App().ProgramFolder;
  // The interface language's own pages, when its file names a folder that has this one.
  if (const QString& file = App().settings.LanguageFile; !file.isEmpty()) {
    QString own = ReadIniKey(QStringLiteral("System"), QStringLiteral("HelpFolder"), {}, LanguageFilePath(file));
    // Only a folder below the program folder: the file may not lead elsewhere.
    if (!own.isEmpty() && !own.contains(QLatin1String("..")) && !QDir::isAbsolutePath(own)) {
      if (!own.endsWith(u'/')) own += u'/';
      if (QFileInfo::exists(folder + own + page)) return folder + own + page;
    }
  }
  return folder + QStringLiteral("help/") + page;
}

void ShowHelp(const QString& page) {
  const QString path = HelpPagePath(page);
  if (!QFileInfo::exists(path)) {
    ShowMessage(12001, kIconError, path);
    return;
  }
  // Without a browser on the desktop the page opens in our own help window.
  if (qEnvironmentVariableIsSet("ORVIK_NO_DESKTOP") || (DesktopHasBrowser() && OpenDocument(QUrl::fromLocalFile(path))))
    return;
  HelpViewer::open(path);
}

bool OpenDocument(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  // Tests and benchmarks run without a desktop: nothing is handed out there.
  if (qEnvironmentVariableIsSet("ORVIK_NO_DESKTOP")) return true;
  return QDesktopServices::openUrl(url);
}

}  // namespace notes
