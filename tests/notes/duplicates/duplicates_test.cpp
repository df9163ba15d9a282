// Finding the same person entered twice, and merging: the rules, the merge and its undo, and the
// two windows, on a small book of our own.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <set>

#include "notes/dialogs/MessageBox.h"
#include "notes/duplicates/DuplicatesWindow.h"
#include "notes/duplicates/core/Duplicates.h"
#include "notes/history/History.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

using Fields = std::vector<std::pair<int, QString>>;

class Duplicates : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    layout = DefaultLayout();
    const QString path = dir.filePath("book.db");
    ASSERT_TRUE(CreateDataFile(path, layout).ok());
    ASSERT_TRUE(db.open(path).ok());
    add({{3, u"张伟"_qs}, {17, u"138 0013 8000"_qs}, {7, u"华星科技"_qs}});
    add({{3, u"張偉"_qs}, {1, u"老张"_qs}, {17, u"+86 13800138000"_qs}, {22, u"大学同学"_qs}});
    add({{3, u"Li Lei"_qs}});
    add({{3, u"ＬＩ ＬＥＩ"_qs}, {1, u"Lei"_qs}});
    add({{3, u"王芳"_qs}, {20, u"Wang@X.com"_qs}});
    add({{3, u"王芳芳"_qs}, {20, u" wang@x.com "_qs}});
    add({{3, u"刘洋"_qs}, {7, u"东方电子"_qs}});
    add({{3, u"柳杨"_qs}, {7, u"東方電子"_qs}});
    add({{3, u"李明"_qs}, {17, u"13911111111"_qs}});
    add({{3, u"李明"_qs}, {1, u"小明"_qs}, {17, u"13922222222"_qs}});
    add({{3, u"陈静"_qs}, {12, u"北京"_qs}});
    add({{3, u"陈静"_qs}, {12, u"北京"_qs}});
    add({{3, u"赵一"_qs}, {10, u"010-62345678 转 123"_qs}});
    add({{3, u"钱二"_qs}, {10, u"(010) 6234-5678"_qs}});
    add({{3, u"孙三"_qs}, {17, u"13933333333"_qs}});
  }
  int add(const Fields& fields) {
    RecordData r;
    for (const auto& [f, v] : fields) r.fields[size_t(f)] = v;
    EXPECT_TRUE(WriteRecord(db, layout, r).ok());
    return r.id;
  }
  // The groups as sets of list texts, each with its rules.
  std::set<std::pair<std::set<QString>, unsigned>> scan(unsigned rules) {
    std::vector<DuplicateGroup> groups;
    EXPECT_TRUE(ScanDuplicates(db, layout, rules, groups).ok());
    std::set<std::pair<std::set<QString>, unsigned>> out;
    for (const DuplicateGroup& g : groups) {
      std::set<QString> texts;
      for (const DuplicateMember& m : g.members) texts.insert(m.text);
      out.insert({texts, g.rules});
    }
    return out;
  }
  std::vector<DuplicateGroup> groups(unsigned rules = kRuleExact | kAllDuplicateRules) {
    std::vector<DuplicateGroup> g;
    EXPECT_TRUE(ScanDuplicates(db, layout, rules, g).ok());
    return g;
  }
  int count() {
    Statement st = db.prepare(QStringLiteral("select count(*) from txl"));
    return st.step() == Statement::Step::Row ? int(st.integer(0)) : -1;
  }
  const DuplicateGroup* groupWith(const std::vector<DuplicateGroup>& gs, const QString& text) {
    for (const DuplicateGroup& g : gs)
      for (const DuplicateMember& m : g.members)
        if (m.text == text) return &g;
    return nullptr;
  }
  QTemporaryDir dir;
  FieldLayout layout;
  Database db;
};

TEST_F(Duplicates, EachRuleFindsItsGroupAndNothingElse) {
  using S = std::set<QString>;
  const auto all = scan(kRuleExact | kAllDuplicateRules);
  const std::set<std::pair<S, unsigned>> expected = {
      {{u"陈静"_qs}, kRuleExact},                                         // equal in every field
      {{u"张伟"_qs, u"張偉[老张]"_qs}, kRuleName | kRulePhone},  // traditional; +86
      {{u"Li Lei"_qs, u"ＬＩ ＬＥＩ[Lei]"_qs}, kRuleName},  // width, case, blanks
      {{u"李明"_qs, u"李明[小明]"_qs}, kRuleName},
      {{u"王芳"_qs, u"王芳芳"_qs}, kRuleEmail},
      {{u"刘洋"_qs, u"柳杨"_qs}, kRulePinyin},  // liu yang at 东方电子 = 東方電子
      {{u"赵一"_qs, u"钱二"_qs}, kRulePhone},   // the extension and the trunk 0 aside
  };
  EXPECT_EQ(all, expected);
  // Two people with a common name and different phones: not grouped once the name rule is off.
  const auto withoutName = scan(kRuleExact | kRulePhone | kRuleEmail);
  for (const auto& [texts, rules] : withoutName) EXPECT_FALSE(texts.count(u"李明"_qs)) << int(rules);
  EXPECT_TRUE(withoutName.count({{u"张伟"_qs, u"張偉[老张]"_qs}, kRulePhone}));
  // The strongest come first: equal records, then the group joined by two rules.
  const auto g = groups();
  ASSERT_GE(g.size(), 2u);
  EXPECT_TRUE(g[0].exact());
  EXPECT_EQ(g[1].members.front().text, u"张伟"_qs);
  // The matching fields are marked: name and mobile.
  EXPECT_TRUE(g[1].members.front().fields & (1u << 3));
  EXPECT_TRUE(g[1].members.front().fields & (1u << 17));
  EXPECT_FALSE(g[1].members.front().fields & (1u << 12));
}

