// The format drivers: text, xBase and Access (through the reader program).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>

#include "notes/exchange/formats/AccessFile.h"
#include "notes/exchange/formats/MdbStream.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/ErrorText.h"
#include "tests/notes/exchange/ExchangeTestUtil.h"

namespace notes::test {
namespace {

// ---- text files ----

TEST(TextFile, DecodesByBomOrContent) {
  const QString text = QStringLiteral("姓名,备注\r\n张伟,老张\r\n");
  QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
  for (QChar c : text) {
    utf16le += char(c.unicode() & 0xFF);
    utf16le += char(c.unicode() >> 8);
    utf16be += char(c.unicode() >> 8);
    utf16be += char(c.unicode() & 0xFF);
  }
  SetCodePage(LegacyCodePage::Gbk);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"utf-8 with bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"utf-8 without bom", text.toUtf8()},
      {"utf-16le", utf16le},
      {"utf-16be", utf16be},
      {"legacy gbk", ToLegacy(text)},
  };
  for (const auto& c : cases) {
    SourceTable t = ReadTextTable(c.bytes, QStringLiteral("t"));
    ASSERT_EQ(t.columns.size(), 2u) << c.what;
    EXPECT_EQ(t.columns[0].name, QStringLiteral("姓名")) << c.what;
    ASSERT_EQ(t.rows.size(), 1u) << c.what;
    EXPECT_EQ(t.rows[0][1].toString(), QStringLiteral("老张")) << c.what;
  }
}

TEST(TextFile, ParsesQuotedFieldsAndRaggedRows) {
  const QByteArray csv =
      "a,,a,b\n"
      "\"x, y\",\"say \"\"hi\"\"\",\"two\r\nlines\",\n"
      "only\r"
      "\r\n"
      "1,2,3,4,5\n"
      "\"open";
  TextReadInfo info;
  SourceTable t = ReadTextTable(csv, {}, {}, &info);
  ASSERT_EQ(t.columns.size(), 4u);
  // Empty and repeated header names are named after their column.
  EXPECT_EQ(t.columns[1].name, QStringLiteral("F2"));
  EXPECT_EQ(t.columns[2].name, QStringLiteral("F3"));
  // The empty line is no record; the last, whose quote never closes, is not whole.
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_TRUE(info.truncated);
  EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("x, y"));
  EXPECT_EQ(t.rows[0][1].toString(), QStringLiteral("say \"hi\""));
  EXPECT_EQ(t.rows[0][2].toString(), QStringLiteral("two\r\nlines"));
  EXPECT_TRUE(t.rows[0][3].isNull());  // empty field
  EXPECT_EQ(t.rows[1][0].toString(), QStringLiteral("only"));
  EXPECT_TRUE(t.rows[1][1].isNull());                       // missing trailing fields
  EXPECT_EQ(t.rows[2][3].toString(), QStringLiteral("4"));  // extra field dropped

  // Columns are mapped by name: a header that already holds a made-up name still gives unique
  // names, so the second column's values are reachable.
  t = ReadTextTable("F2,,x\n1,2,3\n");
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[0].name, QStringLiteral("F2"));
  ASSERT_EQ(t.columns[1].name, QStringLiteral("F2_2"));
  EXPECT_EQ(t.rows[0][size_t(t.columnIndex(t.columns[1].name))].toString(), QStringLiteral("2"));
}

TEST(TextFile, WritesUtf8WithBomThatReadsBack) {
  const QStringList header{QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("x")};
  const std::vector<QStringList> rows{
      {QStringLiteral("王五 Wang Wu"),
       QStringLiteral("two lines\r\nwith a comma, \"双引号\", 'single' and\ta TAB"),
       QStringLiteral(" padded ")},
      {QStringLiteral("李四"), QString(), QString()},
  };
  const QByteArray bytes = WriteCsv(header, rows);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("\r\n\xE6\x9D\x8E\xE5\x9B\x9B,,\r\n"));  // 李四,,
  SourceTable t = ReadTextTable(bytes);
  ASSERT_EQ(t.rows.size(), 2u);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(t.rows[0][size_t(c)].toString(), rows[0][c]);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.txt"));
  ASSERT_TRUE(WriteTextFile(path, header, rows).ok());
  SourceTable fromFile;
  ASSERT_TRUE(ReadTextFile(path, fromFile).ok());
  EXPECT_EQ(fromFile.name, QStringLiteral("out"));
  EXPECT_EQ(fromFile.rows.size(), 2u);
  EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("none.txt")), fromFile).number, kEngineUnknownFormat);
}

