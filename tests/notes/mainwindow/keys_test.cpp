// The keyboard alone: keys that destroy nothing by accident, and Tab through the whole panel.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "notes/dialogs/MessageBox.h"
#include "notes/mainwindow/CommandBar.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class Keys : public WindowFixture {
 protected:
  void showActive() {
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QWidget* named(const QString& name) const { return window->findChild<QWidget*>(name); }
  QStringList listTexts() const {
    QStringList texts;
    for (int i = 0; i < window->listModel()->count(); ++i) texts << window->listModel()->entry(i).text;
    return texts;
  }
};

TEST_F(Keys, CtrlDelInATextBoxDeletesTextNotRecords) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  showActive();
  select(0);
  auto* box = static_cast<QLineEdit*>(named(QStringLiteral("Txt7")));
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("Orvik Trading"));
  box->setCursorPosition(5);
  for (auto mods : {Qt::ControlModifier, Qt::ShiftModifier}) QTest::keyClick(box, Qt::Key_Delete, mods);
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_LT(box->text().size(), 13);  // the box deleted text instead
  // The memo box and a pick list do not delete records either.
  for (const char* name : {"Txt22", "CTxt2"}) {
    named(QString::fromLatin1(name))->setFocus();
    QTest::keyClick(named(QString::fromLatin1(name)), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(named(QString::fromLatin1(name)), Qt::Key_Delete, Qt::ControlModifier);
  }
  EXPECT_EQ(window->listModel()->count(), 2);
}

TEST_F(Keys, ShiftDelOnTheListDeletesExactlyTheHighlightedEntries) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}, {QStringLiteral("C"), QString()},
               {QStringLiteral("D"), QString()}});
  showActive();
  select(0);  // A is shown
  QListView* list = window->list();
  list->setFocus();
  // Highlight B and D only, A no longer.
  QItemSelectionModel* sel = list->selectionModel();
  sel->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  sel->select(list->model()->index(3, 0), QItemSelectionModel::Select);
  QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
  EXPECT_TRUE(App().FileDirty);
}

TEST_F(Keys, TabWalksThePanelInItsVisualOrderAndLeavesTheMemo) {
  newBookWith({{QStringLiteral("A"), QString()}});
  window->ComboAdd(2, QStringLiteral("家人|朋友"));
  showActive();
  window->AddRecord();
  ASSERT_EQ(QApplication::focusWidget(), named(QStringLiteral("Txt1")));  // after Add: the first field
  QStringList walked;
  for (int n = 0; n < 22; ++n) {
    walked << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QStringList expected{QStringLiteral("Txt1"), QStringLiteral("CTxt2"), QStringLiteral("Txt3"), QStringLiteral("CTxt4")};
  for (int i = 5; i <= 22; ++i) expected << QStringLiteral("Txt%1").arg(i);
  EXPECT_EQ(walked, expected);
  EXPECT_NE(QApplication::focusWidget(), named(QStringLiteral("Txt22")));  // Tab left the memo
  auto* memo = static_cast<QPlainTextEdit*>(named(QStringLiteral("Txt22")));
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("a"));
  QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClicks(memo, QStringLiteral("b"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\tb"));
  EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST_F(Keys, AddWorksFromTheListAndFromTheFastFindBox) {
  newBookWith({{QStringLiteral("A"), QString()}});
  showActive();
  window->list()->setFocus();
  QTest::keyClick(window->list(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(window->uiMode(), 3);
  EXPECT_EQ(QApplication::focusWidget(), named(QStringLiteral("Txt1")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // In a text box Ctrl+Ins is Copy; Ctrl+Shift+N adds from there.
  QWidget* find = named(QStringLiteral("FstFind"));
  find->setFocus();
  QTest::keyClick(find, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->uiMode(), 3);
  EXPECT_EQ(QApplication::focusWidget(), named(QStringLiteral("Txt1")));
}

// After Update the focus is back in the fast-find box: Ctrl+Z there undoes the book's last
// step, unless the box has typing of its own to take back.
TEST_F(Keys, UndoAndRedoReachTheBookFromTheFastFindBox) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  showActive();
  select(0);
  window->Dispatch(302);
  ASSERT_EQ(listTexts(), QStringList{QStringLiteral("B")});
  auto* find = static_cast<QLineEdit*>(named(QStringLiteral("FstFind")));
  find->setFocus();
  QTest::keyClick(find, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  QTest::keyClick(find, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("B")});
  // Typing in the box is taken back by the box first; the book is left as it is.
  QTest::keyClicks(find, QStringLiteral("x"));
  QTest::keyClick(find, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(find->text(), QString());
  EXPECT_FALSE(window->commandBar()->action(308)->isEnabled());  // nothing of the book was undone
}

TEST_F(Keys, AMenuOnlyCommandAnswersItsKeyBeforeItsMenuWasEverOpened) {
  newBookWith({{QStringLiteral("A"), QString()}});
  showActive();
  // Save As is on no toolbar; its menu has not been opened, so it holds nothing yet.
  QMenu* file = window->commandBar()->menuBar()->actions().value(0)->menu();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->actions().isEmpty());
  QSignalSpy saveAs(window->commandBar()->action(205), &QAction::triggered);
  host.answerFile(std::nullopt);
  window->list()->setFocus();
  QTest::keyClick(window->list(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(saveAs.count(), 1);
  EXPECT_EQ(host.asked().size(), 1u);
}

TEST_F(Keys, EscWhileAddingDiscardsOnlyAnUntouchedRecordUnasked) {
  newBookWith({{QStringLiteral("A"), QString()}});
  showActive();
  window->AddRecord();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(window->uiMode(), 1);  // nothing typed: gone without a question

  window->AddRecord();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Li"));
  host.answerMessage(kResultNo, 12502);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(window->uiMode(), 3);
  EXPECT_EQ(window->fieldText(1), QStringLiteral("Li"));
  host.answerMessage(kResultYes, 12502);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(window->uiMode(), 1);
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("A")});
}

}  // namespace
}  // namespace notes::test
