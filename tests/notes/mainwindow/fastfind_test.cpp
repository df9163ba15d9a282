#include "notes/mainwindow/FastFind.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace notes {
namespace {

// The built-in layout: field 5 a date, fields 10, 11 and 14-19 numbers, the rest text.
FieldLayout LayoutOf(const char* letters) {
  FieldLayout layout;
  for (int i = 1; i <= kFieldCount; ++i) layout.FieldTypes[i] = QChar(letters[i - 1]);
  return layout;
}
const FieldLayout kBuiltin = LayoutOf("SSSSDSSSSNNSSNNNNNNSSS");

QString Source(const QString& text, const FieldLayout& layout = kBuiltin) {
  return BuildFastFindSource(text, layout).recordSource;
}

// The conditions " or [Fnn] like 'p'" for the given fields, in that order.
QString Conditions(std::initializer_list<int> fields, const QString& p) {
  QString out;
  for (int i : fields) out += QStringLiteral(" or [F%1] like '%2'").arg(i, 2, 10, QChar(u'0')).arg(p);
  return out;
}
const std::initializer_list<int> kTextFields = {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 20, 21, 22};
const std::initializer_list<int> kNumberFields = {10, 11, 14, 15, 16, 17, 18, 19};

TEST(FastFindSource, WorkedExamples) {
  EXPECT_EQ(Source("wang"),
            "select * from [txl] where [F01] like 'wang*' or [F03] like 'wang*' or [F06] like 'wang*'");
  // Two blanks after "where" in the number case, as the clause is built.
  EXPECT_EQ(Source("13800"),
            "select * from [txl] where  [F10] like '13800*' or [F11] like '13800*' or [F14] like '13800*' or "
            "[F15] like '13800*' or [F16] like '13800*' or [F17] like '13800*' or [F18] like '13800*' or "
            "[F19] like '13800*'");
}

TEST(FastFindSource, EmptyBoxIsTheWholeBookAgain) {
  const FastFindSource r = BuildFastFindSource("", kBuiltin);
  EXPECT_EQ(r.recordSource, "txl");
  EXPECT_EQ(r.st1Text, 11062);
  EXPECT_EQ(BuildFastFindSource("wang", kBuiltin).st1Text, 11063);
}

TEST(FastFindSource, LeadingWildcardSearchesTextThenDateFieldsAnywhere) {
  const QString expected =
      "select * from [txl] where" + (Conditions(kTextFields, "*li*") + Conditions({5}, "*li*")).mid(3);
  EXPECT_EQ(Source("*li"), expected);
  EXPECT_TRUE(Source("?an").startsWith("select * from [txl] where [F01] like '?an*' or [F02] like '?an*'"));
  // A leading wildcard wins over the number test.
  EXPECT_TRUE(Source("*138").startsWith("select * from [txl] where [F01] like '*138*'"));
}

TEST(FastFindSource, NumbersAndDates) {
  const QString p = "2002-5-20*";
  // A number once the dashes are gone and also a date: number fields, then date fields.
  EXPECT_EQ(Source("2002-5-20"),
            "select * from [txl] where " + (Conditions(kNumberFields, p) + Conditions({5}, p)).mid(3));
  EXPECT_EQ(Source("(010)62-3"),
            "select * from [txl] where " + Conditions(kNumberFields, "(010)62-3*").mid(3));
  EXPECT_EQ(Source("13?00"), "select * from [txl] where " + Conditions(kNumberFields, "13?00*").mid(3));
  // Not a number but a date: the name fields and the date fields.
  EXPECT_EQ(Source("2002.5.20"),
            "select * from [txl] where [F01] like '2002.5.20*' or [F03] like '2002.5.20*' or "
            "[F06] like '2002.5.20*' or [F05] like '2002.5.20*'");
  // Dashes alone leave no number: a word.
  EXPECT_EQ(Source("--"),
            "select * from [txl] where [F01] like '--*' or [F03] like '--*' or [F06] like '--*'");
}

TEST(FastFindSource, TypeLettersDecideTheFields) {
  // No number field: a number searches the text fields.
  const FieldLayout noNumbers = LayoutOf("SSSSDSSSSSSSSSSSSSSSSS");
  EXPECT_EQ(
      Source("13800", noNumbers),
      "select * from [txl] where " +
          Conditions({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, "13800*")
              .mid(3));
  // A number that is also a date, without number fields: the date fields are enough.
  EXPECT_EQ(Source("2002-5-20", noNumbers),
            "select * from [txl] where " + Conditions({5}, "2002-5-20*").mid(3));
  // Letters count without regard to case; "0" (and anything else) takes no part.
  const FieldLayout mixed = LayoutOf("s0SSdSSSSnNSSNNNNNNSSS");
  EXPECT_EQ(
      Source("*x", mixed),
      "select * from [txl] where" +
          (Conditions({1, 3, 4, 6, 7, 8, 9, 12, 13, 20, 21, 22}, "*x*") + Conditions({5}, "*x*")).mid(3));
  EXPECT_TRUE(Source("55", mixed).startsWith("select * from [txl] where  [F10] like '55*' or [F11]"));
}

TEST(FastFindSource, NothingToSearchMatchesNothing) {
  const FieldLayout numbersOnly = LayoutOf("NNNNNNNNNNNNNNNNNNNNNN");
  EXPECT_EQ(Source("*x", numbersOnly), "select * from [txl] where 0=1");
  FieldLayout none;  // no letters at all
  EXPECT_EQ(Source("123", none), "select * from [txl] where 0=1");
  // The name search does not depend on the letters.
  EXPECT_EQ(Source("li", none),
            "select * from [txl] where [F01] like 'li*' or [F03] like 'li*' or [F06] like 'li*'");
}

TEST(FastFindSource, PastedTextStaysInsideThePattern) {
  EXPECT_EQ(
      Source("o'neil"),
      "select * from [txl] where [F01] like 'o''neil*' or [F03] like 'o''neil*' or [F06] like 'o''neil*'");
  EXPECT_EQ(
      Source("a[1]"),
      "select * from [txl] where [F01] like 'a[[]1[]]*' or [F03] like 'a[[]1[]]*' or [F06] like 'a[[]1[]]*'");
  EXPECT_EQ(Source("No#5"),
            "select * from [txl] where [F01] like 'No[#]5*' or [F03] like 'No[#]5*' or [F06] like 'No[#]5*'");
  EXPECT_EQ(Source(QString("li") + QChar(0) + "\n'x"),
            "select * from [txl] where [F01] like 'li''x*' or [F03] like 'li''x*' or [F06] like 'li''x*'");
  EXPECT_EQ(Source(QString("\t\r")), "txl");  // nothing left of it: the whole book
  // A "%1" must not be taken for a placeholder anywhere on the way.
  EXPECT_TRUE(Source("%1%2").contains("[F01] like '%1%2*'"));

  // Whatever is pasted, outside the quoted patterns only the query's own structure remains.
  const QRegularExpression literal("'(?:[^']|'')*'");
  const QRegularExpression skeleton(
      R"(^select \* from \[txl\](?: where(?: 0=1|  ?\[F\d\d\] like ''(?: or \[F\d\d\] like '')*))?$)");
  for (const QString& nasty :
       {QString("x' or '1'='1"), QString("'"), QString("''"), QString("*'--"), QString("12'3"),
        QString("'; drop"), QString("?'[]'"), QString("2002-5-2'"), QString("]'[")}) {
    QString s = Source(nasty);
    s.replace(literal, "''");
    EXPECT_TRUE(skeleton.match(s).hasMatch()) << nasty.toStdString() << " -> " << s.toStdString();
  }
}

TEST(FastFindKeys, FilterTable) {
  using enum FastFindKeyAction;
  struct Case {
    char32_t key;
    FastFindKeyAction action;
  };
  for (const Case& c :
       {Case{U'a', Accept}, {U'Z', Accept},          {U'0', Accept},     {U'9', Accept},  {U'?', Accept},
        {U'*', Accept},     {U'.', Accept},          {U'-', Accept},     {U'\b', Accept}, {U'王', Accept},
        {U'é', Accept},     {U'\U0001F600', Accept}, {U'\r', Run},       {U'\n', Run},    {U'\'', Discard},
        {U'[', Discard},    {U'#', Discard},         {U'(', Discard},    {U'%', Discard}, {U'_', Discard},
        {U'\t', Discard},   {U'\x1b', Discard},      {U'\x16', Discard}, {0, Discard}}) {
    EXPECT_EQ(FilterFastFindKey(c.key, "wa").action, c.action) << static_cast<uint32_t>(c.key);
  }
  const FastFindKey blank = FilterFastFindKey(U' ', "wa");
  EXPECT_EQ(blank.action, Replace);
  EXPECT_EQ(blank.replacement, QChar(u'?'));
}

TEST(FastFindKeys, AtMostTwelveCharacters) {
  using enum FastFindKeyAction;
  const QString eleven = "13800138000";
  EXPECT_EQ(FilterFastFindKey(U'1', eleven).action, Accept);
  EXPECT_EQ(FilterFastFindKey(U' ', eleven).action, Replace);
  const QString twelve = eleven + "0";
  EXPECT_EQ(FilterFastFindKey(U'1', twelve).action, Discard);
  EXPECT_EQ(FilterFastFindKey(U' ', twelve).action, Discard);
  EXPECT_EQ(FilterFastFindKey(U'王', twelve).action, Discard);
  // A character outside the basic plane needs two places.
  EXPECT_EQ(FilterFastFindKey(U'\U0001F600', eleven).action, Discard);
  // Editing and Enter still work on a full box; a selection is replaced by what is typed.
  EXPECT_EQ(FilterFastFindKey(U'\b', twelve).action, Accept);
  EXPECT_EQ(FilterFastFindKey(U'\r', twelve).action, Run);
  EXPECT_EQ(FilterFastFindKey(U'1', twelve, 1).action, Accept);
  EXPECT_EQ(FilterFastFindKey(U'1', twelve, 99).action, Accept);
}

}  // namespace
}  // namespace notes
