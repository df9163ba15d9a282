#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include "notes/dialogs/MessageBox.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/RecordListModel.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class Records : public WindowFixture {
 protected:
  QStringList listTexts() const {
    QStringList texts;
    for (int i = 0; i < window->listModel()->count(); ++i) texts << window->listModel()->entry(i).text;
    return texts;
  }
  QString stored(int id, int field) {
    Statement st = window->database()->prepare(
        QStringLiteral("select [F%1] from [txl] where [F00]=?").arg(field, 2, 10, QLatin1Char('0')));
    st.bindInt(1, id);
    return st.step() == Statement::Step::Row ? st.text(0) : QStringLiteral("<none>");
  }
  void type(int field, const QString& text) { window->setFieldText(field, text); }
};

TEST_F(Records, ListShowsNameAndNicknameInBrackets) {
  newBookWith({{QStringLiteral("王小明"), QStringLiteral("明")}, {QStringLiteral("Li Lei"), QString()}, {QString(), QString()}});
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("王小明[明]"), QStringLiteral("Li Lei"), QString()}));
}

TEST_F(Records, DuplicateIsRefusedAlsoWhenTheExistingOneIsOutsideTheList) {
  newBookWith({{QStringLiteral("Wang"), QStringLiteral("Ming")}, {QStringLiteral("Zhao"), QString()}});
  window->AddRecord();
  type(3, QStringLiteral("WANG"));
  type(1, QStringLiteral("ming"));
  host.answerMessage(1, 12020);
  window->UpdateRecord();
  EXPECT_EQ(window->uiMode(), 3);  // still adding: the user corrects it

  // Narrow the list so that Wang[Ming] is not shown: the rest of the book still counts.
  window->CancelAdd();
  window->findChild<QLineEdit*>(QStringLiteral("FstFind"))->setText(QStringLiteral("zh"));
  window->FastFind();
  ASSERT_EQ(listTexts(), QStringList{QStringLiteral("Zhao")});
  window->AddRecord();
  type(3, QStringLiteral("WANG"));
  type(1, QStringLiteral("ming"));
  host.answerMessage(1, 12020);
  window->UpdateRecord();
  EXPECT_EQ(window->uiMode(), 3);

  // The same for a change of the shown record.
  window->CancelAdd();
  select(0);
  const int zhao = App().CurrentRecordId;
  type(3, QStringLiteral("wang"));
  type(1, QStringLiteral("Ming"));
  host.answerMessage(1, 12019);
  window->UpdateRecord();
  EXPECT_EQ(window->fieldText(3), QStringLiteral("Zhao"));
  EXPECT_EQ(stored(zhao, 3), QStringLiteral("Zhao"));
  Statement st = window->database()->prepare(QStringLiteral("select count(*) from [txl] where [F03] like 'wang'"));
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.integer(0), 1);
}

TEST_F(Records, ChangedRecordKeepsItsOwnNameAndRefusesAnotherOnesName) {
  newBookWith({{QStringLiteral("Wang"), QString()}, {QStringLiteral("Zhao"), QString()}});
  select(0);
  const int wang = App().CurrentRecordId;
  type(7, QStringLiteral("Orvik"));
  window->UpdateRecord();  // an unchanged name is not a duplicate of itself
  EXPECT_EQ(stored(wang, 7), QStringLiteral("Orvik"));

  select(1);
  const int zhao = App().CurrentRecordId;
  type(3, QStringLiteral("wang"));
  host.answerMessage(1, 12019);
  window->UpdateRecord();
  EXPECT_EQ(window->fieldText(3), QStringLiteral("Zhao"));  // the stored name comes back
  EXPECT_EQ(stored(zhao, 3), QStringLiteral("Zhao"));
}

TEST_F(Records, StoredTextsAreTrimmedAndCutByLegacyBytes) {
  newBookWith({});
  window->AddRecord();
  type(3, QStringLiteral("  Wang  "));
  type(2, QString(30, QChar(0x7ec4)));  // 30 Chinese characters into a 20-byte field
  window->UpdateRecord();
  ASSERT_EQ(window->listModel()->count(), 1);
  const int id = window->listModel()->entry(0).id;
  EXPECT_EQ(stored(id, 3), QStringLiteral("Wang"));
  EXPECT_EQ(stored(id, 2), QString(10, QChar(0x7ec4)));
}

