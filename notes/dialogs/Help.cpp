#include "notes/dialogs/Help.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "notes/dialogs/HelpViewer.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/AppState.h"

namespace notes {

void ShowHelp(const QString& page) {
  const QString path = App().ProgramFolder + QStringLiteral("help/") + page;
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
