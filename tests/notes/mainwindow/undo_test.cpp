// Undo and redo through the window: the Edit menu names the step, the list shows the result,
// the book is marked changed.

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>

#include "notes/history/History.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/store/DataFile.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class UndoWindowTest : public WindowFixture {
 protected:
  QStringList listTexts() {
    QStringList out;
    for (int i = 0; i < window->listModel()->count(); ++i) out << window->listModel()->entry(i).text;
    return out;
  }
  QString caption(int id) { return window->commandBar()->action(id)->text(); }
  bool enabled(int id) { return window->commandBar()->action(id)->isEnabled(); }
};

TEST_F(UndoWindowTest, DeleteOfSeveralAndStoreUndoAndRedo) {
  newBookWith({{QStringLiteral("甲"), {}}, {QStringLiteral("乙"), {}}, {QStringLiteral("丙"), {}},
               {QStringLiteral("丁"), {}}, {QStringLiteral("戊"), {}}});
  const QStringList all = listTexts();

  // A stored change of one record.
  select(1);
  window->setFieldText(6, QStringLiteral("YM"));
  window->markChanged(6);
  window->Dispatch(305);
  EXPECT_EQ(caption(301), QStringLiteral("撤销修改记录“乙”"));

  // A delete of three.
  QItemSelectionModel* sel = window->list()->selectionModel();
  sel->clearSelection();
  for (int row : {0, 2, 4}) sel->select(window->list()->model()->index(row, 0), QItemSelectionModel::Select);
  window->Dispatch(302);
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("乙"), QStringLiteral("丁")}));
  EXPECT_EQ(caption(301), QStringLiteral("撤销删除 3 条记录"));
  EXPECT_TRUE(enabled(301));
  EXPECT_FALSE(enabled(308));

  App().FileDirty = false;
  window->Dispatch(301);
  EXPECT_EQ(listTexts(), all);
  EXPECT_TRUE(App().FileDirty);
  EXPECT_EQ(caption(308), QStringLiteral("重做删除 3 条记录"));
  EXPECT_EQ(caption(301), QStringLiteral("撤销修改记录“乙”"));

  // The store undone: the one record is shown as it was.
  window->Dispatch(301);
  EXPECT_EQ(window->uiMode(), 2);
  EXPECT_EQ(App().CurrentRecordId, window->listModel()->entry(1).id);
  EXPECT_EQ(window->fieldText(6), QString());
  window->Dispatch(308);
  EXPECT_EQ(window->fieldText(6), QStringLiteral("YM"));
  window->Dispatch(308);
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("乙"), QStringLiteral("丁")}));
  EXPECT_FALSE(enabled(308));

  // Ctrl+Z on the list does the same as the menu.
  window->list()->setFocus();
  window->commandBar()->action(301)->trigger();
  EXPECT_EQ(listTexts(), all);
}

TEST_F(UndoWindowTest, AValueListStepBringsThePickListBack) {
  newBookWith({{QStringLiteral("甲"), {}}});
  auto* group = window->findChild<QComboBox*>(QStringLiteral("CTxt2"));
  const int before = group->count();
  {
    notes::UndoStep step(*window->database(), steps::ValueList());
    ASSERT_TRUE(SaveValueList(*window->database(), 2, QStringLiteral("家人|同事|朋友")).ok());
  }
  window->Dispatch(301);
  EXPECT_EQ(group->count(), before);
  window->Dispatch(308);
  EXPECT_EQ(group->count(), 5);  // the empty entry, three items, the editor's entry
}

TEST_F(UndoWindowTest, ClosingTheBookEndsItsHistory) {
  newBookWith({{QStringLiteral("甲"), {}}});
  select(0);
  window->Dispatch(302);
  ASSERT_NE(window->history(), nullptr);
  EXPECT_TRUE(window->history()->canUndo());
  window->CloseDataFile(false);
  EXPECT_EQ(window->history(), nullptr);
  window->SetUiMode(0);
  EXPECT_FALSE(window->commandBar()->action(301)->isVisible());
}

TEST_F(UndoWindowTest, AnOpenedBookStartsItsHistoryAtItsFirstChange) {
  newBookWith({{QStringLiteral("甲"), {}}, {QStringLiteral("乙"), {}}});
  const QString file = path(QStringLiteral("book.Kp3"));
  ASSERT_EQ(window->SaveDataFile(file), 0);
  ASSERT_TRUE(window->CloseDataFile(false));
  window->OpenFile(file);
  ASSERT_NE(window->history(), nullptr);
  EXPECT_TRUE(window->history()->scratchFile().isEmpty());  // opened and listed: nothing made yet
  EXPECT_FALSE(enabled(301));

  select(1);
  window->setFieldText(6, QStringLiteral("YM"));
  window->markChanged(6);
  window->Dispatch(305);
  EXPECT_FALSE(window->history()->scratchFile().isEmpty());
  EXPECT_EQ(caption(301), QStringLiteral("撤销修改记录“乙”"));
  window->Dispatch(301);
  Statement st = window->database()->prepare(QStringLiteral("SELECT count(*) FROM txl WHERE F06 = 'YM'"));
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.integer(0), 0);
}

}  // namespace
}  // namespace notes::test