TEST_F(Duplicates, ACompanysSharedOfficeLineJoinsNoOne) {
  // Three colleagues with the switchboard as their office phone are three people; one of them
  // entered twice is still found by the mobile, and a home number equal to the line by another.
  add({{3, u"周一"_qs}, {10, u"021-50001000"_qs}, {17, u"13700000001"_qs}});
  add({{3, u"吴二"_qs}, {10, u"021 5000 1000"_qs}});
  add({{3, u"郑三"_qs}, {10, u"(021)50001000"_qs}});
  add({{3, u"周小一"_qs}, {10, u"021-50001000"_qs}, {17, u"137 0000 0001"_qs}});
  add({{3, u"冯四"_qs}, {14, u"02150001000"_qs}});
  add({{3, u"冯四四"_qs}, {14, u"021-50001000"_qs}});
  using S = std::set<QString>;
  const auto phone = scan(kRulePhone);
  EXPECT_TRUE(phone.count({S{u"周一"_qs, u"周小一"_qs}, kRulePhone}));
  EXPECT_TRUE(phone.count({S{u"冯四"_qs, u"冯四四"_qs}, kRulePhone}));
  for (const auto& [texts, rules] : phone) EXPECT_FALSE(texts.count(u"吴二"_qs) || texts.count(u"郑三"_qs));
  // A line two records share is still worth a look (see 赵一 and 钱二 above).
  EXPECT_TRUE(phone.count({S{u"赵一"_qs, u"钱二"_qs}, kRulePhone}));
}

TEST_F(Duplicates, PhoneNumbersAndNamesAreComparedByWhatTheyMean) {
  const struct {
    const char16_t* text;
    const char16_t* digits;
  } phones[] = {{u"+86 138-0013-8000", u"13800138000"}, {u"0086 13800138000", u"13800138000"},
                {u"010-62345678 ext. 12", u"1062345678"}, {u"(010)62345678#3", u"1062345678"},
                {u"６２３４５６７８", u"62345678"},          {u"123", u""}};
  for (const auto& p : phones) EXPECT_EQ(PhoneDigits(QString::fromUtf16(p.text)), QString::fromUtf16(p.digits));
  EXPECT_EQ(FoldNameText(u"Ｌｉ　Ｌｅｉ"_qs), u"lilei"_qs);
  ChineseConverter converter;
  ASSERT_TRUE(converter.isValid());
  EXPECT_EQ(converter.toSimplified(u"張偉"_qs), u"张伟"_qs);
}

TEST_F(Duplicates, MergeKeepsTheChosenValuesAndPutsTheOthersIntoTheRemarks) {
  History history;
  ASSERT_TRUE(history.attach(db).ok());
  const auto g = groups();
  const DuplicateGroup* pair = groupWith(g, u"张伟"_qs);
  ASSERT_NE(pair, nullptr);
  std::vector<int> ids;
  for (const DuplicateMember& m : pair->members) ids.push_back(m.id);
  std::vector<DuplicateRecord> records;
  ASSERT_TRUE(ReadDuplicateRecords(db, ids, records).ok());
  MergeChoice choice = FullestValues(records);
  EXPECT_EQ(choice.fields[17], u"+86 13800138000"_qs);  // the fullest is preselected
  choice.fields[3] = u"张伟"_qs;
  choice.fields[17] = u"138 0013 8000"_qs;
  choice.joinRemarks = true;
  const int before = count();
  const MergeOutcome r = MergeDuplicates(db, layout, ids, choice, u"2026-12-25"_qs);
  ASSERT_EQ(r.result, MergeResult::Done) << r.error.text.toStdString();
  EXPECT_EQ(count(), before - 1);
  RecordData merged;
  ASSERT_TRUE(ReadRecord(db, ids.front(), merged).ok());
  EXPECT_EQ(merged.fields[3], u"张伟"_qs);
  EXPECT_EQ(merged.fields[1], u"老张"_qs);
  EXPECT_EQ(merged.fields[7], u"华星科技"_qs);
  const QString remarks = merged.fields[22];
  EXPECT_TRUE(remarks.startsWith(u"大学同学\n"_qs)) << remarks.toStdString();
  EXPECT_TRUE(remarks.contains(GetText(11725, u"2026-12-25"_qs))) << remarks.toStdString();
  EXPECT_TRUE(remarks.contains(u"姓名：張偉"_qs)) << remarks.toStdString();
  EXPECT_TRUE(remarks.contains(u"+86 13800138000"_qs)) << remarks.toStdString();

  // One step of the undo takes the whole merge back.
  ASSERT_TRUE(history.canUndo());
  EXPECT_EQ(history.undoName().text, 11721);
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(count(), before);
  ASSERT_TRUE(ReadRecord(db, ids.front(), merged).ok());
  EXPECT_EQ(merged.fields[22], QString());
  EXPECT_EQ(merged.fields[17], u"138 0013 8000"_qs);
  history.detach();
}