TEST_F(Records, EmptyNameIsStoredAsStars) {
  newBookWith({});
  window->AddRecord();
  type(7, QStringLiteral("somewhere"));
  window->UpdateRecord();
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("***")});
}

TEST_F(Records, SelectingAnotherEntryStoresPendingChangesFirst) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  select(0);
  const int a = App().CurrentRecordId;
  type(9, QStringLiteral("manager"));
  select(1);
  EXPECT_EQ(stored(a, 9), QStringLiteral("manager"));
  EXPECT_EQ(window->fieldText(3), QStringLiteral("B"));
  EXPECT_EQ(App().EditState, 0);
}

TEST_F(Records, ChangingTheNameDisablesTheListUntilUpdate) {
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  type(5, QStringLiteral("1975"));
  EXPECT_TRUE(window->list()->isEnabled());
  type(3, QStringLiteral("A2"));
  EXPECT_FALSE(window->list()->isEnabled());
  window->UpdateRecord();
  EXPECT_TRUE(window->list()->isEnabled());
}

TEST_F(Records, DeletingThreeSelectedEntriesRemovesExactlyThose) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}, {QStringLiteral("C"), QString()},
               {QStringLiteral("D"), QString()}, {QStringLiteral("E"), QString()}});
  QListView* list = window->list();
  select(0);
  for (int row : {0, 2, 4})
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
  window->DeleteRecords();
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
  EXPECT_EQ(App().CurrentRecordId, -1);
  EXPECT_EQ(window->uiMode(), 1);
}

TEST_F(Records, AddingDisablesUpdateUntilSomethingIsTyped) {
  newBookWith({});
  window->AddRecord();
  EXPECT_EQ(App().EditState, 2);
  EXPECT_FALSE(window->commandBar()->action(305)->isEnabled());
  EXPECT_FALSE(window->commandBar()->action(306)->isEnabled());
  type(3, QStringLiteral("x"));
  EXPECT_EQ(App().EditState, 3);
  window->Tick();
  EXPECT_TRUE(window->commandBar()->action(305)->isEnabled());
  EXPECT_TRUE(window->commandBar()->action(306)->isEnabled());
}

TEST_F(Records, DefaultsCountAsAChange) {
  App().layout.FieldDefaults[9] = QStringLiteral("staff");
  newBookWith({});
  App().layout.FieldDefaults[9] = QStringLiteral("staff");
  window->AddRecord();
  EXPECT_EQ(App().EditState, 3);
  EXPECT_EQ(window->fieldText(9), QStringLiteral("staff"));
}

TEST_F(Records, AddingAfterARenameTestsAgainstTheStoredName) {
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  type(3, QStringLiteral("X"));
  window->AddRecord();
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("X")});
  type(3, QStringLiteral("x"));
  host.answerMessage(kResultOk, 12020);
  window->UpdateRecord();
  EXPECT_EQ(window->uiMode(), 3);
}

TEST_F(Records, ContinueAddingStoresAndStartsAnother) {
  newBookWith({});
  window->AddRecord();
  type(3, QStringLiteral("first"));
  window->ContinueAdding();
  EXPECT_EQ(window->uiMode(), 3);
  EXPECT_EQ(App().EditState, 2);
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("first")});
}

TEST_F(Records, BrowsingWithoutChangesNeverMarksTheFileDirty) {
  newBookWith({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QString()}});
  for (int row : {0, 1, 0}) {
    select(row);
    window->Tick();
  }
  EXPECT_FALSE(App().FileDirty);
  type(12, QStringLiteral("street"));
  window->UpdateRecord();  // the store itself marks the book changed, no tick needed
  EXPECT_TRUE(App().FileDirty);
}

