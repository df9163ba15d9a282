#pragma once
// The help window of our own: the help pages in a text browser, for desktops that have no web
// browser to hand them to. Links between the pages work in it as in a browser.

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace notes {

class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);
  void showPage(const QString& path);
  QTextBrowser* browser() const { return browser_; }

  // The one help window, created on first use; shown (not modal) with the page.
  static HelpViewer* open(const QString& path);

 private:
  QTextBrowser* browser_;
};

// True when the desktop has a program to show web pages with (xdg-open and a handler for
// text/html).
bool DesktopHasBrowser();

}  // namespace notes
