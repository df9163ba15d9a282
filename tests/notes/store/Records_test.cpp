#include "StoreFixture.h"

namespace notes::test {
namespace {

using RecordsTest = StoreTest;

TEST_F(RecordsTest, WriteTrimsCutsAndReadsBack) {
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  RecordData r;
  r.fields[3] = QStringLiteral("  张三  ");
  r.fields[7] = QString(50, u'工');  // 100 bytes in a field of 80
  r.fields[12] = QStringLiteral("北京市海淀区中关村大街1号院2号楼3单元401室，邮编100080，").repeated(3);
  r.fields[1] = QString(30, u'汉');     // field of 20 bytes keeps 10 characters
  r.fields[22] = QString(9000, u'注');  // 18000 bytes, memo limit 16384
  r.fields[20] = QStringLiteral("a") + QString(100, u'x');
  r.photo = QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 22);
  ASSERT_TRUE(WriteRecord(b.db(), layout, r).ok());
  EXPECT_EQ(r.id, 1);

  RecordData back;
  bool found = false;
  ASSERT_TRUE(ReadRecord(b.db(), r.id, back, &found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(back.fields[3], QStringLiteral("张三"));
  EXPECT_EQ(back.fields[1], QString(10, u'汉'));
  EXPECT_EQ(back.fields[7], QString(40, u'工'));
  EXPECT_LE(LegacyByteLength(back.fields[12]), 80);
  EXPECT_GE(LegacyByteLength(back.fields[12]), 79);  // a double-byte character is never split
  EXPECT_EQ(back.fields[22].size(), 8192);
  EXPECT_EQ(back.fields[20].size(), 80);
  EXPECT_EQ(back.photo, r.photo);
  for (int i = 1; i <= kFieldCount; ++i)
    EXPECT_EQ(back.fields[i], r.fields[i]) << i;  // r holds what was stored

  // An empty name is stored as "***"; removing the photo stores none.
  back.fields[3] = QStringLiteral("   ");
  back.photo.clear();
  ASSERT_TRUE(WriteRecord(b.db(), layout, back).ok());
  RecordData again;
  ASSERT_TRUE(ReadRecord(b.db(), r.id, again).ok());
  EXPECT_EQ(again.fields[3], QStringLiteral("***"));
  EXPECT_TRUE(again.photo.isEmpty());

  ASSERT_TRUE(ReadRecord(b.db(), 999, again, &found).ok());
  EXPECT_FALSE(found);
  back.id = 999;
  EXPECT_FALSE(WriteRecord(b.db(), layout, back).ok());
}

TEST_F(RecordsTest, NameIsNeverEmptyAlsoInAShortField) {
  layout.FieldLengths[3] = 1;
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  for (const char* name : {"  ", "张"}) {  // "张" takes 2 bytes: the cut leaves nothing
    RecordData r = record(name);
    const EngineError e = WriteRecord(b.db(), layout, r);
    ASSERT_TRUE(e.ok()) << name << ": " << e.text.toStdString();
    RecordData back;
    ASSERT_TRUE(ReadRecord(b.db(), r.id, back).ok());
    EXPECT_EQ(back.fields[3], QStringLiteral("*")) << name;
  }
}

TEST_F(RecordsTest, BatchUpdateRefusesValuesLongerThanTheColumn) {
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  const int id = addRecord(b, "王小明", "小明");
  addRecord(b, "Li Lei");

  int changed = 0;
  // Prefix mode: fits.
  ASSERT_TRUE(b.db().execute(QStringLiteral("UPDATE txl SET [F02]='同事' & [F02]"), &changed).ok());
  EXPECT_EQ(changed, 2);
  // Fixed value with a quote inside the literal.
  ASSERT_TRUE(
      b.db().execute(QStringLiteral("UPDATE txl SET [F09]='O''Neil' where [F00]=%1").arg(id), &changed).ok());
  EXPECT_EQ(changed, 1);
  // Suffix that makes F03 (20 bytes) too long: refused as a whole, nothing stored or cut.
  const EngineError e =
      b.db().execute(QStringLiteral("UPDATE txl SET [F03]=[F03] & '的一个很长很长的后缀'"), &changed);
  ASSERT_FALSE(e.ok());
  EXPECT_TRUE(e.text.contains(QStringLiteral("F03"))) << e.text.toStdString();
  EXPECT_EQ(listTexts(b, QStringLiteral("txl")),
            (QStringList{QStringLiteral("王小明[小明]"), QStringLiteral("Li Lei")}));
  // Merge of fields into a short column: "F01 & F03" is 10 bytes + 6 bytes, fits in 20.
  ASSERT_TRUE(
      b.db()
          .execute(QStringLiteral("UPDATE txl SET [F06]= [F01] & [F03] where [F00]=%1").arg(id), &changed)
          .ok());
  RecordData r;
  ASSERT_TRUE(ReadRecord(b.db(), id, r).ok());
  EXPECT_EQ(r.fields[6], QStringLiteral("小明王小明"));
  EXPECT_EQ(r.fields[9], QStringLiteral("O'Neil"));
  EXPECT_EQ(r.fields[2], QStringLiteral("同事"));
  // A NULL is stored as an empty text, so joining texts never loses a value.
  ASSERT_TRUE(b.db().execute(QStringLiteral("UPDATE txl SET [F05]=NULL")).ok());
  ASSERT_TRUE(
      b.db().execute(QStringLiteral("UPDATE txl SET [F05]='1975-' & [F05] where [F00]=%1").arg(id)).ok());
  ASSERT_TRUE(ReadRecord(b.db(), id, r).ok());
  EXPECT_EQ(r.fields[5], QStringLiteral("1975-"));
  // Inserts obey the same rule, and a leading byte order mark takes its two bytes as well.
  EXPECT_FALSE(
      b.db().execute(QStringLiteral("INSERT INTO txl ([F01]) VALUES ('%1')").arg(QString(21, u'x'))).ok());
  EXPECT_FALSE(b.db()
                   .execute(QStringLiteral("INSERT INTO txl ([F01]) VALUES (char(65279) || '%1')").arg(QString(19, u'x')))
                   .ok());
  EXPECT_TRUE(b.db()
                  .execute(QStringLiteral("INSERT INTO txl ([F01]) VALUES (char(65279) || '%1')").arg(QString(18, u'x')))
                  .ok());
}

TEST_F(RecordsTest, ListTextsReadStoredBytesAsQtReadsThem) {
  // The list is made from the stored UTF-8 directly; whatever a file holds, each text must be
  // ListText of the values as Statement::text reads them (Qt's UTF-8 reading).
  const struct {
    QByteArray name, nick;
  } cases[] = {
      {"\xE5\xBC\xA0\xE4\xBC\x9F", ""},                 // 张伟
      {"Anna", "\xF0\x9F\x98\x80"},                        // a character beyond the BMP
      {"\xEF\xBB\xBFLi", "\xEF\xBB\xBF"},                 // byte-order marks
      {"bad\xE4\xB8", "\xC0\xAF\x80x"},                    // cut short, overlong, stray
      {"\xED\xA0\x80", "\xFF\xFE"},                       // an encoded surrogate, no UTF-8 at all
  };
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  QStringList expected;
  for (const auto& c : cases) {
    const int id = addRecord(b, "x");
    Statement st =
        b.db().prepare(QStringLiteral("UPDATE txl SET [F03] = CAST(?1 AS TEXT), [F01] = CAST(?2 AS TEXT) WHERE [F00] = ?3"));
    st.bindBlob(1, c.name).bindBlob(2, c.nick).bindInt(3, id);  // an empty one binds NULL, stored as ''
    ASSERT_TRUE(st.run().ok());
    expected << ListText(QString::fromUtf8(c.name), QString::fromUtf8(c.nick));
  }
  EXPECT_EQ(listTexts(b, QStringLiteral("txl")), expected);
}

TEST_F(RecordsTest, ListSourcesQueriesAndDelete) {
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  const int a = addRecord(b, "王小明", "小明");
  const int w = addRecord(b, "Wang Li");
  const int e = addRecord(b, "ÉLISE Martin", "élise");
  const int k = addRecord(b, "Kim [K]");
  addRecord(b, "张伟");

  EXPECT_EQ(listTexts(b, QStringLiteral("txl")),
            (QStringList{QStringLiteral("王小明[小明]"), QStringLiteral("Wang Li"),
                         QStringLiteral("ÉLISE Martin[élise]"), QStringLiteral("Kim [K]"),
                         QStringLiteral("张伟")}));
  struct Case {
    const char* where;
    QStringList expected;
  } cases[] = {
      {" where [F01] like 'wang*' or [F03] like 'wang*' or [F06] like 'wang*'", {QStringLiteral("Wang Li")}},
      {" where [F03]='élise martin'", {QStringLiteral("ÉLISE Martin[élise]")}},
      {" where [F01] like 'ÉLI*'", {QStringLiteral("ÉLISE Martin[élise]")}},
      {" where [F03] like '王*' or [F03] like '*伟'",
       {QStringLiteral("王小明[小明]"), QStringLiteral("张伟")}},
      {" where [F03] like '*[[]K[]]'", {QStringLiteral("Kim [K]")}},
      {" where Not([F03] like '*i*') and [F01]<>''", {QStringLiteral("王小明[小明]")}},
      {" where [F03] & '[' & [F01] & ']'='王小明[小明]'", {QStringLiteral("王小明[小明]")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listTexts(b, QStringLiteral("Select * from txl") + QString::fromUtf8(c.where) +
                               QStringLiteral(" order by [F00]")),
              c.expected)
        << c.where;
  }
  EXPECT_EQ(
      listTexts(b, QStringLiteral("select * from [txl] where [F00]>%1 order by [F00] desc").arg(e)).size(),
      2);

  int deleted = 0;
  ASSERT_TRUE(DeleteRecords(b.db(), {a, w, k, 12345}, &deleted).ok());
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(listTexts(b, QStringLiteral("txl")),
            (QStringList{QStringLiteral("ÉLISE Martin[élise]"), QStringLiteral("张伟")}));
  // Record numbers are never given out twice.
  EXPECT_GT(addRecord(b, "New"), 5);

  std::vector<ListItem> items;
  EXPECT_EQ(ListRecords(b.db(), QStringLiteral("select * from nosuch"), items).number, kEngineNoTable);
}

TEST_F(RecordsTest, ListTextIsFoundAnywhereInTheTable) {
  Book b;
  ASSERT_TRUE(b.create(layout).ok());
  const int wang = addRecord(b, "Wang", "Ming");
  const int kim = addRecord(b, "Kim [K]");
  addRecord(b, "Élise", "a[b]");
  struct Case {
    const char* text;
    int exceptId;
    bool found;
  } cases[] = {
      {"wang[MING]", -1, true},    // letter case aside
      {"Wang[Ming]", wang, false},  // the record itself does not count
      {"Wang", -1, false},          // the nickname belongs to the text
      {"kim [k]", -1, true},        // brackets in the name itself
      {"Kim [K]", kim, false},
      {"ÉLISE[A[B]]", -1, true},    // brackets in the nickname
      {"Élise[a[b]", -1, false},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    ASSERT_TRUE(FindListText(b.db(), QString::fromUtf8(c.text), c.exceptId, found).ok()) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
}

}  // namespace
}  // namespace notes::test