TEST_F(Records, FastFindExamplesNarrowTheList) {
  newBookWith({{QStringLiteral("wang li"), QString()}, {QStringLiteral("Wanda"), QString()}, {QStringLiteral("li"), QString()}});
  auto* box = window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  auto* st1 = window->findChild<QLabel*>(QStringLiteral("St1"));
  const QStringList all{QStringLiteral("wang li"), QStringLiteral("Wanda"), QStringLiteral("li")};
  const struct {
    const char* typed;
    QStringList expected;
    int st1;
  } cases[] = {
      {"wang", {QStringLiteral("wang li")}, 11063},
      {"wan", {QStringLiteral("wang li"), QStringLiteral("Wanda")}, 11063},
      {"*li", {QStringLiteral("wang li"), QStringLiteral("li")}, 11063},
      {"wang?li", {QStringLiteral("wang li")}, 11063},
      {"o'neil", {}, 11063},
      // Emptying the box shows the whole book, and St1 says so as after opening it.
      {"", all, 11062},
      {"*", all, 11063},
  };
  for (const auto& c : cases) {
    box->setText(QString::fromUtf8(c.typed));
    window->FastFind();
    EXPECT_EQ(listTexts(), c.expected) << c.typed;
    EXPECT_EQ(st1->text(), GetText(c.st1)) << c.typed;
  }
}

TEST_F(Records, NoMatchShowsTheNoRecordsText) {
  newBookWith({{QStringLiteral("A"), QString()}});
  window->findChild<QLineEdit*>(QStringLiteral("FstFind"))->setText(QStringLiteral("zzz"));
  window->FastFind();
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("St2"))->text(), GetText(11065));
}

TEST_F(Records, FastFindStoresAChangeOfTheShownRecordFirst) {
  newBookWith({{QStringLiteral("Wang"), QString()}, {QStringLiteral("Li"), QString()}});
  auto* box = window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  select(0);
  const int id = App().CurrentRecordId;
  type(12, QStringLiteral("street"));
  box->setText(QStringLiteral("li"));
  window->FastFind();
  EXPECT_EQ(stored(id, 12), QStringLiteral("street"));
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("Li")});

  // A store that is refused keeps the record on screen and the list as it was.
  box->clear();
  window->FastFind();
  select(1);
  type(3, QStringLiteral("wang"));
  host.answerMessage(kResultOk, 12019);
  box->setText(QStringLiteral("zz"));
  window->FastFind();
  EXPECT_EQ(window->uiMode(), 2);
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Wang"), QStringLiteral("Li")}));
}

// The focus coming back to a list without a current entry (after a search, a batch change, a
// dialog) shows no record nobody chose; a click on an entry still shows it.
TEST_F(Records, TheListTakingTheFocusShowsNoRecordUnchosen) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* box = window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  box->setFocus();
  window->list()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(window->uiMode(), 1);
  EXPECT_EQ(App().CurrentRecordId, -1);

  box->setFocus();
  QListView* list = window->list();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  EXPECT_EQ(window->uiMode(), 2);
  EXPECT_EQ(window->fieldText(3), QStringLiteral("A"));
  QTest::keyClick(list, Qt::Key_Down);  // the keys still move through the entries
  EXPECT_EQ(window->fieldText(3), QStringLiteral("B"));
}

TEST_F(Records, TabLeavesTheFastFindBox) {
  newBookWith({{QStringLiteral("Wang"), QString()}});
  window->show();
  QApplication::setActiveWindow(window.get());
  auto* box = window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  box->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), box);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), box);
  EXPECT_EQ(box->text(), QString());
}

TEST_F(Records, TypedBlankInFastFindBecomesAWildcard) {
  newBookWith({});
  auto* box = window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("a b'c"));
  EXPECT_EQ(box->text(), QStringLiteral("a?bc"));
  // Delete removes the character after the cursor, as in any box, also with the text "\x7f"
  // that X11 gives the key.
  box->setCursorPosition(0);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
  QApplication::sendEvent(box, &del);
  EXPECT_EQ(box->text(), QStringLiteral("?bc"));
}

}  // namespace
}  // namespace notes::test