// ---- xBase ----

QString Repeat(const QString& s, int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<XbaseField> SampleFields(XbaseFlavor flavor) {
  return {{QStringLiteral("姓名"), 'C', 7},
          {QStringLiteral("ICQ_号码号码号码"), 'C', 10},
          {QStringLiteral("ICQ_号码号码号码X"), 'C', 10},
          {QStringLiteral("备注"), 'M', 10},
          {QStringLiteral("Photo"), flavor == XbaseFlavor::Fox ? 'G' : 'B', 10}};
}

std::vector<XbaseRow> SampleRows() {
  return {{QStringLiteral("王芳王芳Amy"), QStringLiteral("ab"), QVariant(),
           Repeat(QStringLiteral("【段】"), 1000), FileBytes(Fixture(QStringLiteral("photo-5.jpg")))},
          {QVariant(), QVariant(), QStringLiteral("z"), QVariant(), QVariant()}};
}

TEST(XbaseFile, RoundTripsTextMemoAndPhotoInBothFlavors) {
  SetCodePage(LegacyCodePage::Gbk);
  for (XbaseFlavor flavor : {XbaseFlavor::Dbase, XbaseFlavor::Fox}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.dbf"));
    ASSERT_TRUE(WriteXbaseFile(path, flavor, SampleFields(flavor), SampleRows()).ok());
    EXPECT_TRUE(QFile::exists(XbaseMemoPath(path, flavor)));
    SourceTable t;
    ASSERT_TRUE(ReadXbaseFile(path, t).ok());
    ASSERT_EQ(t.columns.size(), 5u);
    EXPECT_EQ(t.columns[0].name, QStringLiteral("姓名"));
    // Cut to ten bytes without splitting a character, then made unique.
    EXPECT_EQ(t.columns[1].name, QStringLiteral("ICQ_号码号"));
    EXPECT_EQ(t.columns[2].name, QStringLiteral("ICQ_号码1"));
    EXPECT_EQ(t.columns[3].kind, ColumnKind::Memo);
    EXPECT_EQ(t.columns[4].kind, ColumnKind::LongBinary);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("王芳王"));  // 7 bytes: no half character
    EXPECT_EQ(t.rows[0][3].toString(), Repeat(QStringLiteral("【段】"), 1000));
    EXPECT_EQ(t.rows[0][4].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-5.jpg"))));
    EXPECT_TRUE(t.rows[1][0].isNull());
    EXPECT_TRUE(t.rows[1][3].isNull());
    EXPECT_TRUE(t.rows[1][4].isNull());
    EXPECT_EQ(t.rows[1][2].toString(), QStringLiteral("z"));
  }
}

// An independent reader must see the same table (Debian's own python3 with dbfread).
TEST(XbaseFile, ReadsBackWithDbfread) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no python3";
  SetCodePage(LegacyCodePage::Gbk);
  for (XbaseFlavor flavor : {XbaseFlavor::Dbase, XbaseFlavor::Fox}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.dbf"));
    ASSERT_TRUE(WriteXbaseFile(path, flavor, SampleFields(flavor), SampleRows()).ok());
    // dbfread cuts dBASE binary memos at 0x1F, so the photo is compared for FoxPro only.
    const QString script = QStringLiteral(
        "import sys, hashlib, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict')\n"
        "r = list(t)\n"
        "print(t.field_names[0], t.field_names[1], t.field_names[2])\n"
        "print(len(r), r[0]['姓名'], len(r[0]['备注']), r[0]['备注'][:4], r[1]['ICQ_号码1'])\n"
        "print(hashlib.md5(bytes(r[0]['Photo'] or b'')).hexdigest() if sys.argv[2] == 'fox' else '-')\n");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), script, path,
              flavor == XbaseFlavor::Fox ? QStringLiteral("fox") : QStringLiteral("db")});
    ASSERT_TRUE(py.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lines.size(), 3) << py.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("姓名 ICQ_号码号 ICQ_号码1"));
    EXPECT_EQ(lines[1], QStringLiteral("2 王芳王 3000 【段】【 z"));
    if (flavor == XbaseFlavor::Fox) {
      const QByteArray md5 =
          QCryptographicHash::hash(FileBytes(Fixture(QStringLiteral("photo-5.jpg"))), QCryptographicHash::Md5)
              .toHex();
      EXPECT_EQ(lines[2], QString::fromLatin1(md5));
    }
  }
}

