#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QAction>
#include <QUrl>
#include <QPushButton>
#include <QMessageBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QUuid>
#include <unistd.h>

#include "calendar/app/CalendarApp.h"
#include "calendar/app/CalendarLanguage.h"
#include "calendar/app/CalendarSettings.h"
#include "calendar/app/CalendarText.h"
#include "calendar/app/CalendarWindow.h"
#include "calendar/app/FltBtn.h"
#include "calendar/app/SingleInstance.h"
#include "calendar/app/Skin.h"
#include "tests/support/TestFiles.h"

namespace calendar {
namespace {

template <typename T>
T* Find(QObject* root, const char* name) {
  T* w = root->findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void Release(CalendarWindow& w, const char* button, Qt::MouseButton b = Qt::LeftButton) {
  FltBtn* btn = Find<FltBtn>(&w, button);
  QTest::mousePress(btn, b, {}, QPoint(3, 3));
  QTest::mouseRelease(btn, b, {}, QPoint(3, 3));
}

class CalendarWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentLanguage(LunarLanguage::Simplified);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  CalendarWindow window;
};

TEST_F(CalendarWindowTest, ControlsAndGeometry) {
  EXPECT_EQ(window.size(), QSize(405, 249));  // 6075 x 3735 twips
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  for (const char* name :
       {"LYear", "LMonth", "Label1", "Label2", "LTime", "Label3", "Label4", "Label5", "Label6", "Label7"})
    Find<QLabel>(&window, name);
  for (const char* name :
       {"FltBtn1", "FltBtn2", "FltBtn3", "FltBtn6", "FltBtn7", "FltBtn8", "FltBtn9", "FltBtn10", "FltBtn11"})
    Find<FltBtn>(&window, name);
  for (const char* name : {"Text1", "Text2", "SD0", "SD1", "SD2", "Text6"}) Find<QLineEdit>(&window, name);
  EXPECT_EQ(Find<QWidget>(&window, "PR")->geometry(), QRect(267, 22, 124, 122));
  EXPECT_EQ(Find<FltBtn>(&window, "FltBtn8")->geometry(), QRect(231, 15, 24, 12));
  // At least its own size: the panel grows to hold longer texts (the language test checks that).
  const QRect panel = Find<QFrame>(&window, "Frame3")->geometry();
  EXPECT_EQ(panel.topLeft(), QPoint(11, 139));
  EXPECT_GE(panel.width(), 283);
  EXPECT_EQ(panel.height(), 92);
  EXPECT_EQ(Find<FltBtn>(&window, "FltBtn3")->toolTip(), CalText(125));
  EXPECT_EQ(Find<QLabel>(&window, "LYear")->toolTip(), CalText(131));
  EXPECT_EQ(Find<FltBtn>(&window, "FltBtn1")->Caption(), CalText(111));
}

TEST_F(CalendarWindowTest, NavigationStopsAtTheRangeEnds) {
  window.SetDisplayed({1910, 1});
  Release(window, "FltBtn8");
  Release(window, "FltBtn10");
  EXPECT_EQ(window.Displayed(), (YearMonth{1910, 1}));
  Release(window, "FltBtn9");
  EXPECT_EQ(window.Displayed(), (YearMonth{1910, 2}));
  Release(window, "FltBtn11", Qt::RightButton);  // only the left button acts
  EXPECT_EQ(window.Displayed(), (YearMonth{1910, 2}));

  window.SetDisplayed({2070, 12});
  Release(window, "FltBtn9");
  Release(window, "FltBtn11");
  EXPECT_EQ(window.Displayed(), (YearMonth{2070, 12}));
  Release(window, "FltBtn10");
  EXPECT_EQ(window.Displayed(), (YearMonth{2069, 12}));
  EXPECT_EQ(Find<QLabel>(&window, "LYear")->text(), QStringLiteral("2069"));
  EXPECT_EQ(Find<QLabel>(&window, "LMonth")->text(), QStringLiteral("12"));
}

TEST_F(CalendarWindowTest, YearAndMonthEntries) {
  window.SetDisplayed({2002, 5});
  auto* frame1 = Find<QFrame>(&window, "Frame1");
  auto* text1 = Find<QLineEdit>(&window, "Text1");
  QTest::mouseDClick(Find<QLabel>(&window, "LYear"), Qt::LeftButton);
  ASSERT_TRUE(frame1->isVisible());
  QTest::keyClicks(text1, QStringLiteral("a3-0x"));
  EXPECT_EQ(text1->text(), QStringLiteral("30"));
  QTest::keyClick(text1, Qt::Key_Return);
  EXPECT_EQ(window.Displayed(), (YearMonth{2030, 5}));  // two digits 30: 2030 here
  EXPECT_FALSE(frame1->isVisible());

  QTest::mouseDClick(Find<QLabel>(&window, "LYear"), Qt::LeftButton);
  QTest::keyClicks(text1, QStringLiteral("2071"));
  QTest::keyClick(text1, Qt::Key_Enter);
  EXPECT_TRUE(text1->text().isEmpty());
  EXPECT_TRUE(frame1->isVisible());
  QTest::keyClicks(text1, QStringLiteral("123"));
  QTest::keyClick(text1, Qt::Key_Return);
  EXPECT_EQ(text1->text(), QStringLiteral("123"));  // three digits: nothing happens
  text1->clear();
  QTest::keyClick(text1, Qt::Key_Return);
  EXPECT_FALSE(frame1->isVisible());

  auto* frame2 = Find<QFrame>(&window, "Frame2");
  auto* text2 = Find<QLineEdit>(&window, "Text2");
  QTest::mouseDClick(Find<QLabel>(&window, "LMonth"), Qt::LeftButton);
  ASSERT_TRUE(frame2->isVisible());
  QTest::keyClicks(text2, QStringLiteral("13"));
  QTest::keyClick(text2, Qt::Key_Return);
  EXPECT_TRUE(text2->text().isEmpty());
  QTest::keyClicks(text2, QStringLiteral("9"));
  QTest::keyClick(text2, Qt::Key_Return);
  EXPECT_EQ(window.Displayed(), (YearMonth{2030, 9}));
  EXPECT_FALSE(frame2->isVisible());
}

TEST_F(CalendarWindowTest, SearchPanel) {
  auto* frame3 = Find<QFrame>(&window, "Frame3");
  Release(window, "FltBtn6");
  ASSERT_TRUE(frame3->isVisible());
  auto* sd0 = Find<QLineEdit>(&window, "SD0");
  auto* sd1 = Find<QLineEdit>(&window, "SD1");
  auto* sd2 = Find<QLineEdit>(&window, "SD2");
  sd0->setText(QStringLiteral("2020"));
  sd1->setText(QStringLiteral("04"));
  sd2->setText(QStringLiteral("01"));
  Find<QCheckBox>(&window, "Check1")->setChecked(true);
  Release(window, "FltBtn1");
  auto* text6 = Find<QLineEdit>(&window, "Text6");
  EXPECT_EQ(text6->text(), LongDateText(QDate(2020, 5, 23), DateLocale(CurrentLanguage())));

  QTest::mouseClick(Find<QRadioButton>(&window, "Option2"), Qt::LeftButton);
  EXPECT_FALSE(Find<QCheckBox>(&window, "Check1")->isEnabled());
  sd1->setText(QStringLiteral("05"));
  sd2->setText(QStringLiteral("23"));
  Release(window, "FltBtn1");
  EXPECT_EQ(text6->text(), QStringLiteral("庚子年(鼠)闰四月初一"));
  sd1->setText(QStringLiteral("13"));
  Release(window, "FltBtn1");
  EXPECT_EQ(text6->text(), CalText(116));
  QTest::mouseClick(Find<QRadioButton>(&window, "Option1"), Qt::LeftButton);
  EXPECT_TRUE(Find<QCheckBox>(&window, "Check1")->isEnabled());
  // From the keyboard: the year's four digits move on to the month, the month's two to the day,
  // and Enter converts; here the last lunar day of the range, in 2071.
  Find<QCheckBox>(&window, "Check1")->setChecked(false);
  for (QLineEdit* e : {sd0, sd1, sd2}) e->clear();
  sd0->setFocus();
  QTest::keyClicks(sd0, QStringLiteral("2070"));
  QTest::keyClicks(window.focusWidget(), QStringLiteral("12"));
  QTest::keyClicks(window.focusWidget(), QStringLiteral("30"));
  EXPECT_EQ(sd2->text(), QStringLiteral("30"));
  QTest::keyClick(sd2, Qt::Key_Return);
  EXPECT_EQ(text6->text(), LongDateText(QDate(2071, 1, 30), DateLocale(CurrentLanguage())));

  Release(window, "FltBtn2");
  EXPECT_FALSE(frame3->isVisible());
  Release(window, "FltBtn6");  // opens again, emptied
  EXPECT_TRUE(frame3->isVisible());
  EXPECT_TRUE(sd0->text().isEmpty());
  EXPECT_TRUE(text6->text().isEmpty());
  window.DispDay();  // every redraw closes the panel
  EXPECT_FALSE(frame3->isVisible());
}

TEST_F(CalendarWindowTest, TodayLineFollowsTheHour) {
  auto* label1 = Find<QLabel>(&window, "Label1");
  QDateTime now(QDate(2002, 5, 3), QTime(10, 0, 0));
  window.SetClock([&] { return now; });
  if (QTime::currentTime().hour() != 23) now.setTime(QTime(23, 59, 59));
  window.ClockTick();
  const QString friday = label1->text();
  EXPECT_TRUE(friday.endsWith(QStringLiteral("壬午年(马)三月廿一"))) << friday.toStdString();
  EXPECT_EQ(Find<QLabel>(&window, "LTime")->text(), now.time().toString(QStringLiteral("H:mm:ss")));

  now = QDateTime(QDate(2002, 5, 4), QTime(0, 0, 0));
  window.ClockTick();
  EXPECT_TRUE(label1->text().endsWith(QStringLiteral("三月廿二"))) << label1->text().toStdString();
  EXPECT_EQ(Find<QLabel>(&window, "LTime")->text(), QStringLiteral("0:00:00"));
  // Within the same hour the line is not rebuilt.
  now = QDateTime(QDate(2002, 6, 1), QTime(0, 30, 0));
  window.ClockTick();
  EXPECT_TRUE(label1->text().endsWith(QStringLiteral("三月廿二")));

  window.SetDisplayed({1990, 1});
  QTest::mouseDClick(label1, Qt::LeftButton);
  EXPECT_EQ(window.Displayed(), (YearMonth{2002, 6}));
}

// The hands are drawn in the clock's one drawing colour, the second hand too.
TEST_F(CalendarWindowTest, ClockHandsShareOneColour) {
  auto* pr = Find<ClockView>(&window, "PR");
  pr->SetTime(QTime(3, 0, 30));  // the second hand points straight down
  const QImage img = pr->grab().toImage();
  const QPoint c = pr->Centre();
  int darkest = 255 * 3;
  QColor onHand;
  for (int dx = -1; dx <= 1; ++dx) {
    const QColor px = img.pixelColor(c.x() + dx, c.y() + 28);
    if (px.red() + px.green() + px.blue() < darkest) {
      darkest = px.red() + px.green() + px.blue();
      onHand = px;
    }
  }
  ASSERT_LT(darkest, 3 * 200);  // the hand is there
  EXPECT_LE(std::abs(onHand.red() - onHand.green()), 16) << onHand.name().toStdString();
  EXPECT_LE(std::abs(onHand.red() - onHand.blue()), 16) << onHand.name().toStdString();
}

TEST_F(CalendarWindowTest, TopmostToggleAndDragging) {
  Release(window, "FltBtn7");
  EXPECT_TRUE(window.Topmost());
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window.isVisible());
  Release(window, "FltBtn7");
  EXPECT_FALSE(window.Topmost());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);