TEST_F(Duplicates, AMergeThatWouldCollideWithAThirdRecordIsRefused) {
  add({{3, u"王芳芳"_qs}, {20, u"other@x.com"_qs}});
  const auto g = groups(kRuleExact | kRuleEmail);
  const DuplicateGroup* pair = groupWith(g, u"王芳"_qs);
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(pair->members.size(), 2u);
  std::vector<int> ids;
  for (const DuplicateMember& m : pair->members) ids.push_back(m.id);
  std::vector<DuplicateRecord> records;
  ASSERT_TRUE(ReadDuplicateRecords(db, ids, records).ok());
  MergeChoice choice = FullestValues(records);
  ASSERT_EQ(choice.fields[3], u"王芳芳"_qs);
  const int before = count();
  EXPECT_EQ(MergeDuplicates(db, layout, ids, choice, u"2026-12-25"_qs).result, MergeResult::Duplicate);
  EXPECT_EQ(count(), before);  // nothing changed
  choice.fields[3] = u"王芳"_qs;
  EXPECT_EQ(MergeDuplicates(db, layout, ids, choice, u"2026-12-25"_qs).result, MergeResult::Done);
}

TEST_F(Duplicates, MergeAllExactDuplicatesIsOneStep) {
  History history;
  ASSERT_TRUE(history.attach(db).ok());
  add({{3, u"周五"_qs}, {17, u"13944444444"_qs}});
  add({{3, u"周五"_qs}, {17, u"13944444444"_qs}});
  add({{3, u"周五"_qs}, {17, u"13944444444"_qs}});
  history.seal(steps::Change());
  const int before = count();
  int removed = 0;
  ASSERT_TRUE(MergeAllExact(db, groups(), &removed).ok());
  EXPECT_EQ(removed, 3);  // one 陈静 and two 周五
  EXPECT_EQ(count(), before - 3);
  for (const DuplicateGroup& g : groups()) EXPECT_FALSE(g.exact());
  ASSERT_TRUE(history.undo().done);
  EXPECT_EQ(count(), before);
  history.detach();
}

TEST_F(Duplicates, TheWindowsListGroupsByTheTickedRulesAndMerge) {
  test::ScriptedHost host;
  FDuplicates window(db, layout);
  auto* tree = window.findChild<QTreeWidget*>(u"Groups"_qs);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->topLevelItemCount(), 7);
  EXPECT_TRUE(tree->topLevelItem(0)->text(0).contains(GetText(11733)));  // the equal records first
  window.findChild<QCheckBox*>(u"CkName"_qs)->setChecked(false);
  window.scan();
  EXPECT_EQ(tree->topLevelItemCount(), 5);  // the two 李明 and the two Li Lei no longer

  // Merge the group of 张伟, keeping the traditional name.
  QTreeWidgetItem* zhang = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->child(0)->text(0) == u"张伟"_qs) zhang = tree->topLevelItem(i);
  ASSERT_NE(zhang, nullptr);
  tree->setCurrentItem(zhang);
  host.answerDialog(u"fMerge"_qs, [](QDialog& d) {
    auto* name = d.findChild<QComboBox*>(u"Keep03"_qs);
    EXPECT_TRUE(name->isEnabled());
    name->setCurrentIndex(name->findText(u"張偉"_qs));
    EXPECT_FALSE(d.findChild<QComboBox*>(u"Keep12"_qs)->isEnabled());  // nothing to choose
    return int(QDialog::Accepted);
  });
  const int before = count();
  window.mergeChosen();
  EXPECT_EQ(count(), before - 1);
  EXPECT_TRUE(window.Changed());
  EXPECT_EQ(tree->topLevelItemCount(), 4);

  host.answerMessage(kResultYes, 12722);
  window.mergeAllExact();
  EXPECT_EQ(count(), before - 2);
  host.answerMessage(kResultOk, 12721);  // nothing equal is left
  window.mergeAllExact();
}

}  // namespace
}  // namespace notes
