#include "StoreFixture.h"

#include "notes/store/engine/RecordSet.h"

namespace notes::test {
namespace {

using DataFileTest = StoreTest;

TEST_F(DataFileTest, NewBookHasTheEightDictRowsAndNoRecords) {
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  std::vector<std::pair<int, QString>> rows;
  RecordSet rs;
  ASSERT_TRUE(rs.open(b.db(), QStringLiteral("Dict")).ok());
  for (rs.moveFirst(); !rs.eof(); rs.moveNext())
    rows.emplace_back(rs.value(u"ID"_qs).toInt(), rs.text(u"Value"_qs));
  const QString names = BuiltinText(10001, BuiltinLanguage::Simplified);
  const std::vector<std::pair<int, QString>> expected = {
      {4, QStringLiteral("男性 (Male)|女性 (Female)")},
      {2, QString()},
      {-1, names},
      {-2, QStringLiteral("|20|20|20|20|20|20|80|20|20|20|20|80|20|20|20|20|20|20|20|80|80|16384")},
      {-3, QString(22, u'|')},
      {-4, QStringLiteral("21|20")},
      {-5, QStringLiteral("SSSSDSSSSNNSSNNNNNNSSS")},
      {-9999, DataVersionText()},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(names.startsWith(QStringLiteral("|昵　　称|组　　别|")));
  int count = -1;
  ASSERT_TRUE(CountRecords(b.db(), QStringLiteral("txl"), count).ok());
  EXPECT_EQ(count, 0);

  // The columns in order, with the sizes of the layout.
  Statement st = b.db().prepare(QStringLiteral("select * from txl"));
  ASSERT_EQ(st.columnCount(), 24);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(st.columnName(i), FieldColumn(i));
  const auto sizes = ColumnSizes(b.db());
  EXPECT_EQ(sizes[1], 20);
  EXPECT_EQ(sizes[7], 80);
  EXPECT_EQ(sizes[21], 80);
  EXPECT_EQ(sizes[22], 0);

  // A new book lives in the temporary folder under a "~qod" name until it is saved.
  EXPECT_TRUE(QFileInfo(b.workingCopy()).fileName().startsWith(QStringLiteral("~qod")));
  EXPECT_TRUE(b.workingCopy().endsWith(QStringLiteral(".tmp")));
  EXPECT_FALSE(QFile::permissions(b.workingCopy()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
  b.close();
  EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(DataFileTest, LayoutRowsToleratesShortAndBrokenRows) {
  const FieldLayout base = DefaultLayout(BuiltinLanguage::Simplified);
  FieldLayout l = base;
  double version = 0;

  ApplyLayoutRow(l, version, kDictNames, QStringLiteral("||Gruppe|Name"));
  EXPECT_EQ(l.FieldNames[1], base.FieldNames[1]);  // empty element keeps the name
  EXPECT_EQ(l.FieldNames[2], QStringLiteral("Gruppe"));
  EXPECT_EQ(l.FieldNames[3], QStringLiteral("Name"));
  EXPECT_EQ(l.FieldNames[4], base.FieldNames[4]);  // not covered

  ApplyLayoutRow(l, version, kDictLengths, QStringLiteral("|30|40|x|50"));
  EXPECT_EQ(l.FieldLengths[1], 30);
  EXPECT_EQ(l.FieldLengths[2], 40);
  EXPECT_EQ(l.FieldLengths[3], base.FieldLengths[3]);  // broken: it and all later keep theirs
  EXPECT_EQ(l.FieldLengths[4], base.FieldLengths[4]);

  ApplyLayoutRow(l, version, kDictDefaults, QStringLiteral("|a||c"));
  EXPECT_EQ(l.FieldDefaults[1], QStringLiteral("a"));
  EXPECT_EQ(l.FieldDefaults[2], QString());
  EXPECT_EQ(l.FieldDefaults[3], QStringLiteral("c"));

  ApplyLayoutRow(l, version, kDictTypes, QStringLiteral("NDS"));
  EXPECT_EQ(l.FieldTypes[1], u'N');
  EXPECT_EQ(l.FieldTypes[3], u'S');
  EXPECT_EQ(l.FieldTypes[4], base.FieldTypes[4]);

  ApplyLayoutRow(l, version, kDictWebEmail, QStringLiteral("0|0"));
  EXPECT_EQ(l.UrlField, 0);
  EXPECT_EQ(l.EmailField, 0);
  ApplyLayoutRow(l, version, kDictWebEmail, QStringLiteral("7"));
  EXPECT_EQ(l.UrlField, 7);
  EXPECT_EQ(l.EmailField, 0);
  ApplyLayoutRow(l, version, kDictWebEmail, QStringLiteral("junk|3"));
  EXPECT_EQ(l.UrlField, 7);

  ApplyLayoutRow(l, version, kDictVersion, QStringLiteral("30.0520"));
  EXPECT_DOUBLE_EQ(version, 30.052);
  ApplyLayoutRow(l, version, kDictVersion, QStringLiteral("not a number"));
  EXPECT_DOUBLE_EQ(version, 30.052);

  const FieldLayout before = l;
  ApplyLayoutRow(l, version, -7, QStringLiteral("|x|y"));
  EXPECT_EQ(l.FieldNames, before.FieldNames);
}

TEST_F(DataFileTest, CaptionsAndFileNames) {
  EXPECT_EQ(DataVersionCaption(30.052), QStringLiteral("Data Version：3.0.0520"));
  EXPECT_EQ(DataVersionCaption(30.0), QStringLiteral("Data Version：3.0.0000"));
  EXPECT_EQ(DataVersionCaption(0), QString());
  EXPECT_EQ(DataVersionCaption(10), QString());
  EXPECT_EQ(DataVersionText(), QStringLiteral("30.0000"));
  EXPECT_EQ(FieldCaption(QStringLiteral("ICQ_号码")), QStringLiteral("ICQ 号码:"));

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"book", "book.Kp3"},
               {"book.Kp3", "book.Kp3"},
               {"BOOK.KP3", "BOOK.KP3"},
               {"a.kp3", "a.kp3"},
               {"a.txt", "a.txt.Kp3"},
               {"/x/通讯录", "/x/通讯录.Kp3"},
               {"book.Kp3.bak", "book.Kp3.bak.Kp3"}};
  for (const Case& c : cases)
    EXPECT_EQ(WithDataFileExtension(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
}

}  // namespace
}  // namespace notes::test
