// Delimited text files as other address books and spreadsheets write them: recognised headers,
// delimiters, encodings, and files that end early. Fixtures: tests/fixtures/exchange/csv.

#include <gtest/gtest.h>

#include "notes/exchange/core/HeaderMapping.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/formats/TextFile.h"
#include "tests/notes/exchange/BookFixture.h"

namespace notes::test {
namespace {

QString CsvFixture(const QString& name) { return Fixture(QStringLiteral("csv/") + name); }

class CsvImport : public BookFixture {
 protected:
  std::vector<RecordData> importFile(const QString& file, SourceNotes* notes = nullptr, const QString& encoding = {}) {
    ImportSource source;
    source.setLayout(layout);
    source.setEncoding(encoding);
    EXPECT_TRUE(source.open(FormatKind::Text, file).ok());
    EXPECT_TRUE(source.load(source.tables().value(0)).ok());
    EXPECT_FALSE(source.autoMapping()[3].isEmpty()) << "header not recognised";
    const auto rows = source.rows();
    const ImportStats stats = ImportRows(db(), layout, *rows, source.autoMapping(), {});
    EXPECT_TRUE(stats.error.ok());
    if (notes) *notes = stats.notes;
    return all();
  }
};

TEST_F(CsvImport, GoogleContactsByTypedSlots) {
  const auto r = importFile(CsvFixture(QStringLiteral("google.csv")));
  ASSERT_EQ(r.size(), 3u);
  const std::vector<std::pair<int, QString>> zhang = {
      {1, QStringLiteral("小张")},          {2, QStringLiteral("同事")},
      {3, QStringLiteral("张伟")},          {4, QStringLiteral("男性 (Male)")},
      {5, QStringLiteral("1984-07-19")},    {7, QStringLiteral("星辰科技")},
      {8, QStringLiteral("研发部")},        {9, QStringLiteral("工程师")},
      {10, QStringLiteral("010-62345678")}, {12, QStringLiteral("北京市海淀区中关村大街1号")},
      {15, QStringLiteral("100080")},       {17, QStringLiteral("13800138000")},
      {20, QStringLiteral("zw@example.cn")}, {21, QStringLiteral("https://example.cn/zw")},
      {22, QStringLiteral("老同学\n其他电话：13900001111 (mobile)\n其他电子邮件：zw@work.example.cn")}};
  for (const auto& [f, v] : zhang) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
  // Given names first for Latin names; a fax and a pager in any slot; no year kept as such.
  EXPECT_EQ(r[1].fields[3], QStringLiteral("Mary Anne Johnson"));
  EXPECT_EQ(r[1].fields[11], QStringLiteral("+1 555 0102"));
  EXPECT_EQ(r[1].fields[18], QStringLiteral("+1 555 0199"));
  EXPECT_EQ(r[1].fields[5], QStringLiteral("03-08"));
  EXPECT_EQ(r[1].fields[2], QString());  // only Google's own group
  EXPECT_EQ(r[2].fields[3], QStringLiteral("欧阳娜娜"));
  EXPECT_EQ(r[2].fields[17], QStringLiteral("13700000000"));
  EXPECT_EQ(r[2].fields[22], QStringLiteral("其他电话：13700000001 (mobile)"));
}

// Google's current export: "Label" columns, "Labels" for the groups, the photo as an address.
TEST_F(CsvImport, GoogleContactsCurrentExportKeepsThePhotoLink) {
  const auto r = importFile(CsvFixture(QStringLiteral("google-labels.csv")));
  ASSERT_EQ(r.size(), 1u);
  const std::vector<std::pair<int, QString>> zhang = {
      {1, QStringLiteral("小张")},          {2, QStringLiteral("同事")},
      {3, QStringLiteral("张伟")},          {5, QStringLiteral("1984-07-19")},
      {7, QStringLiteral("星辰科技")},      {8, QStringLiteral("研发部")},
      {9, QStringLiteral("工程师")},        {10, QStringLiteral("010-62345678")},
      {15, QStringLiteral("100080")},       {17, QStringLiteral("138 0013 8000")},
      {20, QStringLiteral("zw@example.cn")}, {21, QStringLiteral("https://example.cn/zw")},
      {22, QStringLiteral("老同学\n照片链接：https://lh3.googleusercontent.com/contacts/zw")}};
  for (const auto& [f, v] : zhang) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
}

TEST_F(CsvImport, OutlookWithItsBirthdayAndAddressParts) {
  const auto r = importFile(CsvFixture(QStringLiteral("outlook.csv")));
  ASSERT_EQ(r.size(), 2u);
  const std::vector<std::pair<int, QString>> mary = {
      {2, QStringLiteral("Friends")},       {3, QStringLiteral("Mary Anne Johnson")},
      {4, QStringLiteral("女性 (Female)")},  {5, QStringLiteral("1984-07-19")},
      {7, QStringLiteral("Acme Corp")},     {8, QStringLiteral("Sales")},
      {9, QStringLiteral("Manager")},       {10, QStringLiteral("+1 555 0101")},
      {11, QStringLiteral("+1 555 0102")},  {12, QStringLiteral("12 Main St, Springfield, IL, United States")},
      {13, QStringLiteral("John")},         {14, QStringLiteral("+1 555 0104")},
      {15, QStringLiteral("62701")},        {17, QStringLiteral("+1 555 0100")},
      {20, QStringLiteral("mary@example.com")}, {21, QStringLiteral("https://example.com/mary")},
      {22, QStringLiteral("Met at \"the\" conference, 2019\n其他电子邮件：mary2@example.com\n其他电话：+1 555 0103\n"
                          "其他地址：1 Work Rd, Springfield 12345")}};
  for (const auto& [f, v] : mary) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
  EXPECT_EQ(r[1].fields[3], QStringLiteral("张伟"));
  EXPECT_EQ(r[1].fields[5], QString());  // "0/0/00" is no birthday
  EXPECT_EQ(r[1].fields[4], QString());  // "Unspecified"
}

// Outlook on a Chinese system: the columns under Chinese names, read as the English export is.
TEST_F(CsvImport, OutlookWithChineseHeaders) {
  const auto r = importFile(CsvFixture(QStringLiteral("outlook-zh.csv")));
  ASSERT_EQ(r.size(), 2u);
  const std::vector<std::pair<int, QString>> zhang = {
      {2, QStringLiteral("同事")},          {3, QStringLiteral("张伟")},
      {4, QStringLiteral("男性 (Male)")},   {5, QString()},  // "0/0/00" is no birthday
      {7, QStringLiteral("星辰科技")},      {8, QStringLiteral("研发部")},
      {9, QStringLiteral("工程师")},        {10, QStringLiteral("010-62345678")},
      {11, QStringLiteral("010-62345679")}, {12, QStringLiteral("中国北京市海淀区中关村大街1号")},
      {13, QStringLiteral("李娜")},         {14, QStringLiteral("010-82345678")},
      {15, QStringLiteral("100080")},       {17, QStringLiteral("13800138000")},
      {20, QStringLiteral("zw@example.cn")}, {21, QStringLiteral("https://example.cn/zw")},
      {22, QStringLiteral("老同学\n其他电子邮件：zw@work.example.cn\n其他电话：010-62345670\n"
                          "其他地址：北京知春路2号 100083")}};
  for (const auto& [f, v] : zhang) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
  EXPECT_EQ(r[1].fields[3], QStringLiteral("王芳"));
  EXPECT_EQ(r[1].fields[5], QStringLiteral("1984/7/19"));  // a date it cannot read stays as written
}

// Yahoo's export: bare "First"/"Last" and "Home"/"Work", the home address in parts, the rest noted.
TEST_F(CsvImport, YahooWithItsOwnColumnNames) {
  const auto r = importFile(CsvFixture(QStringLiteral("yahoo.csv")));
  ASSERT_EQ(r.size(), 2u);
  const std::vector<std::pair<int, QString>> mary = {
      {1, QStringLiteral("Mae")},           {2, QStringLiteral("Friends")},
      {3, QStringLiteral("Mary Anne Johnson")}, {5, QStringLiteral("1984-07-19")},
      {7, QStringLiteral("Acme Corp")},     {9, QStringLiteral("Manager")},
      {10, QStringLiteral("+1 555 0101")},  {11, QStringLiteral("+1 555 0102")},
      {12, QStringLiteral("12 Main St, Springfield, IL, United States")},
      {14, QStringLiteral("+1 555 0104")},  {15, QStringLiteral("62701")},
      {17, QStringLiteral("+1 555 0100")},  {18, QStringLiteral("+1 555 0199")},
      {20, QStringLiteral("mary@example.com")}, {21, QStringLiteral("https://example.com/mary")},
      {22, QStringLiteral("Met at the conference\n其他电话：+1 555 0105\n其他电子邮件：mary2@example.com\n"
                          "其他网址：https://acme.example\n即时通讯：mary_j\nCustom 1：Likes tea\n"
                          "其他地址：1 Work Rd, Springfield, IL, United States 12345")}};
  for (const auto& [f, v] : mary) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
  EXPECT_EQ(r[1].fields[3], QStringLiteral("张伟"));
  EXPECT_EQ(r[1].fields[12], QStringLiteral("中国北京中关村大街1号"));
  EXPECT_EQ(r[1].fields[15], QStringLiteral("100080"));
  EXPECT_EQ(r[1].fields[22], QString());
}

// Google Contacts as Android fills it: labels of the user's own kept as written, a spouse and a
// QQ number in their fields, the other relations, events, messengers and custom fields noted.
TEST_F(CsvImport, GoogleContactsLabelsOfTheUsersOwn) {
  const auto r = importFile(CsvFixture(QStringLiteral("google-custom.csv")));
  ASSERT_EQ(r.size(), 1u);
  const std::vector<std::pair<int, QString>> zhang = {
      {1, QStringLiteral("小张")},       {2, QStringLiteral("同事")},     {3, QStringLiteral("张伟")},
      {13, QStringLiteral("李娜")},      {16, QStringLiteral("12345678")}, {17, QStringLiteral("13800138000")},
      {20, QStringLiteral("zw@example.cn")},
      {22, QStringLiteral("老同学\n其他电话：010-62345678 (My Office Line)\n"
                          "其他电子邮件：zw@school.example.cn (Old School)\n相关人：张强 (Brother)\n"
                          "纪念日：2010-05-01\n即时通讯：zhangwei.work (Skype)\nBlood Type：A")}};
  for (const auto& [f, v] : zhang) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
}

// Thunderbird's "Birth Day" is the day of the month: the birthday is made of its three parts.
TEST_F(CsvImport, ThunderbirdWithItsBirthdayInParts) {
  const auto r = importFile(CsvFixture(QStringLiteral("thunderbird.csv")));
  ASSERT_EQ(r.size(), 2u);
  const std::vector<std::pair<int, QString>> li = {
      {1, QStringLiteral("Xiaoming")},      {3, QStringLiteral("Li Ming")},
      {5, QStringLiteral("1984-07-19")},    {7, QStringLiteral("Acme")},
      {8, QStringLiteral("R&D")},           {9, QStringLiteral("Engineer")},
      {10, QStringLiteral("010-1111")},     {11, QStringLiteral("010-3333")},
      {12, QStringLiteral("1 Home Rd Flat 2, Beijing, BJ, China")},
      {14, QStringLiteral("010-2222")},     {15, QStringLiteral("100000")},
      {17, QStringLiteral("13911112222")},  {18, QStringLiteral("96000")},
      {20, QStringLiteral("liming@example.com")}, {21, QStringLiteral("https://a.example")},
      {22, QStringLiteral("note, with comma\n其他电子邮件：lm@home.example\n其他网址：https://b.example\n"
                          "其他地址：2 Work Rd, Beijing, BJ, China 100001")}};
  for (const auto& [f, v] : li) EXPECT_EQ(r[0].fields[size_t(f)], v) << "field " << f;
  EXPECT_EQ(r[1].fields[3], QStringLiteral("王芳"));
  EXPECT_EQ(r[1].fields[5], QStringLiteral("03-08"));  // no year
  EXPECT_EQ(r[1].fields[12], QStringLiteral("中国北京中关村大街1号"));
  EXPECT_EQ(r[1].fields[20], QStringLiteral("wf@example.cn"));
}

TEST_F(CsvImport, DelimitersAndEncodingsOfEveryCommonShape) {
  struct Case {
    const char* file;
    const char* encoding;
    QChar delimiter;
    int badBytes;
  };
  const Case cases[] = {{"generic-tab.txt", "UTF-8", u'\t', 0},
                        {"generic-semicolon.csv", "UTF-8", u';', 0},
                        {"generic-utf16.csv", "UTF-16LE", u',', 0},
                        {"generic-utf16-nobom.csv", "UTF-16LE", u',', 0},
                        {"generic-utf16be-nobom.csv", "UTF-16BE", u',', 0},
                        {"generic-gbk.csv", "GB18030", u',', 0},
                        {"generic-badbyte.csv", "UTF-8", u',', 1}};
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (const RecordData& old : all()) ids.push_back(old.id);
    ASSERT_TRUE(DeleteRecords(db(), ids).ok());
    SourceNotes notes;
    const auto r = importFile(CsvFixture(QString::fromLatin1(c.file)), &notes);
    ASSERT_EQ(r.size(), 2u) << c.file;
    EXPECT_EQ(notes.encoding, QString::fromLatin1(c.encoding)) << c.file;
    EXPECT_EQ(notes.delimiter, c.delimiter) << c.file;
    EXPECT_EQ(notes.badBytes, c.badBytes) << c.file;
    EXPECT_EQ(r[0].fields[3], QStringLiteral("王芳")) << c.file;
    EXPECT_EQ(r[0].fields[17], QStringLiteral("13600000000")) << c.file;
    EXPECT_TRUE(r[0].fields[7].startsWith(QStringLiteral("华光公司"))) << c.file;
    EXPECT_EQ(r[0].fields[22], QStringLiteral("多行\n备注")) << c.file;  // a line break inside quotes
    EXPECT_EQ(r[1].fields[3], QStringLiteral("李雷")) << c.file;
  }
}

TEST_F(CsvImport, Big5IsToldFromGbkAndTheChoiceCanBeOverridden) {
  SourceNotes notes;
  auto r = importFile(CsvFixture(QStringLiteral("generic-big5.csv")), &notes);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(notes.encoding, QStringLiteral("Big5"));
  EXPECT_EQ(r[0].fields[3], QStringLiteral("陳大文"));
  EXPECT_EQ(r[0].fields[17], QStringLiteral("0912345678"));
  EXPECT_EQ(r[0].fields[22], QStringLiteral("資訊部門主管"));

  // The user's choice wins over the guess (here a wrong one, to show it is taken).
  const SourceTable forced = ReadTextTable(FileBytes(CsvFixture(QStringLiteral("generic-gbk.csv"))), {},
                                           {QStringLiteral("Big5"), {}}, nullptr);
  ASSERT_EQ(forced.rows.size(), 2u);
  EXPECT_NE(ValueText(forced.rows[0][0]), QStringLiteral("王芳"));
}

TEST_F(CsvImport, AWesternCodePageIsNotReadAsChinese) {
  SourceNotes notes;
  const auto r = importFile(CsvFixture(QStringLiteral("outlook-1252.csv")), &notes);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(notes.encoding, QStringLiteral("windows-1252"));
  EXPECT_EQ(r[0].fields[3], QStringLiteral("José Müller"));
  EXPECT_EQ(r[0].fields[17], QStringLiteral("+34 600 000 000"));
}

TEST(CsvText, AQuoteThatNeverClosesIsReportedAndItsRecordLeftOut) {
  TextReadInfo info;
  const SourceTable t =
      ReadTextTable(FileBytes(CsvFixture(QStringLiteral("truncated.csv"))), {}, {}, &info);
  EXPECT_TRUE(info.truncated);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(ValueText(t.rows[1][0]), QStringLiteral("李雷"));
  TextReadInfo whole;
  ReadTextTable(FileBytes(CsvFixture(QStringLiteral("generic-tab.txt"))), {}, {}, &whole);
  EXPECT_FALSE(whole.truncated);
}

TEST(CsvText, DelimiterDetection) {
  const std::vector<std::pair<const char*, QChar>> cases = {
      {"a,b,c\n1,2,3\n", u','},
      {"a\tb\tc\n1\t2\t3\n", u'\t'},
      {"a;b;c\n1;2;3\n", u';'},
      {"name;note\n\"x, y\";z\n", u';'},  // commas inside quotes do not count
      {"a\tb, c\n1\t2, 3\n", u'\t'},
      {"single\nvalue\n", u','}};
  for (const auto& [text, d] : cases) EXPECT_EQ(DetectDelimiter(QString::fromUtf8(text)), d) << text;
}

TEST(HeaderMappingRules, GoogleIsGoogleWhateverTheLayoutsNames) {
  // The English layout names fields "Name", "Nickname", "Birthday": Google's columns too.
  FieldLayout english = DefaultLayout(BuiltinLanguage::Simplified);
  const QStringList names = QStringLiteral("Nickname|Group|Name|Sex|Birthday|Initials|Company|Department|Position|"
                                           "Work phone|Fax|Home address|Spouse|Home phone|Postcode|OICQ|Mobile|Pager|"
                                           "ICQ|E-mail|Home page|Remarks").split(u'|');
  for (int i = 1; i <= kFieldCount; ++i) english.FieldNames[size_t(i)] = names[i - 1];
  SourceTable t = ReadTextTable(FileBytes(CsvFixture(QStringLiteral("google.csv"))));
  const HeaderRecognition g = RecogniseHeader(t, english);
  EXPECT_EQ(g.dialect, HeaderDialect::Google);
  ASSERT_FALSE(g.mapping[17].isEmpty());
  EXPECT_EQ(ValueText(t.rows[0][size_t(t.columnIndex(g.mapping[17]))]), QStringLiteral("13800138000"));
}

TEST(HeaderMappingRules, UnrecognisedHeadersStayManual) {
  SourceTable t = ReadTextTable("甲,乙\r\n1,2\r\n");
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  const HeaderRecognition h = RecogniseHeader(t, layout);
  EXPECT_EQ(h.dialect, HeaderDialect::Unknown);
  EXPECT_EQ(t.columns.size(), 2u);
  for (const QString& m : h.mapping) EXPECT_TRUE(m.isEmpty());
  // English synonyms, and name parts joined for a Chinese name without a full-name column.
  SourceTable u = ReadTextTable("Last Name,First Name,Cell Phone,E-Mail\r\n张,伟,138,a@b.cn\r\n");
  const HeaderRecognition g = RecogniseHeader(u, layout);
  EXPECT_EQ(g.mapping[17], QStringLiteral("Cell Phone"));
  EXPECT_EQ(g.mapping[20], QStringLiteral("E-Mail"));
  ASSERT_FALSE(g.mapping[3].isEmpty());
  EXPECT_EQ(ValueText(u.rows[0][size_t(u.columnIndex(g.mapping[3]))]), QStringLiteral("张伟"));
}

}  // namespace
}  // namespace notes::test
