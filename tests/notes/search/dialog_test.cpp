// fSearch through its real controls.

#include <QListWidget>
#include <QTest>

#include "tests/notes/search/SearchFixture.h"

namespace notes::test {
namespace {

using SearchDialog = SearchTest;

QStringList items(QWidget& d, const char* name) {
  QStringList out;
  auto* l = control<QListWidget>(d, name);
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

TEST_F(SearchDialog, OpensWithOneEmptySelectedRowAndTheFieldLists) {
  FSearch d(layout);
  EXPECT_EQ(d.objectName(), QStringLiteral("fSearch"));
  EXPECT_EQ(items(d, "SList"), QStringList{QString()});
  EXPECT_EQ(items(d, "UList"), QStringList{QString()});
  EXPECT_EQ(control<QListWidget>(d, "SList")->currentRow(), 0);
  EXPECT_FALSE(control<QListWidget>(d, "UList")->isVisibleTo(&d));
  EXPECT_EQ(d.widestWidth(), 450);

  auto* cName = control<QComboBox>(d, "CName");
  ASSERT_EQ(cName->count(), 22);  // never the photo
  EXPECT_EQ(cName->itemText(2), layout.FieldNames[3]);
  EXPECT_EQ(cName->itemText(18), QStringLiteral("ICQ_号码"));  // "_" stays visible
  EXPECT_EQ(cName->currentIndex(), -1);
  auto* cName2 = control<QComboBox>(d, "CName2");
  ASSERT_EQ(cName2->count(), 20);
  EXPECT_EQ(cName2->itemData(0).toInt(), 2);
  EXPECT_EQ(cName2->itemData(1).toInt(), 4);
  EXPECT_EQ(cName2->itemData(19).toInt(), 22);
  EXPECT_EQ(control<QComboBox>(d, "COp")->itemText(3), QStringLiteral("不匹配"));
  EXPECT_EQ(control<QComboBox>(d, "COP2")->itemText(3), QStringLiteral("合并字段"));

  EXPECT_FALSE(enabled(d, "cmdOK"));
  EXPECT_FALSE(enabled(d, "Oor"));
  EXPECT_FALSE(enabled(d, "Oand"));
  EXPECT_FALSE(enabled(d, "Frame3"));
  EXPECT_FALSE(enabled(d, "Label4"));
  d.setReplaceMode(true);
  EXPECT_TRUE(enabled(d, "Frame3"));
  EXPECT_TRUE(enabled(d, "COP2"));
}

TEST_F(SearchDialog, RowsBuildTheWhereClauseOfTheExample) {
  FSearch d(layout);
  addCondition(d, 3, 0, "Li");
  EXPECT_EQ(control<QComboBox>(d, "CName")->currentIndex(), -1);  // field choice reset
  EXPECT_EQ(control<QComboBox>(d, "COp")->currentIndex(), 0);     // operator kept
  EXPECT_TRUE(control<QLineEdit>(d, "VL")->text().isEmpty());
  addCondition(d, 5, 2, "1975*");
  click(d, "Oor");
  addCondition(d, 2, 1, "family");
  EXPECT_EQ(items(d, "SList"),
            (QStringList{"[姓　　名] 等于 'Li' AND [出生日期] 匹配 '1975*'", "[组　　别] 不等于 'family'"}));
  EXPECT_EQ(items(d, "UList"), (QStringList{"[F03]='Li' and [F05] like '1975*'", "[F02]<>'family'"}));
  EXPECT_EQ(submit(d), QDialog::Accepted);
  EXPECT_TRUE(d.Accepted());
  EXPECT_EQ(d.WhereClause(),
            QStringLiteral(" where ([F03]='Li' and [F05] like '1975*') or ([F02]<>'family')"));
}

TEST_F(SearchDialog, AnEmptyLastRowBlocksSubmitEvenBeforeTheTimerTicks) {
  FSearch d(layout);
  addCondition(d, 3, 0, "Li");
  ASSERT_TRUE(enabled(d, "cmdOK"));
  click(d, "Oor");
  EXPECT_FALSE(enabled(d, "Oor"));
  EXPECT_FALSE(enabled(d, "cmdOK"));
  // A click that reaches the button before it is disabled must not submit " ... or ()".
  control<QPushButton>(d, "cmdOK")->setEnabled(true);
  click(d, "cmdOK");
  EXPECT_FALSE(d.Accepted());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  // Clear removes the new row while it is selected.
  click(d, "Clear");
  EXPECT_EQ(items(d, "UList"), QStringList{"[F03]='Li'"});
  EXPECT_EQ(submit(d), QDialog::Accepted);
  EXPECT_EQ(d.WhereClause(), QStringLiteral(" where [F03]='Li'"));
}

TEST_F(SearchDialog, AllLocksTheConditionsUntilClear) {
  FSearch d(layout);
  pick(d, "CName", 4);  // a field chosen but not added
  pick(d, "COp", 0);
  click(d, "All");
  EXPECT_EQ(items(d, "SList"), QStringList{"All"});
  EXPECT_EQ(items(d, "UList"), QStringList{QString()});
  for (const char* c : {"CName", "COp", "VL", "Oor"}) EXPECT_FALSE(enabled(d, c)) << c;
  EXPECT_TRUE(enabled(d, "cmdOK"));
  control<QListWidget>(d, "SList")->setCurrentRow(0);
  control<QPushButton>(d, "Oand")->click();  // still enabled by the old choice: writes nothing
  EXPECT_EQ(items(d, "SList"), QStringList{"All"});
  control<QListWidget>(d, "SList")->setCurrentRow(-1);
  click(d, "Clear");
  for (const char* c : {"CName", "COp", "VL"}) EXPECT_TRUE(enabled(d, c)) << c;
  EXPECT_EQ(items(d, "SList"), QStringList{QString()});
  click(d, "All");
  EXPECT_EQ(submit(d), QDialog::Accepted);
  EXPECT_EQ(d.WhereClause(), QString());
}

TEST_F(SearchDialog, ReplaceFormNeedsFieldAndModeToSubmit) {
  FSearch d(layout);
  d.setReplaceMode(true);
  click(d, "All");
  EXPECT_FALSE(enabled(d, "cmdOK"));
  setChange(d, 5, -1, "x");
  d.updateButtons();
  EXPECT_FALSE(enabled(d, "cmdOK"));
  setChange(d, 5, 2, "x");
  d.updateButtons();
  EXPECT_TRUE(enabled(d, "cmdOK"));
  EXPECT_EQ(submit(d), QDialog::Accepted);
  EXPECT_EQ(d.targetField(), 5);
  EXPECT_EQ(d.changeMode(), 2);
  EXPECT_EQ(d.replacement(), QStringLiteral("x"));
}

TEST_F(SearchDialog, TimerKeepsTheButtonsInStep) {
  FSearch d(layout);
  addCondition(d, 3, 0, "a");
  ASSERT_TRUE(enabled(d, "cmdOK"));
  control<QPushButton>(d, "cmdOK")->setEnabled(false);
  control<QPushButton>(d, "Oand")->setEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return enabled(d, "cmdOK") && !enabled(d, "Oand"); }, 1000));
}

TEST_F(SearchDialog, CloseBoxAndCancelLeaveAcceptedFalse) {
  {
    FSearch d(layout);
    click(d, "All");
    d.show();
    d.close();
    EXPECT_FALSE(d.Accepted());
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  FSearch d(layout);
  click(d, "All");
  click(d, "Cancel");
  EXPECT_FALSE(d.Accepted());
}

TEST_F(SearchDialog, ScrollRangeFollowsTheWidestRow) {
  FSearch d(layout);
  const QString longValue(120, u'W');
  addCondition(d, 3, 0, "a");
  EXPECT_EQ(d.widestWidth(), 450);  // a short row keeps the starting width
  click(d, "Oor");
  addCondition(d, 3, 0, longValue);
  const int wide = d.widestWidth();
  EXPECT_GT(wide, 450);
  EXPECT_EQ(control<ExtentList>(d, "SList")->horizontalExtent(), wide);
  control<QListWidget>(d, "SList")->setCurrentRow(1);
  click(d, "Clear");  // the widest is what remains, even below 450
  EXPECT_LT(d.widestWidth(), 450);
  EXPECT_GT(d.widestWidth(), 0);
}

}  // namespace
}  // namespace notes::test
