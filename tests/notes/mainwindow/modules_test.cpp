// Sync and printing when their module cannot be had (missing beside the program): the user is
// told which part and why, in the interface language, and the window and the book stay as they
// were. The window tests run from the tests folder, where no module lies.

#include <QFileInfo>

#include "notes/dialogs/MessageBox.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/modules/Modules.h"
#include "notes/printing/PrintFeature.h"
#include "notes/sync/ui/SyncFeature.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class MissingModules : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ProvidePrint(nullptr);
    ProvideSync(nullptr);
  }
  void TearDown() override {
    ProvidePrint(&LinkedPrintFeature());
    ProvideSync(&sync::LinkedSyncFeature());
    WindowFixture::TearDown();
  }
};

TEST_F(MissingModules, EachCommandSaysWhichPartIsMissingAndChangesNothing) {
  ASSERT_FALSE(QFileInfo::exists(PrintModulePath()));
  ASSERT_FALSE(QFileInfo::exists(SyncModulePath()));
  newBookWith({{QStringLiteral("A"), QString()}});
  App().FileDirty = false;
  const struct {
    int command;
    int textId;
    QString module;
  } cases[] = {
      {208, 12622, PrintModulePath()},
      {kSyncCommand, 12623, SyncModulePath()},
      {kSyncAccountCommand, 12623, SyncModulePath()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    host.answerMessage(kResultOk, c.textId);
    window->Dispatch(c.command);
    ASSERT_FALSE(host.asked().empty());
    const Asked& told = host.asked().back();
    EXPECT_EQ(told.arg, c.module);
    EXPECT_TRUE(told.prompt.contains(c.module));
    EXPECT_TRUE(told.prompt.contains(GetText(12624))) << told.prompt.toStdString();
    EXPECT_EQ(told.style & 0xF0, kIconError);
  }
  EXPECT_TRUE(host.allAnswered());
  EXPECT_FALSE(App().FileDirty);
  EXPECT_EQ(window->listModel()->count(), 1);
  EXPECT_NE(window->database(), nullptr);
}

}  // namespace
}  // namespace notes::test
