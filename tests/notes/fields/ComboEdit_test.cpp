#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "notes/dialogs/MessageBox.h"
#include "notes/fields/ComboEdit.h"
#include "tests/notes/fields/FieldsFixture.h"

namespace notes::test {
namespace {

class ValueListDialog : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    openBook();
  }
  static QPushButton* button(QDialog& d, const char* name) {
    return d.findChild<QPushButton*>(QLatin1String(name));
  }
  static QListWidget* list(QDialog& d) { return d.findChild<QListWidget*>(QStringLiteral("List1")); }
  static void select(QDialog& d, int row) {
    list(d)->setCurrentRow(row);
    if (row >= 0) list(d)->item(row)->setSelected(true);
  }
  const QString male = QStringLiteral("男性 (Male)");
  const QString female = QStringLiteral("女性 (Female)");
};

TEST_F(ValueListDialog, AddingToAnEmptyListAndOkStoresTheList) {
  host.answerDialog(QStringLiteral("ComboEdit"), [](QDialog& d) {
    button(d, "cAdd")->click();
    button(d, "Command4")->click();
    return d.result();
  });
  host.answerPassword(QStringLiteral("  Friends "));  // the input box
  const ValueListOutcome r = EditValueList(db, 2, {});
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.ValueText, QStringLiteral("Friends"));
  EXPECT_EQ(r.RecordsChanged, 0);
  EXPECT_EQ(dictRow(2), QStringLiteral("Friends"));
  EXPECT_TRUE(App().FileDirty);
}

TEST_F(ValueListDialog, OkWithoutAChangeLeavesTheBookUnmodified) {
  ComboEdit d(db, 4, {male, female});
  button(d, "Command4")->click();
  EXPECT_TRUE(d.Accepted());
  EXPECT_EQ(d.ValueText(), male + u'|' + female);
  EXPECT_FALSE(App().FileDirty);
}

TEST_F(ValueListDialog, DeletingTheOnlyUnusedItemAsksNothingAndStoresEmpty) {
  ComboEdit d(db, 2, {QStringLiteral("Friends")});
  select(d, 0);
  button(d, "cDel")->click();
  EXPECT_EQ(list(d)->count(), 0);
  button(d, "Command4")->click();
  EXPECT_TRUE(d.Accepted());
  EXPECT_EQ(d.ValueText(), QString());
  EXPECT_EQ(dictRow(2), QString());
}

TEST_F(ValueListDialog, RenamingAnItemInUseAsksAndRewritesTheRecords) {
  for (const char* n : {"a", "b", "c"}) addRecord(QString::fromLatin1(n), 4, male);
  addRecord(QStringLiteral("d"), 4, female);
  for (int answer : {kResultNo, kResultYes}) {
    ComboEdit d(db, 4, {male, female});
    select(d, 0);
    host.answerPassword(QStringLiteral("Male"));
    host.answerMessage(answer, 12028);
    button(d, "cModify")->click();
    const Asked& q = host.asked().back();
    EXPECT_EQ(q.prompt, QStringLiteral("共 3 条记录的字段值“男性 (Male)”需要修改成新值，继续吗？"));
    EXPECT_EQ(q.style, kIconQuestion + kYesNo);
    if (answer == kResultNo) {
      EXPECT_EQ(d.items(), (QStringList{male, female}));
      EXPECT_EQ(column(4), (QStringList{male, male, male, female}));
      EXPECT_FALSE(App().FileDirty);
    } else {
      EXPECT_EQ(d.items(), (QStringList{QStringLiteral("Male"), female}));
      EXPECT_EQ(d.RecordsChanged(), 3);
      EXPECT_TRUE(App().FileDirty);  // the records changed, even if the dialog is cancelled
      EXPECT_EQ(column(4), (QStringList{QStringLiteral("Male"), QStringLiteral("Male"),
                                        QStringLiteral("Male"), female}));
    }
  }
}