TEST(XbaseFile, DamagedInputIsRefusedOrReadSafely) {
  SetCodePage(LegacyCodePage::Gbk);
  const XbaseImage image = WriteXbaseBytes(XbaseFlavor::Fox, SampleFields(XbaseFlavor::Fox), SampleRows());
  SourceTable t;
  EXPECT_EQ(ReadXbaseBytes("short", {}, MemoFormat::None, t).number, kEngineUnknownFormat);
  QByteArray badHeader = image.dbf;
  badHeader[8] = char(0xFF);  // header longer than the file
  badHeader[9] = char(0x7F);
  EXPECT_EQ(ReadXbaseBytes(badHeader, image.memo, MemoFormat::Fox, t).number, kEngineUnknownFormat);
  // A truncated table and memo lose rows and memos, nothing else.
  ASSERT_TRUE(
      ReadXbaseBytes(image.dbf.left(image.dbf.size() - 40), image.memo.left(600), MemoFormat::Fox, t).ok());
  EXPECT_EQ(t.rows.size(), 1u);
  EXPECT_TRUE(t.rows[0][4].toByteArray().size() < 7278);
}

// When the table cannot be written, the old memo file beside it is not replaced either: a new
// memo with the old table would be a damaged pair.
TEST(XbaseFile, FailedWriteKeepsTheOldMemoFile) {
  SetCodePage(LegacyCodePage::Gbk);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("book.dbf"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("book.dbf")));  // the table's name is taken
  const QString memoPath = XbaseMemoPath(path, XbaseFlavor::Dbase);
  {
    QFile old(memoPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old memo");
  }
  EXPECT_FALSE(WriteXbaseFile(path, XbaseFlavor::Dbase, SampleFields(XbaseFlavor::Dbase), SampleRows()).ok());
  EXPECT_EQ(FileBytes(memoPath), QByteArray("old memo"));
}

// A memo file of the other flavor beside the table (left by an earlier export) is not read as
// the table's memo; the version byte names the right one.
TEST(XbaseFile, StaleMemoOfTheOtherFlavorIsIgnored) {
  SetCodePage(LegacyCodePage::Gbk);
  for (XbaseFlavor flavor : {XbaseFlavor::Dbase, XbaseFlavor::Fox}) {
    const XbaseFlavor other = flavor == XbaseFlavor::Fox ? XbaseFlavor::Dbase : XbaseFlavor::Fox;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.dbf"));
    std::vector<XbaseRow> stale = SampleRows();
    stale[0][3] = QStringLiteral("old memo");
    stale[0][4] = QByteArray("old photo");
    ASSERT_TRUE(WriteXbaseFile(path, other, SampleFields(other), stale).ok());
    ASSERT_TRUE(WriteXbaseFile(path, flavor, SampleFields(flavor), SampleRows()).ok());
    ASSERT_TRUE(QFile::exists(XbaseMemoPath(path, other)));
    SourceTable t;
    ASSERT_TRUE(ReadXbaseFile(path, t).ok());
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][3].toString(), Repeat(QStringLiteral("【段】"), 1000));
    EXPECT_EQ(t.rows[0][4].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-5.jpg"))));
  }
}

// Fields of no bytes are refused: 2000 of them in one-byte records would turn every byte of a
// file into 2000 values.
TEST(XbaseFile, ZeroLengthFieldsAreRefused) {
  const int fieldCount = 2000;
  const int headerLength = 32 + 32 * fieldCount + 1;
  QByteArray dbf(headerLength, '\0');
  dbf[0] = 0x03;
  dbf[4] = char(0xFF);
  dbf[5] = char(0xFF);
  dbf[6] = char(0xFF);
  dbf[8] = char(headerLength & 0xFF);
  dbf[9] = char(headerLength >> 8);
  dbf[10] = 1;
  for (int i = 0; i < fieldCount; ++i) {
    dbf[32 + 32 * i] = 'A';
    dbf[32 + 32 * i + 11] = 'C';
  }
  dbf[headerLength - 1] = 0x0D;
  dbf.append(100000, ' ');
  SourceTable t;
  EXPECT_EQ(ReadXbaseBytes(dbf, {}, MemoFormat::None, t).number, kEngineUnknownFormat);
  EXPECT_TRUE(t.rows.empty());
}