  window.move(100, 100);
  const QPoint start = window.pos();
  const QPoint surface(150, 30);
  ASSERT_EQ(window.childAt(surface), nullptr);
  QTest::mousePress(&window, Qt::LeftButton, {}, surface);
  QTest::mouseMove(&window, surface + QPoint(30, 20));
  QTest::mouseRelease(&window, Qt::LeftButton, {}, surface + QPoint(30, 20));
  EXPECT_EQ(window.pos(), start + QPoint(30, 20));
}

// The program around the window: hidden start, the command from a further start, the menu and
// shut-down.
class CalendarAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentLanguage(LunarLanguage::Simplified);
    ASSERT_TRUE(tmp.isValid());
    tempFolder.point(tmp.path());
    name = tmp.filePath(QStringLiteral("cal.sock"));
  }

  // Sends a command as a further start would and returns the answer line.
  QByteArray Send(const QByteArray& command) {
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(2000)) return "no server";
    s.write(command + '\n');
    QByteArray answer;
    QDeadlineTimer deadline(2000);
    while (!answer.contains('\n') && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      answer += s.readAll();
    }
    return answer.trimmed();
  }

  QTemporaryDir tmp;
  orvik_test::ScopedTempFolder tempFolder;
  QString name;
};

TEST_F(CalendarAppTest, HiddenStartShownByTheCommandOnly) {
  CalendarApp app({true, true, name});
  ASSERT_TRUE(app.Start());
  CalendarWindow* w = app.Window();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Send("form_show"), "REFUSED");
  EXPECT_EQ(Send("FORM_SHOW "), "REFUSED");
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Send("FORM_SHOW"), "OK");
  EXPECT_TRUE(w->isVisible());

  // Hidden again (with a tray to come back from) and shown by the next start.
  Release(*w, "FltBtn3");
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Send("FORM_SHOW"), "OK");
  EXPECT_TRUE(w->isVisible());
}

