#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include "notes/mainwindow/StatusStrip.h"
#include "notes/shell/Settings.h"
#include "notes/store/DataFile.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class Panel : public WindowFixture {
 protected:
  template <typename T>
  T* child(const QString& name) {
    return window->findChild<T*>(name);
  }
};

TEST_F(Panel, PickListsHoldAnEmptyEntryTheValuesAndTheEditorEntry) {
  window->ComboAdd(2, QStringLiteral("家人|朋友"));
  auto* c2 = child<QComboBox>(QStringLiteral("CTxt2"));
  ASSERT_EQ(c2->count(), 4);
  EXPECT_EQ(c2->itemText(0), QString());
  EXPECT_EQ(c2->itemText(2), QStringLiteral("朋友"));
  EXPECT_EQ(c2->itemText(3), GetText(11101));
  window->ComboAdd(4, QStringLiteral("  "));
  auto* c4 = child<QComboBox>(QStringLiteral("CTxt4"));
  ASSERT_EQ(c4->count(), 1);
  EXPECT_EQ(c4->itemText(0), GetText(11101));
}

TEST_F(Panel, ChoosingFromAPickListSetsTheFieldAndTypingDoesNothing) {
  newBookWith({{QStringLiteral("A"), QString()}});
  window->ComboAdd(2, QStringLiteral("家人|朋友"));
  select(0);
  window->show();
  auto* c2 = child<QComboBox>(QStringLiteral("CTxt2"));
  c2->setFocus();
  QTest::keyClicks(c2, QStringLiteral("xyz"));
  EXPECT_EQ(window->fieldText(2), QString());
  EXPECT_EQ(App().EditState, 0);
  QTest::keyClick(c2, Qt::Key_Down);  // arrows move through the entries
  EXPECT_GE(c2->currentIndex(), 0);
  emit c2->activated(2);
  EXPECT_EQ(window->fieldText(2), QStringLiteral("朋友"));
  EXPECT_EQ(App().EditState, 1);
  emit c2->activated(0);  // the empty first entry empties the field
  EXPECT_EQ(window->fieldText(2), QString());
}

TEST_F(Panel, TheLastPickListEntryOpensTheValueListEditor) {
  newBookWith({{QStringLiteral("A"), QString()}});
  window->ComboAdd(2, QStringLiteral("家人|朋友"));
  select(0);
  auto* c2 = child<QComboBox>(QStringLiteral("CTxt2"));
  QStringList shown;
  host.answerDialog(QStringLiteral("ComboEdit"), [&shown](QDialog& d) {
    for (QListWidget* l : d.findChildren<QListWidget*>())
      for (int i = 0; i < l->count(); ++i) shown << l->item(i)->text();
    d.reject();
    return d.result();
  });
  emit c2->activated(c2->count() - 1);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("家人"), QStringLiteral("朋友")}));
  EXPECT_EQ(c2->currentIndex(), -1);
  EXPECT_EQ(App().EditState, 0);
}

TEST_F(Panel, APendingChangeIsStoredBeforeTheValueListEditorOpens) {
  newBookWith({{QStringLiteral("A"), QString()}});
  window->ComboAdd(2, QStringLiteral("家人|朋友"));
  select(0);
  const int id = App().CurrentRecordId;
  window->setFieldText(9, QStringLiteral("manager"));  // a change not stored yet
  auto* c2 = child<QComboBox>(QStringLiteral("CTxt2"));
  host.answerDialog(QStringLiteral("ComboEdit"), [](QDialog& d) {
    d.reject();
    return d.result();
  });
  emit c2->activated(c2->count() - 1);
  Statement st = window->database()->prepare(QStringLiteral("select [F09] from [txl] where [F00]=?"));
  st.bindInt(1, id);
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.text(0), QStringLiteral("manager"));
  EXPECT_EQ(App().EditState, 0);
  EXPECT_TRUE(App().FileDirty);
}

TEST_F(Panel, FocusColoursTheLabelAndTheBoxAndLeavingNormalises) {
  App().settings.FocusLabel = QStringLiteral("&HFF0000");  // blue
  App().settings.FocusText = QStringLiteral("&H0000FF");   // red
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  window->show();
  window->activateWindow();
  auto* box = qobject_cast<QLineEdit*>(window->fieldBox(10));
  auto* label = child<QLabel>(QStringLiteral("LL10"));
  box->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 0, 0));
  box->setText(QStringLiteral("12 34 56"));
  QTest::keyClick(box, Qt::Key_Return);  // Enter goes on to the next box
  QApplication::processEvents();
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(box->text(), QStringLiteral("123456"));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(Panel, FillingThePanelIsNotAnEdit) {
  newBookWith({{QStringLiteral("A"), QStringLiteral("a")}});
  select(0);
  EXPECT_EQ(App().EditState, 0);
  EXPECT_EQ(window->fieldText(3), QStringLiteral("A"));
  EXPECT_EQ(window->uiMode(), 2);
  EXPECT_EQ(child<QLabel>(QStringLiteral("St2"))->text(), QStringLiteral("A[a]"));
}

