#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

#include "notes/shell/Settings.h"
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
