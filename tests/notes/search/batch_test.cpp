// Batch-modify statements and the field-merge parser, without a window.

#include <gtest/gtest.h>

#include "notes/search/query/BatchUpdate.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

FieldLayout simplifiedLayout() {
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  FieldLayout l = DefaultLayout(BuiltinLanguage::Simplified);
  l.FieldNames[1] = QStringLiteral("name1");
  l.FieldNames[3] = QStringLiteral("name3");
  l.FieldNames[7] = QStringLiteral("Seven");
  l.FieldNames[8] = QStringLiteral("Seven");  // a second field of that name: the first counts
  return l;
}

TEST(FieldMerge, ParsesBracketedNamesJoinedByPlus) {
  const FieldLayout l = simplifiedLayout();
  struct Case {
    QString text;
    std::optional<QString> expr;
  };
  const Case cases[] = {
      {"[name1]+[name3]", " [F01] & [F03]"},
      {" [ name1 ] + [name3 ]  ", " [F01] & [F03]"},
      {"[Seven]", " [F07]"},
      {"[name3]+[name1]+[name3]", " [F03] & [F01] & [F03]"},
      {"[姓　　名]", std::nullopt},             // field 3 was renamed above
      {"[" + l.FieldNames[5] + "]", " [F05]"},  // an ideographic-space-free built-in name
      {"[name1]+[name1]+[name1]+[name1]+[name1]", " [F01] & [F01] & [F01] & [F01] & [F01]"},
      {"[name1]+[name1]+[name1]+[name1]+[name1]+[name1]", std::nullopt},  // six names
      {"[seven]", std::nullopt},                                          // letter case counts
      {"[F07]", std::nullopt},
      {"name1", std::nullopt},
      {"[name1", std::nullopt},
      {"name1]", std::nullopt},
      {"[name1]+name3]", std::nullopt},
      {"[name1]&[name3]", std::nullopt},
      {"[", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"[name1]+[]", std::nullopt},
      {"[x'] ; drop table txl; --]", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFieldMerge(c.text, l), c.expr) << c.text.toStdString();

  FieldLayout withBuiltin = DefaultLayout(BuiltinLanguage::Simplified);
  EXPECT_EQ(ParseFieldMerge(u'[' + withBuiltin.FieldNames[3] + u']', withBuiltin), QStringLiteral(" [F03]"));
}

TEST(BatchStatement, OneStatementPerChangeMode) {
  const FieldLayout l = simplifiedLayout();
  const QString where = QStringLiteral(" where [F03]='Li'");
  struct Case {
    int field, mode;
    QString value, sql;
  };
  const Case cases[] = {
      {5, kChangeFixed, "O'Neil", "UPDATE txl SET [F05]='O''Neil' where [F03]='Li'"},
      {2, kChangePrefix, "Dr. ", "UPDATE txl SET [F02]='Dr. ' & [F02] where [F03]='Li'"},
      {22, kChangeSuffix, "'x'", "UPDATE txl SET [F22]=[F22] & '''x''' where [F03]='Li'"},
      {4, kChangeMerge, "[name1]+[name3]", "UPDATE txl SET [F04]= [F01] & [F03] where [F03]='Li'"},
  };
  for (const Case& c : cases) {
    const BatchStatement s = BuildBatchStatement(c.field, c.mode, c.value, where, l);
    EXPECT_EQ(s.status, BatchStatement::Status::Ok);
    EXPECT_EQ(s.sql, c.sql);
  }
  EXPECT_EQ(BuildBatchStatement(6, kChangeFixed, "", "", l).sql, QStringLiteral("UPDATE txl SET [F06]=''"));
}

TEST(BatchStatement, RefusesNameFieldsPhotoUnknownModesAndBadMerges) {
  const FieldLayout l = simplifiedLayout();
  for (int f : {0, 1, 3, 23})
    EXPECT_EQ(BuildBatchStatement(f, kChangeFixed, "x", "", l).status, BatchStatement::Status::BadField) << f;
  EXPECT_EQ(BuildBatchStatement(2, 4, "x", "", l).status, BatchStatement::Status::BadMode);
  EXPECT_EQ(BuildBatchStatement(2, -1, "x", "", l).status, BatchStatement::Status::BadMode);
  const BatchStatement bad = BuildBatchStatement(2, kChangeMerge, "[nope]", "", l);
  EXPECT_EQ(bad.status, BatchStatement::Status::BadMerge);
  EXPECT_TRUE(bad.sql.isEmpty());
}

}  // namespace
}  // namespace notes