// Records that all point at one unterminated memo cannot make the reader copy the memo file
// once per record: together the memos read stay near the memo file's size.
TEST(XbaseFile, OverlappingMemosAreBounded) {
  const int rows = 1000;
  const int headerLength = 32 + 32 + 1;
  QByteArray dbf(headerLength, '\0');
  dbf[0] = char(0x83);
  dbf[4] = char(rows & 0xFF);
  dbf[5] = char(rows >> 8);
  dbf[8] = char(headerLength);
  dbf[10] = 11;
  dbf.replace(32, 4, "NOTE");
  dbf[32 + 11] = 'M';
  dbf[32 + 16] = 10;
  dbf[headerLength - 1] = 0x0D;
  for (int r = 0; r < rows; ++r) dbf += QByteArray(" ") + QByteArray("1").rightJustified(10, ' ');
  QByteArray dbt(512, '\0');
  dbt.append(100 * 1024, 'x');  // no 0x1A: the memo runs to the end of the file
  SourceTable t;
  ASSERT_TRUE(ReadXbaseBytes(dbf, dbt, MemoFormat::Dbase3, t).ok());
  ASSERT_EQ(t.rows.size(), size_t(rows));
  EXPECT_EQ(t.rows[0][0].toString().size(), 100 * 1024);
  qint64 total = 0;
  for (const auto& row : t.rows) total += row[0].toString().size();
  EXPECT_LE(total, 2 * dbt.size() + (1 << 20));
}

// Names made unique by a number keep blanks turned into "_" like the others.
TEST(XbaseFile, NumberedNamesHaveNoBlanks) {
  SetCodePage(LegacyCodePage::Gbk);
  const QStringList names =
      XbaseFieldNames({QStringLiteral("Home Phone 1"), QStringLiteral("Home Phone 2"), QStringLiteral("Home")});
  EXPECT_EQ(names, (QStringList{QStringLiteral("Home_Phone"), QStringLiteral("Home_Phon1"), QStringLiteral("Home")}));
}

// ---- Access ----

class AccessFile : public ::testing::Test {
 protected:
  UseBuiltReader reader;
};

TEST_F(AccessFile, ListsUserTablesOnly) {
  QStringList tables;
  ASSERT_TRUE(ListAccessTables(Fixture(QStringLiteral("mixed-types.mdb")), tables).ok());
  EXPECT_EQ(tables, (QStringList{QStringLiteral("People"), QStringLiteral("Orders")}));
  ASSERT_TRUE(ListAccessTables(Fixture(QStringLiteral("contacts-2x.txl")), tables).ok());
  EXPECT_EQ(tables, QStringList{QStringLiteral("通讯录")});
}

