#include "notes/dialogs/HelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"

namespace notes {

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpViewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpText"));
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);  // web and mail addresses still go to the desktop
  browser_->setAccessibleName(GetText(11813));
  layout->addWidget(browser_);
  auto* buttons = new QDialogButtonBox(this);
  auto* back = buttons->addButton(GetText(11814), QDialogButtonBox::ActionRole);
  back->setObjectName(QStringLiteral("cmdBack"));
  auto* close = buttons->addButton(GetText(11815), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("cmdClose"));
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  back->setEnabled(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  layout->addWidget(buttons);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(browser_->documentTitle()); });
  setFont(InterfaceFont());
  resize(720, 600);
}

void HelpViewer::showPage(const QString& path) {
  browser_->setSource(QUrl::fromLocalFile(path));
  setWindowTitle(browser_->documentTitle());
}

HelpViewer* HelpViewer::open(const QString& path) {
  static QPointer<HelpViewer> viewer;
  if (!viewer) viewer = new HelpViewer(QApplication::activeWindow());
  viewer->showPage(path);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

bool DesktopHasBrowser() {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
  // xdg-open starts without complaint and only then finds nothing to show the page with.
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (mime.isEmpty()) return true;
  QProcess query;
  query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return true;
  }
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace notes