TEST_F(CalendarAppTest, WithoutATrayAHiddenStartShowsTheWindow) {
  CalendarApp app({true, false, name});
  ASSERT_TRUE(app.Start());
  EXPECT_TRUE(app.Window()->isVisible());
  EXPECT_FALSE(app.TrayVisible());
  Release(*app.Window(), "FltBtn3");  // minimised rather than hidden: still reachable
  EXPECT_TRUE(app.Window()->isVisible());
}

TEST_F(CalendarAppTest, MenuAndShutDown) {
  QFile scratch(ScratchFilePath());
  ASSERT_TRUE(scratch.fileName().startsWith(tmp.path()));
  ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
  scratch.close();

  CalendarApp app({true, true, name});
  ASSERT_TRUE(app.Start());
  QMenu* menu = app.PopupMenu();
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0]->text(), QStringLiteral("显示Orvik日历"));
  EXPECT_EQ(menu->defaultAction(), items[0]);
  EXPECT_EQ(items[1]->text(), QStringLiteral("日期查询/转换"));
  EXPECT_EQ(items[2]->text(), CalText(126));
  EXPECT_EQ(items[3]->text(), QStringLiteral("显示节气和节日"));
  EXPECT_TRUE(items[4]->isSeparator());
  EXPECT_EQ(items[5]->text(), QStringLiteral("退出"));

  items[1]->trigger();
  EXPECT_TRUE(app.Window()->isVisible());
  EXPECT_TRUE(Find<QFrame>(app.Window(), "Frame3")->isVisible());

  QSignalSpy finished(&app, &CalendarApp::Finished);
  items[5]->trigger();
  EXPECT_EQ(finished.size(), 1);
  EXPECT_FALSE(app.TrayVisible());
  EXPECT_FALSE(QFile::exists(ScratchFilePath()));
  EXPECT_EQ(Send("FORM_SHOW"), "no server");
}