TEST_F(AccessFile, ReadsContactsWithNullsLongMemoAndPhotos) {
  SourceTable t;
  ASSERT_TRUE(ReadAccessTable(Fixture(QStringLiteral("contacts-2x.txl")), QStringLiteral("通讯录"), t).ok());
  ASSERT_EQ(t.columns.size(), 18u);
  EXPECT_EQ(t.columns[0].name, QStringLiteral("编号"));
  EXPECT_EQ(t.columns[17].kind, ColumnKind::Memo);
  ASSERT_EQ(t.rows.size(), 6u);
  EXPECT_EQ(t.rows[1][1].toString(), QStringLiteral("刘大卫 David"));
  EXPECT_EQ(t.rows[1][2].toString(), QStringLiteral("O'Neil"));
  EXPECT_TRUE(t.rows[1][10].isNull());  // 传真
  EXPECT_TRUE(t.rows[1][17].toString().contains(QStringLiteral("\r\n")));
  EXPECT_TRUE(t.rows[2][1].isNull());
  EXPECT_EQ(t.rows[3][17].toString().size(), 3000);
  EXPECT_TRUE(t.rows[3][17].toString().endsWith(u'。'));

  SourceTable photos;
  ASSERT_TRUE(
      ReadAccessTable(Fixture(QStringLiteral("contacts-2x.pho")), QStringLiteral("图片"), photos).ok());
  ASSERT_EQ(photos.rows.size(), 4u);
  EXPECT_EQ(photos.columns[1].kind, ColumnKind::LongBinary);
  EXPECT_EQ(photos.rows[2][0].toString(), QStringLiteral("5"));
  EXPECT_EQ(photos.rows[2][1].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-5.jpg"))));
}

TEST_F(AccessFile, ColumnKindsOfEveryType) {
  SourceTable t;
  qint64 promised = 0;
  ASSERT_TRUE(
      ReadAccessTable(Fixture(QStringLiteral("mixed-types.mdb")), QStringLiteral("People"), t, &promised).ok());
  EXPECT_EQ(promised, 5);
  const ColumnKind expected[] = {
      ColumnKind::Number,  ColumnKind::Text,   ColumnKind::Memo,      ColumnKind::Number, ColumnKind::Number,
      ColumnKind::Number,  ColumnKind::Number, ColumnKind::Number,    ColumnKind::Number, ColumnKind::Date,
      ColumnKind::Boolean, ColumnKind::Guid,   ColumnKind::LongBinary};
  ASSERT_EQ(t.columns.size(), std::size(expected));
  for (size_t i = 0; i < t.columns.size(); ++i) EXPECT_EQ(t.columns[i].kind, expected[i]) << i;
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.rows[0][9].toString(), QStringLiteral("1985-03-12"));  // the date alone
  for (const auto& row : t.rows)  // Yes/No in the interface's words
    EXPECT_TRUE(row[10].toString() == QStringLiteral("是") || row[10].toString() == QStringLiteral("否"))
        << row[10].toString().toStdString();
  EXPECT_EQ(t.rows[1][3].toString(), QStringLiteral("-2147483648"));
  EXPECT_TRUE(t.rows[1][12].isNull());
  EXPECT_EQ(t.rows[0][12].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-1.jpg"))));
  EXPECT_TRUE(t.rows[3][3].isNull());

  SourceTable empty;
  ASSERT_TRUE(
      ReadAccessTable(Fixture(QStringLiteral("empty-table.mdb")), QStringLiteral("通讯录"), empty).ok());
  EXPECT_EQ(empty.columns.size(), 18u);
  EXPECT_TRUE(empty.rows.empty());
}

// One table's definition (its 4 KB page starts 02 01) says it has 300 columns where Access
// allows 255: that table is refused as damaged, without a buffer for each claimed column, and
// the file's other table still reads.
TEST_F(AccessFile, ATableClaimingMoreColumnsThanAccessAllowsIsRefused) {
  QByteArray bytes = FileBytes(Fixture(QStringLiteral("mixed-types.mdb")));
  constexpr qsizetype kPage = 4096, kColumnCount = 45;  // Jet 4
  int patched = 0;
  for (qsizetype at = 0; at + kPage <= bytes.size(); at += kPage) {
    uchar* page = reinterpret_cast<uchar*>(bytes.data() + at);
    if (page[0] == 2 && page[1] == 1 && qFromLittleEndian<quint16>(page + kColumnCount) == 3) {  // Orders
      qToLittleEndian<quint16>(300, page + kColumnCount);
      ++patched;
    }
  }
  ASSERT_EQ(patched, 1);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("columns.mdb"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  SourceTable t;
  EXPECT_EQ(ReadAccessTable(path, QStringLiteral("Orders"), t).number, kEngineDamaged);
  EXPECT_TRUE(t.columns.empty());
  EXPECT_EQ(AccessTableReader().open(path, QStringLiteral("Orders")).number, kEngineDamaged);
  ASSERT_TRUE(ReadAccessTable(path, QStringLiteral("People"), t).ok());
  EXPECT_EQ(t.columns.size(), 13u);
}

// The large photo's long value runs over two pages (30, then 31, where the chain ends); the
// last page is made to lead back to the first, so the chain runs in a circle. The reader takes
// that photo as null, without running out of memory on it (it runs here with a bounded address
// space, its complaints kept), and every other photo of the table as it is.
TEST_F(AccessFile, APhotoWhosePagesRunInACircleIsNull) {
  QByteArray bytes = FileBytes(Fixture(QStringLiteral("contacts-2x.pho")));
  constexpr qsizetype kPage = 4096;
  auto firstRow = [&](int page) {  // the first row of a long-value page, as an offset in the file
    const qsizetype at = page * kPage;
    EXPECT_EQ(bytes.mid(at + 4, 4), QByteArray("LVAL"));
    return at + (qFromLittleEndian<quint16>(bytes.constData() + at + 14) & 0x1FFF);
  };
  const qsizetype from = firstRow(30), to = firstRow(31);
  ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + from), 31u << 8);  // page 31, row 0
  ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + to), 0u);          // the end
  qToLittleEndian<quint32>(30u << 8, bytes.data() + to);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("circle.pho"));
  const QString log = dir.filePath(QStringLiteral("reader.log"));
  const QString limited = dir.filePath(QStringLiteral("limited.sh"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QFile w(limited);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
#if defined(__SANITIZE_ADDRESS__)
    const QByteArray limit;  // the sanitizer needs a vast address space of its own
#else
    const QByteArray limit = "ulimit -v 400000\n";
#endif
    w.write("#!/bin/sh\n" + limit + "exec '" + AccessReaderPath().toUtf8() + "' \"$@\" 2>'" + log.toUtf8() + "'\n");
    w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  SetAccessReaderPath(limited);
  SourceTable t;
  ASSERT_TRUE(ReadAccessTable(path, QStringLiteral("图片"), t).ok());
  EXPECT_FALSE(FileBytes(log).contains("memory")) << FileBytes(log).constData();
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0][1].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-1.jpg"))));
  EXPECT_EQ(t.rows[1][1].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-2.jpg"))));
  EXPECT_FALSE(t.rows[2][1].isValid());
  EXPECT_EQ(t.rows[3][1].toByteArray(), FileBytes(Fixture(QStringLiteral("photo-orphan.jpg"))));
}

TEST_F(AccessFile, FailuresCarryTheirNumbers) {
  QTemporaryDir dir;
  const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
  }
  QStringList tables;
  SourceTable t;
  EXPECT_EQ(ListAccessTables(junk, tables).number, kEngineUnknownFormat);
  EXPECT_EQ(ReadAccessTable(Fixture(QStringLiteral("mixed-types.mdb")), QStringLiteral("Nope"), t).number,
            kEngineNoTable);

  // A reader that hangs is stopped after the time limit; one that dies or talks nonsense is
  // a damaged file, not a crash of ours.
  const QString hang = dir.filePath(QStringLiteral("hang.sh"));
  const QString crash = dir.filePath(QStringLiteral("crash.sh"));
  const QString babble = dir.filePath(QStringLiteral("babble.sh"));
  for (const auto& [p, body] :
       {std::pair{hang, "#!/bin/sh\nexec sleep 20\n"}, std::pair{crash, "#!/bin/sh\nkill -SEGV $$\n"},
        std::pair{babble, "#!/bin/sh\necho OMDBxxxxxxxxxxxxxxxx\n"}}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  SetAccessReaderTimeout(300);
  for (const QString& p : {hang, crash, babble}) {
    SetAccessReaderPath(p);
    EXPECT_EQ(ListAccessTables(junk, tables).number, kEngineDamaged) << p.toStdString();
  }
  // A missing reader is the installation's fault, not the file's: the error says where it looked.
  const QString missing = dir.filePath(QStringLiteral("missing"));
  SetAccessReaderPath(missing);
  const EngineError e = ListAccessTables(junk, tables);
  EXPECT_EQ(e.number, kAccessReaderMissing);
  EXPECT_TRUE(e.text.contains(missing)) << e.text.toStdString();
  EXPECT_EQ(AccessTableReader().open(junk, QStringLiteral("t")).number, kAccessReaderMissing);

  // One that is there but cannot be started is not told as missing: the system's reason is given.
  const QString garbage = dir.filePath(QStringLiteral("garbage"));
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a program");
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString head = GetText(12871).section(QStringLiteral("%1"), 0, 0);
  for (const QString& p : {garbage, dir.filePath(QStringLiteral("."))}) {
    SetAccessReaderPath(p);
    const EngineError notStarted = ListAccessTables(junk, tables);
    EXPECT_EQ(notStarted.cause, ErrorCause::ReaderNotStarted) << p.toStdString();
    const QString detail = ErrorDetail(notStarted);
    EXPECT_TRUE(detail.startsWith(head) && detail.size() > head.size()) << detail.toStdString();
  }
  // A folder may not be run: in the interface language.
  EXPECT_EQ(ErrorDetail(ListAccessTables(junk, tables)), GetText(12871, GetText(12881)));
}

TEST(AccessStream, MalformedOutputIsAnError) {
  QByteArray ok;
  {
    QDataStream s(&ok, QIODevice::WriteOnly);
    s.setVersion(mdbstream::kStreamVersion);
    mdbstream::WriteHeader(s, 0);
    s << qint32(1) << QStringLiteral("c") << qint32(mdbstream::kMdbText) << qint32(10);
    s << quint8(1) << quint8(mdbstream::kText) << QStringLiteral("v") << quint8(0);
  }
  SourceTable t;
  ASSERT_TRUE(DecodeAccessTable(ok, t).ok());
  EXPECT_EQ(t.rows.size(), 1u);
  for (qsizetype cut = 0; cut < ok.size(); ++cut)
    EXPECT_FALSE(DecodeAccessTable(ok.left(cut), t).ok()) << cut;
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// A dBASE III table as other programs write it: numbers, dates, logicals, a deleted record and
// a memo ended by 0x1A in a 512-byte-block .dbt; Big5 by its language-driver byte.
TEST(XbaseFile, ReadsForeignDbase3WithMemo) {
  struct F {
    const char* name;
    char type;
    int len;
  };
  const F fields[] = {{"NAME", 'C', 8}, {"AGE", 'N', 4}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}};
  QByteArray dbf(32, '\0');
  dbf[0] = char(0x83);
  dbf[29] = char(0x78);  // Big5
  int recLen = 1;
  for (const F& f : fields) {
    QByteArray d(32, '\0');
    d.replace(0, int(qstrlen(f.name)), f.name);
    d[11] = f.type;
    d[16] = char(f.len);
    dbf += d;
    recLen += f.len;
  }
  dbf += '\x0D';
  const int headerLen = int(dbf.size());
  const QByteArray name =
      QStringDecoder("Big5").isValid() ? QStringEncoder("Big5").encode(QStringLiteral("陳大")) : QByteArray();
  ASSERT_EQ(name.size(), 4);
  auto record = [&](char flag, const QByteArray& n, const char* age, const char* born, char ok,
                    const char* memo) {
    QByteArray r(1, flag);
    r += n.leftJustified(8, ' ') + QByteArray(age).rightJustified(4, ' ') +
         QByteArray(born).leftJustified(8, ' ') + QByteArray(1, ok) +
         QByteArray(memo).rightJustified(10, ' ');
    return r;
  };
  dbf += record(' ', name, "42", "19880808", 'T', "1");
  dbf += record('*', "gone", "1", "", 'F', "");
  dbf += record(' ', "", "", "", '?', "");
  dbf += '\x1A';
  dbf[4] = 3;
  dbf[8] = char(headerLen & 0xFF);
  dbf[9] = char(headerLen >> 8);
  dbf[10] = char(recLen);
  QByteArray dbt(512, '\0');
  dbt[0] = 2;
  dbt += QStringEncoder("Big5").encode(QStringLiteral("備註，第一行")) + "\x1A\x1A";

  QTemporaryDir dir;
  for (const auto& [file, bytes] :
       {std::pair{QStringLiteral("OLD.DBF"), dbf}, std::pair{QStringLiteral("OLD.DBT"), dbt}}) {
    QFile f(dir.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  SourceTable t;
  ASSERT_TRUE(ReadXbaseFile(dir.filePath(QStringLiteral("OLD.DBF")), t).ok());
  ASSERT_EQ(t.rows.size(), 2u);  // the deleted record is left out
  EXPECT_EQ(t.columns[1].kind, ColumnKind::Number);
  EXPECT_EQ(t.columns[2].kind, ColumnKind::Date);
  EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("陳大"));
  EXPECT_EQ(t.rows[0][1].toString(), QStringLiteral("42"));
  EXPECT_EQ(t.rows[0][2].toString(), QStringLiteral("1988-08-08"));
  EXPECT_EQ(t.rows[0][3].toString(), QStringLiteral("是"));  // the interface's word for yes
  EXPECT_EQ(t.rows[0][4].toString(), QStringLiteral("備註，第一行"));
  for (const QVariant& v : t.rows[1]) EXPECT_TRUE(v.isNull());

  // A repeated field name (case aside) is numbered, so both columns can be mapped.
  QByteArray twice = dbf;
  twice.replace(32 + 32, 3, "nam");
  twice[32 + 32 + 3] = 'E';
  ASSERT_TRUE(ReadXbaseBytes(twice, dbt, MemoFormat::Dbase3, t).ok());
  EXPECT_EQ(t.columns[0].name, QStringLiteral("NAME"));
  ASSERT_EQ(t.columns[1].name, QStringLiteral("F2"));
  EXPECT_EQ(t.rows[0][size_t(t.columnIndex(QStringLiteral("F2")))].toString(), QStringLiteral("42"));
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// A table whose header promises more rows than the file holds says so.
TEST(XbaseFile, ATableCutShortReportsWhatItPromised) {
  SetCodePage(LegacyCodePage::Gbk);
  std::vector<XbaseRow> rows;
  for (int i = 0; i < 50; ++i) rows.push_back({QStringLiteral("人%1").arg(i)});
  const XbaseImage image = WriteXbaseBytes(XbaseFlavor::Dbase3, {{QStringLiteral("姓名"), 'C', 20}}, rows);
  const int header = 32 + 32 + 1, record = 21;
  SourceTable t;
  XbaseReadInfo info;
  ASSERT_TRUE(ReadXbaseBytes(image.dbf.left(header + 24 * record + 7), {}, MemoFormat::None, t, {}, &info).ok());
  EXPECT_EQ(info.promised, 50);
  EXPECT_EQ(info.read, 24);
  EXPECT_TRUE(info.truncated);
  EXPECT_EQ(t.rows.size(), 24u);
  ASSERT_TRUE(ReadXbaseBytes(image.dbf, {}, MemoFormat::None, t, {}, &info).ok());
  EXPECT_FALSE(info.truncated);
  // The language-driver byte can be overridden: Big5 read as GBK is another text.
  ASSERT_TRUE(ReadXbaseBytes(image.dbf, {}, MemoFormat::None, t, QStringLiteral("Big5"), &info).ok());
  EXPECT_EQ(info.encoding, QStringLiteral("Big5"));
  EXPECT_NE(ValueText(t.rows[0][0]), QStringLiteral("人0"));
}

// The reader program says how many rows the table promised.
TEST(AccessStream, PromisedRowsBeyondWhatWasRead) {
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setVersion(mdbstream::kStreamVersion);
  mdbstream::WriteHeader(s, 0);
  s << qint32(1) << QStringLiteral("Name") << qint32(mdbstream::kMdbText) << qint32(50);
  for (int i = 0; i < 35; ++i) s << quint8(1) << quint8(mdbstream::kText) << QStringLiteral("x%1").arg(i);
  s << quint8(0) << qint64(500);
  SourceTable t;
  qint64 promised = 0;
  ASSERT_TRUE(DecodeAccessTable(bytes, t, &promised).ok());
  EXPECT_EQ(t.rows.size(), 35u);
  EXPECT_EQ(promised, 500);
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// Record by record from the files gives what the whole table gives, memos and photos included.
TEST(XbaseFile, ReadingRecordByRecordMatchesTheWholeTable) {
  SetCodePage(LegacyCodePage::Gbk);
  for (XbaseFlavor flavor : {XbaseFlavor::Dbase3, XbaseFlavor::Dbase, XbaseFlavor::Fox}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    std::vector<XbaseField> fields = SampleFields(flavor == XbaseFlavor::Dbase3 ? XbaseFlavor::Dbase : flavor);
    if (flavor == XbaseFlavor::Dbase3) std::erase_if(fields, [](const XbaseField& f) { return f.type == 'B'; });
    ASSERT_TRUE(WriteXbaseFile(path, flavor, fields, SampleRows()).ok());
    SourceTable whole;
    ASSERT_TRUE(ReadXbaseFile(path, whole).ok());
    XbaseTableReader reader;
    ASSERT_TRUE(reader.open(path).ok());
    ASSERT_EQ(reader.columns().size(), whole.columns.size());
    std::vector<std::vector<QVariant>> rows;
    for (std::vector<QVariant> row; reader.next(row);) rows.push_back(row);
    ASSERT_EQ(rows.size(), whole.rows.size()) << int(flavor);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) EXPECT_EQ(rows[r][c], whole.rows[r][c]) << int(flavor) << " " << r << " " << c;
    EXPECT_FALSE(reader.info().truncated);
  }
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// Row by row gives what the whole table gives, and the count the table promised.
TEST_F(AccessFile, ReadingRowByRowMatchesTheWholeTable) {
  SourceTable whole;
  ASSERT_TRUE(ReadAccessTable(Fixture(QStringLiteral("mixed-types.mdb")), QStringLiteral("People"), whole).ok());
  AccessTableReader reader;
  ASSERT_TRUE(reader.open(Fixture(QStringLiteral("mixed-types.mdb")), QStringLiteral("People")).ok());
  ASSERT_EQ(reader.columns().size(), whole.columns.size());
  std::vector<std::vector<QVariant>> rows;
  for (std::vector<QVariant> row; reader.next(row);) rows.push_back(row);
  EXPECT_TRUE(reader.error().ok());
  EXPECT_EQ(reader.promised(), 5);
  ASSERT_EQ(rows.size(), whole.rows.size());
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r], whole.rows[r]) << r;
  AccessTableReader missing;
  EXPECT_EQ(missing.open(Fixture(QStringLiteral("mixed-types.mdb")), QStringLiteral("Nothing")).number, kEngineNoTable);
}

}  // namespace
}  // namespace notes::test
