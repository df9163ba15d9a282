#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/Startup.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"
#include "notes/shell/CalendarLauncher.h"
#include "tests/notes/mainwindow/WindowFixture.h"
#include <QFileInfo>

namespace notes {
namespace {

std::vector<int> shownIds(const CommandBar& bar) {
  std::vector<int> ids;
  for (const CommandInfo& c : Commands())
    if (QAction* a = bar.action(c.id); a && a->isVisible()) ids.push_back(c.id);
  return ids;
}

class CommandBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    App().settings = Settings{};
    InitDefaultLayout();
    window = std::make_unique<MainWindow>();
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(CommandBarTest, ModeZeroShowsOnlyFileOpeningToolsAndHelp) {
  window->SetUiMode(0);
  const std::vector<int> expected = {101, 104, 105, 201, 202, 209, 501, 503, 601, 602, 603, 604};
  EXPECT_EQ(shownIds(*window->commandBar()), expected);
}

TEST_F(CommandBarTest, ModeThreeHidesTheFileMenuAndKeepsAddingCommands) {
  window->SetUiMode(3);
  const std::vector<int> expected = {102, 104, 105, 301, 304, 305, 306, 307, 308, 501,
                                     503, 601, 602, 603, 604, 701, 702, 703};
  EXPECT_EQ(shownIds(*window->commandBar()), expected);
}

TEST_F(CommandBarTest, UndoAndRedoAreShownWithABookAndDisabledWithoutSteps) {
  for (int mode = 0; mode <= 3; ++mode) {
    window->SetUiMode(mode);
    for (int id : {301, 308}) {
      EXPECT_EQ(window->commandBar()->action(id)->isVisible(), mode > 0) << "mode " << mode;
      EXPECT_FALSE(window->commandBar()->action(id)->isEnabled()) << "mode " << mode;
    }
  }
  EXPECT_EQ(window->commandBar()->action(301)->text(), QStringLiteral("撤销(&U)"));
  EXPECT_EQ(window->commandBar()->action(301)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(window->commandBar()->action(308)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
}

TEST_F(CommandBarTest, RecentFilesFollowTheirMask) {
  window->commandBar()->setRecentFiles({QStringLiteral("/a/b.Kp3")});
  window->SetUiMode(0);
  ASSERT_EQ(window->commandBar()->recentActions().size(), 1);
  EXPECT_TRUE(window->commandBar()->recentActions()[0]->isVisible());
  window->SetUiMode(1);
  EXPECT_FALSE(window->commandBar()->recentActions()[0]->isVisible());
}

TEST_F(CommandBarTest, TheFileBandHoldsItsCommandsThenTheRecentFilesWhenFirstAskedFor) {
  CommandBar* bar = window->commandBar();
  bar->setRecentFiles({QStringLiteral("/a/b.Kp3"), QStringLiteral("/c/d.Kp3")});
  window->SetUiMode(0);
  auto texts = [&] {
    QStringList t;
    for (QAction* a : bar->band(QStringLiteral("PopupBand1"))->actions())
      t << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + (a->data().toInt() == kRecentFileId ? a->property("path").toString() : QString()));
    return t;
  };
  const QStringList commands = {"New", "Open", "Close", "Save", "SaveAs", "GetOut", "GetOutIcs", "GetIn", "Print", "Exit"};
  EXPECT_EQ(texts(), commands + QStringList({"-", "RecentFiles/a/b.Kp3", "RecentFiles/c/d.Kp3"}));
  // Once filled, a new list of recent files replaces the old one in place.
  bar->setRecentFiles({QStringLiteral("/e/f.Kp3")});
  EXPECT_EQ(texts(), commands + QStringList({"-", "RecentFiles/e/f.Kp3"}));
}

TEST(ToolbarCaption, ShortensMenuTexts) {
  const struct {
    const char* menu;
    const char* toolbar;
  } cases[] = {
      {"打开(&O)...", "打开"},
      {"设置(&S)...", "设置"},
      {"Internet", "Internet"},
      {"删除(&D)       ", "删除"},
      {"添加/更换相片...", "添加/更换相片"},
      {"&Find", "Find"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToolbarCaption(QString::fromUtf8(c.menu)).toStdString(), c.toolbar) << c.menu;
}

TEST_F(CommandBarTest, ToolbarShowsShortCaptionsAndMenusTheFullOnes) {
  QAction* open = window->commandBar()->action(202);
  EXPECT_EQ(open->text(), QStringLiteral("打开(&O)..."));
  EXPECT_EQ(open->iconText(), QStringLiteral("打开"));
  EXPECT_TRUE(window->commandBar()->toolBar()->actions().contains(open));
  EXPECT_TRUE(window->commandBar()->band(QStringLiteral("PopupBand1"))->actions().contains(open));
}

TEST_F(CommandBarTest, ToolbarButtonsAreMadeWhenFirstShownAsTheyWouldHaveBeenMadeAtOnce) {
  CommandBar* bar = window->commandBar();
  QToolBar* tools = bar->toolBar();
  window->show();
  QCoreApplication::processEvents();
  // Only the commands of the start have buttons; the others are measured all the same.
  for (QAction* a : tools->actions())
    EXPECT_EQ(tools->widgetForAction(a) != nullptr, a->isVisible()) << a->objectName().toStdString();
  const int measured = bar->toolWidth(2);
  window->SetUiMode(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->toolWidth(2), measured);
  // The late buttons stand in the bar's order, look as the first ones, have their names, and the
  // photo button opens its menu at a click.
  int right = -1;
  for (QAction* a : tools->actions()) {
    auto* b = qobject_cast<QToolButton*>(tools->widgetForAction(a));
    if (!a->isVisible()) continue;
    ASSERT_NE(b, nullptr) << a->objectName().toStdString();
    EXPECT_GT(b->x(), right) << a->objectName().toStdString();
    right = b->geometry().right();
    EXPECT_EQ(b->style(), tools->style());
    EXPECT_EQ(b->font(), QApplication::font(b));
    EXPECT_FALSE(b->accessibleName().isEmpty()) << a->objectName().toStdString();
  }
  auto* photo = qobject_cast<QToolButton*>(tools->widgetForAction(bar->action(307)));
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->popupMode(), QToolButton::InstantPopup);
  // Back at the start the buttons stay, hidden.
  window->SetUiMode(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tools->widgetForAction(bar->action(204))->isVisible());
  EXPECT_EQ(bar->toolWidth(2), measured);
}

TEST_F(CommandBarTest, TheBarKeepsTheCaptionColourWithoutABackgroundPictureAndWhenItGoes) {
  App().settings.GeneralText = IniColourText(0x0000FF);  // red
  window->ApplyColours();                                // no picture named
  QToolBar* tools = window->commandBar()->toolBar();
  EXPECT_EQ(tools->palette().color(QPalette::WindowText), QColor(Qt::red));
  QPixmap picture(8, 8);
  picture.fill(Qt::blue);
  window->commandBar()->setBackground(picture);
  EXPECT_FALSE(tools->palette().brush(QPalette::Window).texture().isNull());
  window->commandBar()->setBackground(QPixmap());
  const QPalette after = tools->palette();
  EXPECT_EQ(after.color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(after.color(QPalette::ButtonText), QColor(Qt::red));
  EXPECT_FALSE(after.isBrushSet(QPalette::Active, QPalette::Window));
  EXPECT_TRUE(after.brush(QPalette::Window).texture().isNull());
  EXPECT_FALSE(tools->autoFillBackground());
}

TEST(ShownInMode, ReadsTheDigitOfTheMode) {
  EXPECT_TRUE(ShownInMode("2111", 0));
  EXPECT_FALSE(ShownInMode("2111", 1));
  EXPECT_TRUE(ShownInMode("1112", 3));
  EXPECT_FALSE(ShownInMode("1112", 4));
}

}  // namespace
}  // namespace notes

namespace notes::test {
namespace {

class Commands : public WindowFixture {};

TEST_F(Commands, CalendarMissingBesideTheProgramIsReported) {
  // The program folder of the fixture holds no calendar.
  host.answerMessage(1, 12033);
  window->Dispatch(503);
  ASSERT_EQ(host.asked().size(), 1u);
  EXPECT_EQ(host.asked()[0].arg, CalendarExecutableName());
}

TEST_F(Commands, InternetCommandPrefixesABareHostAndFollowsThePattern) {
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  window->setFieldText(21, QStringLiteral("example.org"));
  window->SetUiMode(2);
  EXPECT_TRUE(window->commandBar()->action(504)->isEnabled());
  window->Dispatch(504);
  EXPECT_EQ(window->fieldText(21), QStringLiteral("http://example.org"));
  EXPECT_EQ(App().EditState & 1, 1);  // the prefix is a change of the record
  window->setFieldText(21, QStringLiteral("no address"));
  window->setFieldText(20, QStringLiteral("someone"));
  window->SetUiMode(2);
  EXPECT_FALSE(window->commandBar()->action(504)->isEnabled());
  EXPECT_FALSE(window->commandBar()->action(505)->isEnabled());
}

TEST_F(Commands, SavePhotoAddsTheBitmapExtension) {
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  window->setPhoto(picture);
  for (const auto& [chosen, written] : {std::pair{QStringLiteral("pic"), QStringLiteral("pic.bmp")},
                                        std::pair{QStringLiteral("pic2.BMP"), QStringLiteral("pic2.BMP")}}) {
    host.answerFile(path(chosen)).answerMessage(1, 12008);
    window->Dispatch(703);
    EXPECT_TRUE(QFileInfo::exists(path(written))) << written.toStdString();
    EXPECT_EQ(host.asked().back().arg, path(written));
  }
}

TEST_F(Commands, OptionsAreShownModallyAndCancelChangesNothing) {
  host.answerDialog(QStringLiteral("fOption"), [](QDialog& d) {
    d.reject();
    return d.result();
  });
  window->Dispatch(501);
  EXPECT_TRUE(host.allAnswered());
}

TEST_F(Commands, CancelledSearchBatchModifyExportAndImportLeaveTheListAlone) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  for (const auto& [id, dialog] : {std::pair{401, "fSearch"}, std::pair{402, "fSearch"}, std::pair{206, "fSearch"},
                                   std::pair{207, "SelDataFormat"}}) {
    host.answerDialog(QString::fromLatin1(dialog), [](QDialog& d) {
      d.reject();
      return d.result();
    });
    window->Dispatch(id);
  }
  EXPECT_EQ(window->recordSource(), QStringLiteral("txl"));
  EXPECT_EQ(window->listModel()->count(), 2);
  EXPECT_FALSE(App().FileDirty);
}

TEST_F(Commands, DeletingThePhotoDuringAnAdditionKeepsItAnAddition) {
  newBookWith({});
  window->AddRecord();
  window->DelPhoto();
  EXPECT_EQ(App().EditState, 3);
}

}  // namespace
}  // namespace notes::test