// The menu's third entry shows the About box, whose Help button opens the help page beside the
// program; the icon's character follows the interface language.
TEST_F(CalendarAppTest, AboutAndHelp) {
  const QString helpDir = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
  const bool madeHelp = !QFileInfo::exists(HelpPagePath());
  if (madeHelp) {
    QDir().mkpath(helpDir);
    QFile page(HelpPagePath());
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  }
  CalendarApp app({true, true, name});
  ASSERT_TRUE(app.Start());
  QList<QUrl> opened;
  app.SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  app.PopupMenu()->findChild<QAction*>(QStringLiteral("M2"))->trigger();
  QMessageBox* about = app.AboutBox();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), QStringLiteral("关于Orvik日历"));
  EXPECT_TRUE(about->text().startsWith(QStringLiteral("Orvik日历 3."))) << about->text().toStdString();
  auto* help = about->findChild<QPushButton*>(QStringLiteral("cmdHelp"));
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isEnabled());
  help->click();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(HelpPagePath())});
  if (madeHelp) QDir(helpDir).removeRecursively();

  // The page the build puts beside the programs.
  if (!qEnvironmentVariableIsEmpty("ORVIK_BIN_DIR")) {
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/help/Calendar.htm")));
  }

  EXPECT_EQ(CalText(140, LunarLanguage::Simplified), QStringLiteral("历"));
  EXPECT_EQ(CalText(140, LunarLanguage::Traditional), QStringLiteral("曆"));
  EXPECT_EQ(app.Window()->windowIcon().pixmap(32).toImage(), skin::AppIcon(CalText(140)).pixmap(32).toImage());
  EXPECT_NE(skin::AppIcon(QStringLiteral("历")).pixmap(32).toImage(),
            skin::AppIcon(QStringLiteral("曆")).pixmap(32).toImage());
}

// The terms-and-festivals entry switches the page and the search, and the choice is kept.
TEST_F(CalendarAppTest, MarksToggleIsKept) {
  SaveShowMarks(true);
  {
    CalendarApp app({true, true, name});
    ASSERT_TRUE(app.Start());
    QAction* marks = app.PopupMenu()->findChild<QAction*>(QStringLiteral("MMarks"));
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->isCheckable());
    EXPECT_TRUE(marks->isChecked());
    EXPECT_TRUE(app.Window()->ShowMarks());
    marks->trigger();
    EXPECT_FALSE(app.Window()->ShowMarks());
  }
  EXPECT_FALSE(LoadShowMarks());
  CalendarApp again({true, true, name});
  ASSERT_TRUE(again.Start());
  EXPECT_FALSE(again.Window()->ShowMarks());
  EXPECT_FALSE(again.PopupMenu()->findChild<QAction*>(QStringLiteral("MMarks"))->isChecked());
  SaveShowMarks(true);
}