TEST_F(Panel, EachOpenedBookShowsItsOwnPickLists) {
  const auto items = [this](const char* name) {
    QStringList shown;
    auto* combo = child<QComboBox>(QString::fromLatin1(name));
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    EXPECT_EQ(combo->currentIndex(), -1);
    return shown;
  };
  const QString editor = GetText(11101);
  const auto saveBook = [this](const QString& name, const QString& lists2, const QString& lists4) {
    window->NewBook();
    ASSERT_NE(window->database(), nullptr);
    ASSERT_TRUE(SaveValueList(*window->database(), 2, lists2).ok());
    ASSERT_TRUE(SaveValueList(*window->database(), 4, lists4).ok());
    ASSERT_EQ(window->SaveDataFile(path(name)), 0);
    ASSERT_TRUE(window->CloseDataFile(false));
  };
  saveBook(QStringLiteral("a.Kp3"), QStringLiteral("家人|朋友"), QStringLiteral("北京"));
  saveBook(QStringLiteral("b.Kp3"), QStringLiteral("家人|同事"), QString());
  saveBook(QStringLiteral("c.Kp3"), QString(), QString());
  struct Case {
    const char* book;
    QStringList lists2, lists4;
  };
  const Case cases[] = {
      {"a.Kp3", {QString(), QStringLiteral("家人"), QStringLiteral("朋友"), editor}, {QString(), QStringLiteral("北京"), editor}},
      {"b.Kp3", {QString(), QStringLiteral("家人"), QStringLiteral("同事"), editor}, {editor}},
      {"b.Kp3", {QString(), QStringLiteral("家人"), QStringLiteral("同事"), editor}, {editor}},  // the same again
      {"c.Kp3", {editor}, {editor}},
      {"a.Kp3", {QString(), QStringLiteral("家人"), QStringLiteral("朋友"), editor}, {QString(), QStringLiteral("北京"), editor}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    window->OpenFile(path(QString::fromLatin1(c.book)));
    ASSERT_NE(window->database(), nullptr);
    EXPECT_EQ(items("CTxt2"), c.lists2);
    EXPECT_EQ(items("CTxt4"), c.lists4);
    ASSERT_TRUE(window->CloseDataFile(false));
  }
}

TEST_F(Panel, FillingTheListLeavesEveryBoxAsNew) {
  newBookWith({{QStringLiteral("A"), QStringLiteral("a")}});
  select(0);
  window->show();
  // Typed into and emptied again (empty, with something to undo), given a value longer than its
  // typing limit, and the remarks typed into.
  auto* typed = qobject_cast<QLineEdit*>(window->fieldBox(9));
  typed->setFocus();
  QTest::keyClicks(typed, QStringLiteral("abc"));
  for (int i = 0; i < 3; ++i) QTest::keyClick(typed, Qt::Key_Backspace);
  ASSERT_EQ(typed->text(), QString());
  ASSERT_TRUE(typed->isUndoAvailable());
  auto* limited = qobject_cast<QLineEdit*>(window->fieldBox(10));
  const int limit = limited->maxLength();
  window->setFieldText(10, QString(limit + 5, u'1'));
  ASSERT_GT(limited->maxLength(), limit);
  auto* memo = qobject_cast<QPlainTextEdit*>(window->fieldBox(22));
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("note"));
  ASSERT_TRUE(memo->document()->isUndoAvailable());
  window->FillList();
  for (int i = 1; i <= 21; ++i) {
    SCOPED_TRACE(i);
    auto* box = qobject_cast<QLineEdit*>(window->fieldBox(i));
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(box->isUndoAvailable());
  }
  EXPECT_EQ(limited->maxLength(), limit);
  EXPECT_TRUE(memo->document()->isEmpty());
  EXPECT_FALSE(memo->document()->isUndoAvailable());
}

TEST_F(Panel, St1TakesTheRoomOfItsTextInTheCurrentFont) {
  auto* st1 = child<QLabel>(QStringLiteral("St1"));
  window->SetUiMode(0);
  const int narrow = st1->width();
  QFont big = st1->font();
  big.setPointSizeF(big.pointSizeF() * 3);
  window->findChild<QWidget*>(QStringLiteral("Plan"))->setFont(big);
  QApplication::sendPostedEvents();
  static_cast<StatusStrip*>(window->findChild<QWidget*>(QStringLiteral("Plan")))->relayout();
  EXPECT_GT(st1->width(), narrow * 2);
  EXPECT_GE(st1->width(), st1->fontMetrics().horizontalAdvance(st1->text()));
}

TEST_F(Panel, ModeZeroEmptiesAndDisablesTheListAndTheFind) {
  window->SetUiMode(0);
  EXPECT_FALSE(window->list()->isEnabled());
  EXPECT_FALSE(child<QLineEdit>(QStringLiteral("FstFind"))->isEnabled());
  EXPECT_FALSE(window->fieldBox(1)->isEnabled());
  EXPECT_EQ(child<QLabel>(QStringLiteral("St2"))->text(), GetText(11100));
  EXPECT_EQ(child<QLabel>(QStringLiteral("St1"))->text(), QStringLiteral("Orvik Notes Ver 3.0"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvik Notes Ver 3.0"));
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

TEST_F(Panel, ClockShowsDateTimeAndTwoBlanks) {
  window->Tick();
  const QString text = window->findChild<QLabel*>(QStringLiteral("st3"))->text();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  $")).match(text).hasMatch())
      << text.toStdString();
}

}  // namespace
}  // namespace notes::test
