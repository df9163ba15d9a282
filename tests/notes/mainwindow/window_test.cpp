// The window as a desktop program: its title names the book, it grows, and it comes back where
// the user left it.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QSplitter>

#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Options.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Settings.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class WindowTest : public WindowFixture {
 protected:
  template <typename T>
  T* child(const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  QRect rectOf(const char* name) { return child<QWidget>(name)->geometry(); }
};

TEST_F(WindowTest, TitleStartsWithTheOpenBooksName) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvik Notes Ver 3.0"));
  newBookWith({{QStringLiteral("甲"), {}}});
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvik Notes Ver 3.0"));  // not saved: no name yet
  ASSERT_EQ(window->SaveDataFile(path(QStringLiteral("Sample.Kp3"))), 0);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample.Kp3 - Orvik Notes Ver 3.0"));
  window->CloseDataFile(false);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvik Notes Ver 3.0"));
  window->OpenFile(path(QStringLiteral("Sample.Kp3")));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample.Kp3 - Orvik Notes Ver 3.0"));
}

TEST_F(WindowTest, OptionsConfirmedShowTheFontAndTextColourAtOnceEverywhere) {
  // The font alone changes (the language stays), and the text colour was set in the layout
  // dialog: the window, its labels, menus and toolbar captions all follow without a restart.
  window->show();
  App().settings.GeneralText = QStringLiteral("&H0000FF");
  host.answerDialog(QStringLiteral("fOption"), [](QDialog& d) {
    auto& o = static_cast<FOption&>(d);
    o.setAssociation = [](int) { return true; };
    o.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("DejaVu Serif"));
    o.findChild<QPushButton*>(QStringLiteral("c1"))->click();
    return o.result();
  });
  ASSERT_NE(InterfaceFont().family(), QStringLiteral("DejaVu Serif"));
  window->Dispatch(501);
  QCoreApplication::processEvents();
  const std::string serif = "DejaVu Serif";
  EXPECT_EQ(window->font().family().toStdString(), serif);
  EXPECT_EQ(child<QWidget>("LL1")->font().family().toStdString(), serif);
  EXPECT_EQ(window->menuBar()->font().family().toStdString(), serif);
  for (QMenu* m : window->findChildren<QMenu*>())
    EXPECT_EQ(m->font().family().toStdString(), serif) << m->objectName().toStdString();
  // Buttons made later, when their commands are first shown, look the same.
  const auto expectCaptions = [&](const char* when) {
    int buttons = 0;
    for (QToolButton* b : window->findChild<QToolBar*>(QStringLiteral("Tools"))->findChildren<QToolButton*>()) {
      if (b->inherits("QToolBarExtension")) continue;
      ++buttons;
      EXPECT_EQ(b->font().family().toStdString(), serif) << when << " " << b->text().toStdString();
      EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red))
          << when << " " << b->text().toStdString();
      // A command that cannot run still looks so.
      EXPECT_NE(b->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::red))
          << when << " " << b->text().toStdString();
    }
    return buttons;
  };
  const int first = expectCaptions("no book");
  newBookWith({{QStringLiteral("甲"), {}}});
  window->SetUiMode(2);
  QCoreApplication::processEvents();
  EXPECT_GT(expectCaptions("a record shown"), first);
}

TEST_F(WindowTest, MoreRoomGoesToTheListAndTheWideBoxes) {
  window->show();
  const QSize smallest = window->size();
  // The designed panel, or wider where the toolbar's captions need the room.
  EXPECT_EQ(child<QWidget>("Panel")->height(), child<QWidget>("Panel")->minimumHeight());
  EXPECT_GE(child<QWidget>("Panel")->width(), child<QWidget>("Panel")->minimumWidth());
  const QRect list = rectOf("List"), remarks = rectOf("Txt22"), address = rectOf("Txt12"),
              mobile = rectOf("Txt17"), spouse = rectOf("Txt13"), photo = rectOf("PhotoPlan");
  window->resize(1280, 900);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_GT(rectOf("List").width(), list.width() + 100);
  EXPECT_GT(rectOf("List").height(), list.height() + 200);
  EXPECT_GT(rectOf("Txt22").width(), remarks.width() + 200);
  EXPECT_GT(rectOf("Txt22").height(), remarks.height() + 200);
  EXPECT_EQ(rectOf("Txt12").width() - address.width(), rectOf("Txt22").width() - remarks.width());
  EXPECT_EQ(rectOf("Txt17"), mobile);  // the narrow boxes keep their size and place
  EXPECT_EQ(rectOf("Txt13").width(), spouse.width());
  EXPECT_GT(rectOf("Txt13").x(), spouse.x());
  EXPECT_EQ(rectOf("PhotoPlan").size(), photo.size());
  // Nothing overlaps on the e-mail row: the home page starts right of the e-mail box.
  EXPECT_LT(rectOf("Txt20").right(), rectOf("LL21").left());
  EXPECT_LE(rectOf("Txt21").right(), child<QWidget>("Panel")->width());
  window->resize(smallest);
  QCoreApplication::processEvents();
  EXPECT_EQ(rectOf("List"), list);
  EXPECT_EQ(rectOf("Txt22"), remarks);
  if (const QByteArray shots = qgetenv("ORVIK_SHOTS"); !shots.isEmpty()) {
    window->resize(1280, 900);
    QCoreApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/main-1280x900.png"));
  }
}