TEST_F(CalendarAppTest, StaleSocketIsTakenOver) {
  {
    // A socket file nobody listens on, as a killed instance leaves it.
    QLocalServer dead;
    ASSERT_TRUE(dead.listen(name));
    dead.setSocketOptions(QLocalServer::UserAccessOption);
    // Moved aside while the server closes, so closing cannot remove it.
    QFile::rename(name, name + ".old");
    dead.close();
    QFile::rename(name + ".old", name);
  }
  ASSERT_TRUE(QFile::exists(name));
  EXPECT_EQ(SendCommand(name, QStringLiteral("FORM_SHOW"), 500), SendResult::NoServer);
  CalendarApp app({true, true, name});
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(Send("FORM_SHOW"), "OK");
}

// The name lies in a folder only this user can enter, so no other account can take it first.
TEST(SingleInstanceTest, DefaultNameIsInAFolderOfThisUserAlone) {
  const QByteArray overridden = qgetenv("ORVIK_CALENDAR_SERVER");
  qunsetenv("ORVIK_CALENDAR_SERVER");
  const QString name = DefaultServerName();
  if (!overridden.isEmpty()) qputenv("ORVIK_CALENDAR_SERVER", overridden);
  EXPECT_TRUE(name.endsWith(QStringLiteral("/orvik-calendar-%1").arg(::getuid()))) << name.toStdString();
  const QFileInfo folder(QFileInfo(name).absolutePath());
  EXPECT_TRUE(folder.isDir());
  EXPECT_EQ(folder.ownerId(), ::getuid());
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(folder.permissions() & others, QFileDevice::Permissions()) << folder.filePath().toStdString();
}

// notes' options change the language while the calendar runs: the calendar follows at once,
// everywhere it shows text, without a restart (notes replaces its settings file as a whole).
TEST_F(CalendarAppTest, FollowsTheLanguageNotesIsSetTo) {
  QTemporaryDir program;
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/English.lng"),
                          QDir(program.path()).filePath(QStringLiteral("English.lng"))));
  const QString settings = QDir(program.path()).filePath(QStringLiteral("txl.ini"));
  const auto choose = [&](const QByteArray& file) {
    QSaveFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default]\nPhotoQuality=2\nLanguageFile=" + file + "\n");
    ASSERT_TRUE(f.commit());
  };
  choose("");
  UseLanguageFileOf(program.path());
  CalendarApp app({true, true, name});
  app.FollowLanguageOf(program.path());
  ASSERT_TRUE(app.Start());
  CalendarWindow* w = app.Window();
  ASSERT_EQ(w->windowTitle(), QStringLiteral("Orvik日历"));
  const auto action = [&](const char* objectName) {
    for (QAction* a : app.PopupMenu()->actions())
      if (a->objectName() == QLatin1String(objectName)) return a->text();
    return QString();
  };
  const auto label = [&](const char* objectName) { return w->findChild<QLabel*>(QLatin1String(objectName))->text(); };
  const auto titleBecomes = [&](const QString& title) {
    return QTest::qWaitFor([&] { return w->windowTitle() == title; }, 5000);
  };

  choose("English.lng");
  ASSERT_TRUE(titleBecomes(QStringLiteral("Orvik Calendar"))) << w->windowTitle().toStdString();
  EXPECT_EQ(action("M4"), QStringLiteral("Exit"));
  EXPECT_EQ(label("Label3"), QStringLiteral("Year (1910-2070):"));
  EXPECT_EQ(w->findChild<QRadioButton*>(QStringLiteral("Option1"))->text(), QStringLiteral("Lunar >> Gregorian"));
  EXPECT_EQ(w->findChild<FltBtn*>(QStringLiteral("FltBtn3"))->toolTip(), QStringLiteral("Minimise"));
  EXPECT_TRUE(label("Label1").startsWith(QStringLiteral("Today: "))) << label("Label1").toStdString();

  // Back to the built-in texts when notes goes back to them.
  choose("");
  ASSERT_TRUE(titleBecomes(QStringLiteral("Orvik日历"))) << w->windowTitle().toStdString();
  EXPECT_EQ(action("M4"), QStringLiteral("退出"));
  EXPECT_EQ(label("Label3"), CalText(109));
  app.Shutdown();
  UseLanguageFileOf(QString());
}

}  // namespace
}  // namespace calendar
