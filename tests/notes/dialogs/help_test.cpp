// Help pages: without a browser on the desktop they open in our own help window, where links
// between the pages work; the shipped pages link only to pages that exist.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "notes/dialogs/Help.h"
#include "notes/dialogs/HelpViewer.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TestFiles.h"

namespace notes {
namespace {

// A desktop without a browser: no xdg-open anywhere on the path.
class NoBrowser {
 public:
  explicit NoBrowser(const QString& emptyFolder) : path_(qgetenv("PATH")), noDesktop_(qgetenv("ORVIK_NO_DESKTOP")) {
    qputenv("PATH", QFile::encodeName(emptyFolder));
    qunsetenv("ORVIK_NO_DESKTOP");
  }
  ~NoBrowser() {
    qputenv("PATH", path_);
    if (!noDesktop_.isNull()) qputenv("ORVIK_NO_DESKTOP", noDesktop_);
  }

 private:
  QByteArray path_, noDesktop_;
};

HelpViewer* shownViewer() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<HelpViewer*>(w); v && v->isVisible()) return v;
  return nullptr;
}

TEST(Help, WithoutABrowserPagesOpenInTheHelpWindowAndLinksWork) {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("help")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("empty")));
  orvik_test::WriteFileBytes(dir.filePath(QStringLiteral("help/Start.htm")),
                             "<html><head><title>Start page</title></head><body>"
                             "<a href=\"Key.htm\">password</a></body></html>");
  orvik_test::WriteFileBytes(dir.filePath(QStringLiteral("help/Key.htm")),
                             "<html><head><title>Password page</title></head><body>key</body></html>");
  App().ProgramFolder = dir.path() + u'/';
  NoBrowser noBrowser(dir.filePath(QStringLiteral("empty")));
  EXPECT_FALSE(DesktopHasBrowser());

  test::ScriptedHost host;  // any message would fail the test: none is expected
  ShowHelp(QStringLiteral("Start.htm"));
  HelpViewer* viewer = shownViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Start page"));
  QTextBrowser* text = viewer->browser();
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("password")));

  // The link as the browser follows it when clicked.
  const QString html = text->toHtml();
  const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(html);
  ASSERT_TRUE(link.hasMatch());
  text->setSource(text->source().resolved(QUrl(link.captured(1))));
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Password page"));
  EXPECT_TRUE(text->isBackwardAvailable());

  // A second page reuses the one help window.
  ShowHelp(QStringLiteral("Start.htm"));
  EXPECT_EQ(shownViewer(), viewer);
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Start page"));
  viewer->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A page that is not there is still reported.
  host.answerMessage(kResultOk, 12001);
  ShowHelp(QStringLiteral("Missing.htm"));
  EXPECT_TRUE(host.allAnswered());
  EXPECT_EQ(shownViewer(), nullptr);
}

TEST(Help, TheEnglishInterfaceHasItsOwnPages) {
  const QString bin = qEnvironmentVariable("ORVIK_BIN_DIR") + u'/';
  App().ProgramFolder = bin;
  App().settings.LanguageFile = QStringLiteral("English.lng");
  EXPECT_EQ(HelpPagePath(QStringLiteral("Search.htm")), bin + QStringLiteral("help/en/Search.htm"));
  EXPECT_EQ(HelpPagePath(QStringLiteral("Birthday.htm")), bin + QStringLiteral("help/Birthday.htm"));  // not translated
  App().settings.LanguageFile.clear();
  EXPECT_EQ(HelpPagePath(QStringLiteral("Search.htm")), bin + QStringLiteral("help/Search.htm"));
}

TEST(Help, EveryShippedPageExistsAndItsLinksLeadToPages) {
  for (const char* folder : {"/help", "/help/en"}) {
  const QDir help(qEnvironmentVariable("ORVIK_BIN_DIR") + QLatin1String(folder));
  for (const char* page : {"Start.htm", "Option.htm", "option.htm", "AdvItem.htm", "GetPict.htm", "Mapfields.htm",
                           "Key.htm", "Search.htm", "Print.htm"}) {
    const QString path = help.filePath(QString::fromLatin1(page));
    const QString text = QString::fromUtf8(orvik_test::ReadFileBytes(path));
    ASSERT_FALSE(text.isEmpty()) << page;
    EXPECT_GT(text.size(), 800) << page << ": a page explains its window";
    QRegularExpressionMatchIterator links = QRegularExpression(QStringLiteral("href=\"([^\"#:]+)\"")).globalMatch(text);
    while (links.hasNext()) {
      const QString target = links.next().captured(1);
      EXPECT_TRUE(help.exists(target)) << folder << '/' << page << " links to " << target.toStdString();
    }
  }
  }
  const QDir help(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/help"));
  if (const QByteArray shots = qgetenv("ORVIK_SHOTS"); !shots.isEmpty()) {
    HelpViewer* viewer = HelpViewer::open(help.filePath(QStringLiteral("Start.htm")));
    viewer->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/help-start.png"));
    viewer->showPage(help.filePath(QStringLiteral("Search.htm")));
    viewer->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/help-search.png"));
    viewer->close();
  }
}

}  // namespace
}  // namespace notes