TEST_F(ValueListDialog, DeletingAnItemInUseClearsTheRecordsAfterAsking) {
  addRecord(QStringLiteral("a"), 2, QStringLiteral("O'Neil"));
  addRecord(QStringLiteral("b"), 2, QStringLiteral("Other"));
  ComboEdit d(db, 2, {QStringLiteral("O'Neil"), QStringLiteral("Other")});
  select(d, 0);
  host.answerMessage(kResultYes, 12029);
  button(d, "cDel")->click();
  EXPECT_EQ(host.asked().back().prompt, QStringLiteral("共 1 条记录的字段值“O'Neil”需要删除，继续吗？"));
  EXPECT_EQ(d.items(), QStringList{QStringLiteral("Other")});
  EXPECT_EQ(column(2), (QStringList{QString(), QStringLiteral("Other")}));
  // Cancel keeps the list in the book as it was, but not the records already rewritten.
  button(d, "Command1")->click();
  EXPECT_FALSE(d.Accepted());
  EXPECT_EQ(d.RecordsChanged(), 1);
  EXPECT_EQ(dictRow(2), QString());
}

TEST_F(ValueListDialog, RefusedInput) {
  const struct {
    const char* typed;
    int message;  // 0: silently nothing
  } cases[] = {
      {"男性 (male)", 12020},  // differs only in case from an item (the item itself included)
      {"a|b", 12038},
      {"   ", 0},
      {"Friends12345678901234567", 12020},  // cut to the field's 20 bytes first: "Friends1234567890123"
  };
  for (const auto& c : cases) {
    ComboEdit d(db, 4, {male, QStringLiteral("Friends1234567890123")});
    select(d, 0);
    host.answerPassword(QString::fromUtf8(c.typed));
    if (c.message) host.answerMessage(kResultOk, c.message);
    button(d, "cModify")->click();
    EXPECT_EQ(d.items().at(0), male) << c.typed;
    if (c.message) {
      EXPECT_EQ(host.asked().back().style, kIconWarning);
    }
  }
  ComboEdit d(db, 4, {male});
  host.answerPassword(std::nullopt);  // a cancelled input box adds nothing
  button(d, "cAdd")->click();
  EXPECT_EQ(d.items(), QStringList{male});
}

TEST_F(ValueListDialog, ButtonsFollowTheSelectionAndMovesKeepIt) {
  ComboEdit d(db, 2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto states = [&] {
    return std::vector<bool>{button(d, "cDel")->isEnabled(), button(d, "cModify")->isEnabled(),
                             button(d, "mvUp")->isEnabled(), button(d, "mvDn")->isEnabled()};
  };
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
  select(d, 0);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, true}));
  select(d, 1);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
  select(d, 2);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, false}));
  button(d, "mvUp")->click();
  EXPECT_EQ(d.items(), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
  EXPECT_EQ(list(d)->currentRow(), 1);
  button(d, "mvUp")->click();
  EXPECT_EQ(list(d)->currentRow(), 0);
  EXPECT_FALSE(button(d, "mvUp")->isEnabled());
  button(d, "mvDn")->click();
  button(d, "Command4")->click();
  EXPECT_EQ(dictRow(2), QStringLiteral("a|c|b"));
}

TEST_F(ValueListDialog, AListThatCannotBeStoredKeepsTheDialogOpen) {
  ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Dict")).ok());
  ComboEdit d(db, 2, {QStringLiteral("x")});
  d.show();
  host.answerMessage(kResultOk, 12002);
  button(d, "Command4")->click();
  EXPECT_FALSE(d.Accepted());
  EXPECT_TRUE(d.isVisible());
}

TEST_F(ValueListDialog, AFileWithoutTheRowGetsOne) {
  ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Dict WHERE ID = 2")).ok());
  ComboEdit d(db, 2, {QStringLiteral("x")});
  button(d, "Command4")->click();
  EXPECT_EQ(dictRow(2), QStringLiteral("x"));
}

}  // namespace
}  // namespace notes::test
