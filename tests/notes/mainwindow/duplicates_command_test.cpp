// The Tools menu's find-duplicates command: a merge shows in the list at once and the undo
// takes it back in one step.

#include <QAction>
#include <QTreeWidget>

#include "notes/duplicates/DuplicatesWindow.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/AppState.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class DuplicatesCommand : public WindowFixture {
 protected:
  QStringList listTexts() const {
    QStringList texts;
    for (int i = 0; i < window->listModel()->count(); ++i) texts << window->listModel()->entry(i).text;
    return texts;
  }
};

TEST_F(DuplicatesCommand, MergeFromTheToolsMenuIsOneUndoStep) {
  newBookWith({{u"张伟"_qs, {}}, {u"王芳"_qs, {}}, {u"張偉"_qs, u"老张"_qs}});
  QAction* command = window->commandBar()->action(kFindDuplicatesId);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->text(), GetText(11720));
  EXPECT_TRUE(command->isVisible());
  host.answerDialog(u"fDuplicates"_qs, [this](QDialog& d) {
    auto& window = static_cast<FDuplicates&>(d);
    EXPECT_EQ(window.groups().size(), 1u);
    host.answerDialog(u"fMerge"_qs, [](QDialog&) { return int(QDialog::Accepted); });
    window.mergeChosen();
    EXPECT_TRUE(window.groups().empty());
    return int(QDialog::Accepted);
  });
  window->Dispatch(kFindDuplicatesId);
  EXPECT_EQ(listTexts(), (QStringList{u"张伟[老张]"_qs, u"王芳"_qs}));
  EXPECT_TRUE(App().FileDirty);
  window->Dispatch(301);  // undo
  EXPECT_EQ(listTexts(), (QStringList{u"张伟"_qs, u"王芳"_qs, u"張偉[老张]"_qs}));
}

}  // namespace
}  // namespace notes::test
