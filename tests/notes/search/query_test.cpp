// Condition rows to where clauses, without a window.

#include <gtest/gtest.h>

#include "notes/search/query/QueryText.h"
#include "notes/search/query/SearchRows.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

struct ConditionCase {
  int field, op;
  const char* value;
  const char* sql;
};

TEST(SearchQuery, ConditionSqlQuotesValuesAndEscapesPatternBrackets) {
  const ConditionCase cases[] = {
      {3, kOpEquals, "O'Brien", "[F03]='O''Brien'"},
      {2, kOpEquals, "", "[F02]=''"},
      {2, kOpNotEquals, "family", "[F02]<>'family'"},
      {5, kOpMatches, "1975*", "[F05] like '1975*'"},
      {3, kOpMatches, "a[1]", "[F03] like 'a[[]1[]]'"},
      {3, kOpMatches, "a([)b", "[F03] like 'a([[])b'"},
      {3, kOpMatches, "[]", "[F03] like '[[][]]'"},
      {22, kOpNotMatches, "x'[y", "Not([F22] like 'x''[[]y')"},
      // Brackets only matter to patterns: equals keeps them as typed.
      {10, kOpEquals, "[a]", "[F10]='[a]'"},
      {1, kOpEquals, "'); delete from txl; --", "[F01]='''); delete from txl; --'"},
  };
  for (const ConditionCase& c : cases)
    EXPECT_EQ(ConditionSql(c.field, c.op, QString::fromUtf8(c.value)), QString::fromUtf8(c.sql)) << c.value;
}

TEST(SearchQuery, ConditionSqlRefusesPhotoFieldAndUnknownOperators) {
  EXPECT_TRUE(ConditionSql(0, kOpEquals, "x").isEmpty());
  EXPECT_TRUE(ConditionSql(23, kOpEquals, "x").isEmpty());
  EXPECT_TRUE(ConditionSql(3, 4, "x").isEmpty());
  EXPECT_TRUE(ConditionSql(3, -1, "x").isEmpty());
}

TEST(SearchQuery, LoneSurrogatesCannotSwallowTheClosingQuote) {
  const QString high(QChar(0xD800));
  const QString pair = QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(QuoteText(high + "'"), QStringLiteral("\uFFFD''"));
  EXPECT_EQ(QuoteText(QChar(0xDC00) + pair + high),
            QStringLiteral("\uFFFD") + pair + QStringLiteral("\uFFFD"));
  EXPECT_EQ(EscapePattern(high + "]"), QStringLiteral("\uFFFD[]]"));
}

TEST(SearchQuery, NulCharactersAreDroppedFromLiterals) {
  EXPECT_EQ(QuoteText(QStringView(u"a\0'b", 4).toString()), QStringLiteral("a''b"));
  EXPECT_EQ(EscapePattern(QStringView(u"[\0]", 3).toString()), QStringLiteral("[[][]]"));
}

class SearchRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    layout = DefaultLayout(BuiltinLanguage::Simplified);
  }
  int add(int field, int op, const QString& value) {
    return rows.addCondition(field, op, value, layout.FieldNames[size_t(field)], GetText(kSearchOpText[op]));
  }
  FieldLayout layout;
  SearchRows rows;
};

TEST_F(SearchRowsTest, ConditionsOfOneRowJoinWithAnd) {
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.selected(), 0);
  EXPECT_EQ(add(3, kOpEquals, "O'Brien"), 0);
  EXPECT_EQ(rows.row(0).text, QStringLiteral("[姓　　名] 等于 'O'Brien'"));
  EXPECT_EQ(rows.row(0).sql, QStringLiteral("[F03]='O''Brien'"));

  rows.reset();
  add(3, kOpEquals, "Li");
  add(5, kOpMatches, "1975*");
  EXPECT_EQ(rows.row(0).sql, QStringLiteral("[F03]='Li' and [F05] like '1975*'"));
  EXPECT_EQ(rows.row(0).text, QStringLiteral("[姓　　名] 等于 'Li' AND [出生日期] 匹配 '1975*'"));
  EXPECT_EQ(rows.whereClause(), QStringLiteral(" where [F03]='Li' and [F05] like '1975*'"));
}