// The rows of window pixels where rect holds ink (dark text), first and last; -1 for none.
std::pair<int, int> inkRows(const QImage& image, const QRect& rect) {
  int first = -1, last = -1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

TEST_F(WindowTest, LabelsEndAtTheirBoxesWithTheTextOnTheBoxesLine) {
  newBookWith({{QStringLiteral("甲"), {}}});
  select(0);
  window->show();
  window->list()->setFocus();  // no text cursor in a box
  // The same text in label and box: equal rows of ink mean one text line.
  const QString sample = QStringLiteral("姓名Hg");
  const int fields[] = {1, 3, 5, 6, 7, 13, 16, 20, 21, 22};
  for (int i : fields) {
    window->setFieldText(i, sample);
    child<QLabel>(QStringLiteral("LL%1").arg(i).toLatin1())->setText(sample);
  }
  const auto inWindow = [this](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
  for (const QSize size : {window->size(), QSize(1280, 900)}) {
    window->resize(size);
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const int textWidth = child<QLabel>("LL1")->fontMetrics().horizontalAdvance(sample);
    for (int i : fields) {
      const QWidget* label = child<QWidget>(QStringLiteral("LL%1").arg(i).toLatin1());
      const QWidget* box = window->fieldBox(i);
      EXPECT_EQ(label->geometry().right() + 1, box->geometry().left()) << i << " at " << size.width();
      const QRect l = inWindow(label), b = inWindow(box);
      const auto labelInk = inkRows(shot, QRect(l.left(), l.top(), textWidth + 2, l.height()));
      // Inside the box's frame, where its text begins.
      const auto boxInk = inkRows(shot, QRect(b.left() + 3, b.top() + 3, textWidth + 4, b.height() - 6));
      ASSERT_GE(labelInk.first, 0) << i;
      EXPECT_NEAR(labelInk.first, boxInk.first, 1) << i << " at " << size.width();
      EXPECT_NEAR(labelInk.second, boxInk.second, 1) << i << " at " << size.width();
    }
  }
}

TEST_F(WindowTest, TheSettingsColoursReachEveryBoxLabelAndTheStatusLineButNotThePhotoFrame) {
  App().settings.GeneralText = IniColourText(0x0000FF);     // red
  App().settings.TextBackground = IniColourText(0xFFFF00);  // cyan
  // A box with colours of its own takes the settings' colours and keeps the rest of its own.
  QWidget* edited = child<QWidget>("Txt3");
  QPalette own = edited->palette();
  own.setColor(QPalette::Text, Qt::green);
  own.setColor(QPalette::Highlight, Qt::green);
  edited->setPalette(own);
  window->ApplyColours();
  EXPECT_EQ(edited->palette().color(QPalette::Highlight), QColor(Qt::green));
  EXPECT_NE(child<QWidget>("Txt1")->palette().color(QPalette::Highlight), QColor(Qt::green));
  for (const char* name : {"Txt1", "Txt3", "Txt22", "List", "CTxt2", "FstFind", "LL1", "LL22", "L0"}) {
    const QPalette p = child<QWidget>(name)->palette();
    EXPECT_EQ(p.color(QPalette::Text), QColor(Qt::red)) << name;
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(Qt::red)) << name;
    EXPECT_EQ(p.color(QPalette::Base), QColor(Qt::cyan)) << name;
    EXPECT_EQ(p.color(QPalette::Window), QColor(Qt::cyan)) << name;
  }
  const QPalette status = child<QWidget>("St1")->palette();
  EXPECT_EQ(status.color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_NE(status.color(QPalette::Window), QColor(Qt::cyan));
  EXPECT_NE(child<QWidget>("PhotoPlan")->palette().color(QPalette::Window), QColor(Qt::cyan));
}

TEST_F(WindowTest, SizePlaceAndSplitterAreRestored) {
  window->show();
  window->resize(1100, 800);
  QSplitter* split = child<QSplitter>("Split");
  split->setSizes({400, 690});
  QCoreApplication::processEvents();
  const QList<int> sizes = split->sizes();
  window->close();
  EXPECT_FALSE(ReadIniKey(QStringLiteral("Window"), QStringLiteral("Geometry"), {}, SettingsPath()).isEmpty());
  window = std::make_unique<MainWindow>();
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(1100, 800));
  EXPECT_EQ(child<QSplitter>("Split")->sizes(), sizes);
}

// The "visit the site" command opens the program's own pages, which are there, not an address
// nobody answers at.
TEST_F(WindowTest, SiteCommandOpensTheShippedHelpPages) {
  const QString start = App().ProgramFolder + QStringLiteral("help/Start.htm");
  host.answerMessage(kResultOk, 12001);  // no pages in this program folder: told which is missing
  window->Dispatch(602);
  ASSERT_TRUE(host.allAnswered());
  EXPECT_EQ(host.asked().back().arg, start);

  ASSERT_TRUE(QDir().mkpath(QFileInfo(start).path()));
  QFile page(start);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>help</body></html>");
  page.close();
  const size_t before = host.asked().size();
  window->Dispatch(602);  // the page exists: opened without a word
  EXPECT_EQ(host.asked().size(), before);
}

}  // namespace
}  // namespace notes::test