TEST_F(SearchRowsTest, SeveralRowsAreEachParenthesisedAndJoinedWithOr) {
  add(3, kOpEquals, "Li");
  add(5, kOpMatches, "1975*");
  rows.addAlternative();
  EXPECT_EQ(rows.selected(), 1);
  EXPECT_FALSE(rows.canSubmit());  // the new row must be filled first
  add(2, kOpNotEquals, "family");
  EXPECT_TRUE(rows.canSubmit());
  EXPECT_EQ(rows.whereClause(),
            QStringLiteral(" where ([F03]='Li' and [F05] like '1975*') or ([F02]<>'family')"));
  rows.addAlternative();
  add(4, kOpEquals, "x");
  EXPECT_EQ(rows.whereClause(),
            QStringLiteral(" where ([F03]='Li' and [F05] like '1975*') or ([F02]<>'family') or ([F04]='x')"));
  EXPECT_EQ(FindRecordSource(rows.whereClause()).left(25), QStringLiteral("Select * from txl where ("));
}

TEST_F(SearchRowsTest, AllRowGivesNoWhereClauseAndTakesNoConditions) {
  add(3, kOpEquals, "Li");
  rows.selectAll();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.row(0), (SearchRow{"All", ""}));
  EXPECT_EQ(rows.selected(), -1);
  EXPECT_TRUE(rows.canSubmit());
  EXPECT_EQ(rows.whereClause(), QString());
  EXPECT_EQ(FindRecordSource(rows.whereClause()), QStringLiteral("Select * from txl"));
  EXPECT_EQ(add(3, kOpEquals, "x"), -1);
  EXPECT_EQ(rows.row(0).text, QStringLiteral("All"));
}

TEST_F(SearchRowsTest, ClearRemovesTheSelectedRowOrStartsOver) {
  add(3, kOpEquals, "a");
  rows.addAlternative();
  add(3, kOpEquals, "b");
  rows.addAlternative();  // empty, selected
  rows.clear();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.selected(), -1);
  EXPECT_TRUE(rows.canSubmit());
  // Adding with nothing selected goes to the last row.
  EXPECT_EQ(add(4, kOpEquals, "c"), 1);
  EXPECT_EQ(rows.row(1).sql, QStringLiteral("[F03]='b' and [F04]='c'"));
  rows.select(-1);
  rows.clear();  // nothing selected: start over
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows.row(0).isEmpty());
  EXPECT_EQ(rows.selected(), 0);
  rows.clear();  // the only row, selected: one empty row again, selected
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.selected(), 0);
}

struct ButtonCase {
  const char* name;
  bool fieldChosen, opChosen, replaceMode, targetChosen, modeChosen;
  int lastRow;  // 0 empty, 1 conditions, 2 All
  SearchButtons expected;
};

TEST_F(SearchRowsTest, ButtonStatesFollowTheLastRowAndTheSecondGroup) {
  const ButtonCase cases[] = {
      {"empty row", true, true, false, false, false, 0, {true, false, false, false}},
      {"no operator", true, false, false, false, false, 1, {false, true, true, false}},
      {"no field", false, true, false, false, false, 1, {false, true, true, false}},
      {"All", false, false, false, false, false, 2, {false, false, true, true}},
      {"replace without mode", false, false, true, true, false, 1, {false, true, false, false}},
      {"replace without field", false, false, true, false, true, 2, {false, false, false, true}},
      {"replace complete", false, false, true, true, true, 1, {false, true, true, false}},
  };
  for (const ButtonCase& c : cases) {
    SearchRows r;
    if (c.lastRow == 1) r.addCondition(3, 0, "x", "n", "o");
    if (c.lastRow == 2) r.selectAll();
    const SearchButtons b =
        ComputeSearchButtons(r, c.fieldChosen, c.opChosen, c.replaceMode, c.targetChosen, c.modeChosen);
    EXPECT_EQ(b.oand, c.expected.oand) << c.name;
    EXPECT_EQ(b.oor, c.expected.oor) << c.name;
    EXPECT_EQ(b.ok, c.expected.ok) << c.name;
    EXPECT_EQ(b.lockConditions, c.expected.lockConditions) << c.name;
  }
}

}  // namespace
}  // namespace notes
