// The export: the files it writes, and the command's flow.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include "notes/dialogs/MessageBox.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/Export.h"
#include "notes/exchange/core/ExportCore.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"
#include "tests/notes/exchange/BookFixture.h"

namespace notes::test {
namespace {

class ExportTest : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    photo = FileBytes(Fixture(QStringLiteral("photo-5.jpg")));
    RecordData r;
    r.fields[3] = QStringLiteral("王芳");
    r.fields[1] = QStringLiteral("小芳");
    r.fields[21] = QStringLiteral("http://example.cn/a,b");
    r.fields[22] = QStringLiteral("表妹。\r\n第二行 \"引号\"");
    r.photo = photo;
    ASSERT_TRUE(WriteRecord(db(), layout, r).ok());
    add(QStringLiteral("张伟"), QString());
  }
  QByteArray photo;
  ScriptedHost host;
  std::vector<QString> status;
  ExportHooks hooks() {
    ExportHooks h;
    h.status = [this](const QString& s) { status.push_back(s); };
    return h;
  }
};

ScriptedHost::DialogScript ChooseFormat(const QString& text) {
  return [text](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(combo->findText(text));
    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    return d.result();
  };
}

TEST(ExportFormats, AreTheWritableImportFormatsInOrder) {
  const auto formats = ExportFormats();
  ASSERT_EQ(formats.size(), 10u);
  EXPECT_EQ(formats.front().formatText, QStringLiteral("Dbase III;"));
  EXPECT_EQ(formats[7].formatText, QStringLiteral("Text;"));
  EXPECT_EQ(formats[7].filter, QStringLiteral("Text Files (*.txt)|*.txt"));
  EXPECT_EQ(formats[8].listText, QStringLiteral("vCard (*.vcf)"));
  EXPECT_EQ(formats[9].formatText, QStringLiteral("vCard 4.0"));
  EXPECT_EQ(WithFilterExtension(QStringLiteral("a"), QStringLiteral("Xbase (*.dbf)|*.dbf")),
            QStringLiteral("a.dbf"));
  EXPECT_EQ(WithFilterExtension(QStringLiteral("a.DBF"), QStringLiteral("Xbase (*.dbf)|*.dbf")),
            QStringLiteral("a.DBF"));
  EXPECT_EQ(WithFilterExtension(QStringLiteral("a.csv"), QStringLiteral("Text Files (*.txt)|*.txt")),
            QStringLiteral("a.csv.txt"));
}

TEST_F(ExportTest, TextHas22ColumnsAndNoPhoto) {
  const QString file = path(QStringLiteral("out.txt"));
  const ExportStats stats = ExportRecords(db(), layout, {}, QStringLiteral("Text;"), file);
  ASSERT_TRUE(stats.error.ok());
  EXPECT_EQ(stats.written, 2);
  SourceTable t;
  ASSERT_TRUE(ReadTextFile(file, t).ok());
  ASSERT_EQ(t.columns.size(), 22u);
  EXPECT_EQ(t.columns[2].name, layout.FieldNames[3]);
  EXPECT_EQ(t.rows[0][21].toString(), QStringLiteral("表妹。\r\n第二行 \"引号\""));
  EXPECT_EQ(t.rows[0][20].toString(), QStringLiteral("http://example.cn/a,b"));
  EXPECT_TRUE(FileBytes(file).startsWith("\xEF\xBB\xBF"));
}

TEST_F(ExportTest, XbaseRoundTripsThroughTheImport) {
  for (const QString& format : {QStringLiteral("Dbase IV;"), QStringLiteral("FoxPro 2.6;")}) {
    const QString file = path(QStringLiteral("out.dbf"));
    const ExportStats stats =
        ExportRecords(db(), layout, QStringLiteral(" where [F03] like '王*'"), format, file);
    ASSERT_TRUE(stats.error.ok()) << stats.error.text.toStdString();
    EXPECT_EQ(stats.written, 1);
    ImportSource source;
    ASSERT_TRUE(source.open(FormatKind::Xbase, file).ok());
    ASSERT_EQ(source.tables(), QStringList{QStringLiteral("out")});
    ASSERT_TRUE(source.load(QStringLiteral("out")).ok());
    SourceTable t = source.table();  // the columns; the rows are read one at a time
    const auto rows = source.rows();
    for (std::vector<QVariant> row; rows->next(row);) t.rows.push_back(row);
    ASSERT_EQ(t.columns.size(), 23u);
    EXPECT_EQ(t.columns[22].name, QStringLiteral("Photo"));
    EXPECT_EQ(t.columns[21].kind, ColumnKind::Memo);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0][2].toString(), QStringLiteral("王芳"));
    EXPECT_EQ(t.rows[0][21].toString(), QStringLiteral("表妹。\r\n第二行 \"引号\""));
    EXPECT_EQ(t.rows[0][22].toByteArray(), photo);
    EXPECT_TRUE(
        QFile::exists(path(IsFoxProFormat(format) ? QStringLiteral("out.fpt") : QStringLiteral("out.dbt"))));
    // The picture column maps itself, also into a book whose fields have other names (an English
    // book taking a Chinese one's export).
    FieldLayout other = layout;
    for (int i = 1; i <= kFieldCount; ++i) other.FieldNames[size_t(i)] = QStringLiteral("Field %1").arg(i);
    for (const FieldLayout* importing : {&layout, &other}) {
      ImportSource again;
      again.setLayout(*importing);
      ASSERT_TRUE(again.open(FormatKind::Xbase, file).ok());
      ASSERT_TRUE(again.load(QStringLiteral("out")).ok());
      EXPECT_EQ(again.autoMapping()[3], t.columns[2].name) << format.toStdString();
      EXPECT_EQ(again.autoMapping()[kPhotoField], QStringLiteral("Photo")) << format.toStdString();
    }
    QFile::remove(file);
  }
}

TEST_F(ExportTest, CommandAppendsExtensionAndReports) {
  host.answerDialog(QStringLiteral("SelDataFormat"),
                    [](QDialog& d) {
                      auto* combo = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
                      EXPECT_EQ(combo->count(), 10);
                      EXPECT_EQ(combo->findText(QStringLiteral("Orvik Notes 2.x")), -1);
                      return ChooseFormat(QStringLiteral("Dbase III;"))(d);
                    })
      .answerFile(path(QStringLiteral("book")));
  const ExportOutcome outcome = RunExport(db(), layout, {}, hooks());
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.written, 2);
  EXPECT_EQ(outcome.file, path(QStringLiteral("book.dbf")));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("book.dbf"))));
  EXPECT_EQ(status, (std::vector<QString>{QStringLiteral("正在导出记录...      2 / 2"),
                                          QStringLiteral("导出完毕 ，共 2 条记录")}));
}

TEST_F(ExportTest, NoMatchKeepsTheOldFileAndCancelWritesNothing) {
  const QString file = path(QStringLiteral("old.txt"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(QStringLiteral("Text;")))
      .answerFile(file)
      .answerMessage(kResultOk, 12018);
  EXPECT_FALSE(RunExport(db(), layout, QStringLiteral(" where [F03] = 'nobody'"), hooks()).ran);
  EXPECT_EQ(FileBytes(file), QByteArray("keep me"));

  host.answerDialog(QStringLiteral("SelDataFormat"), [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    return d.result();
  });
  EXPECT_FALSE(RunExport(db(), layout, {}, hooks()).ran);
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(QStringLiteral("Text;")))
      .answerFile(std::nullopt);
  EXPECT_FALSE(RunExport(db(), layout, {}, hooks()).ran);
  EXPECT_TRUE(status.empty());
}

TEST_F(ExportTest, WriteFailureLeavesNoFile) {
  const QString file = path(QStringLiteral("missing/folder/out.txt"));
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(QStringLiteral("Text;")))
      .answerFile(file)
      .answerMessage(kResultOk, 12002);
  const ExportOutcome outcome = RunExport(db(), layout, {}, hooks());
  EXPECT_TRUE(outcome.failed);
  EXPECT_FALSE(QFile::exists(file));
  // The reason below the message is the interface's, not the system's English.
  EXPECT_EQ(host.asked().back().prompt, GetText(12002) + u'\n' + GetText(12882));
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// "Dbase III;" is a real dBASE III table: version 0x83 with a .dbt memo, which both
// independent readers take (python3-dbf refuses what is not). Its memos hold text only, so
// it has no photo column.
TEST_F(ExportTest, DbaseIIIReadsInPythonDbfAndDbfread) {
  RecordData emoji;
  emoji.fields[3] = QStringLiteral("笑脸😀");
  emoji.fields[22] = QStringLiteral("备注😀😀");
  ASSERT_TRUE(WriteRecord(db(), layout, emoji).ok());
  const QString file = path(QStringLiteral("d3.dbf"));
  const ExportStats stats = ExportRecords(db(), layout, {}, QStringLiteral("Dbase III;"), file);
  ASSERT_TRUE(stats.error.ok()) << stats.error.text.toStdString();
  EXPECT_EQ(stats.unencodable, 3);  // counted, not silently "?"
  const QByteArray dbf = FileBytes(file);
  ASSERT_FALSE(dbf.isEmpty());
  EXPECT_EQ(quint8(dbf[0]), 0x83);
  ASSERT_TRUE(QFile::exists(path(QStringLiteral("d3.dbt"))));
  const QString script = QStringLiteral(
      "import sys, dbf, dbfread\n"
      "t = dbf.Table(sys.argv[1], codepage='cp936')\n"
      "t.open()\n"
      "names = t.field_names\n"
      "recs = [[str(v).strip() for v in r] for r in t]\n"
      "print(len(names), len(recs), recs[0][2], recs[0][21].replace('\\r\\n', '|'))\n"
      "r = list(dbfread.DBF(sys.argv[1], encoding='gbk'))\n"
      "print(len(r), list(r[0].values())[2], list(r[0].values())[21].replace('\\r\\n', '|'))\n");
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QString err = QString::fromUtf8(py.readAllStandardError());
  ASSERT_EQ(py.exitCode(), 0) << err.toStdString();
  const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("22 3 王芳 表妹。|第二行 \"引号\""));
  EXPECT_EQ(lines[1], QStringLiteral("3 王芳 表妹。|第二行 \"引号\""));

  // And back through our own reader.
  ImportSource source;
  ASSERT_TRUE(source.open(FormatKind::Xbase, file).ok());
  ASSERT_TRUE(source.load(source.tables().value(0)).ok());
  std::vector<std::vector<QVariant>> read;
  const auto rows = source.rows();
  for (std::vector<QVariant> row; rows->next(row);) read.push_back(row);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0][21].toString(), QStringLiteral("表妹。\r\n第二行 \"引号\""));
  EXPECT_EQ(read[2][2].toString(), QStringLiteral("笑脸?"));
}

TEST_F(ExportTest, CancelWritesNoFile) {
  for (const QString& format : {QStringLiteral("Text;"), QStringLiteral("Dbase IV;"), kVCardFormat}) {
    const QString file = path(QStringLiteral("cancelled.out"));
    const ExportStats stats = ExportRecords(db(), layout, {}, format, file, [](int, int) { return false; });
    EXPECT_EQ(stats.error.number, kEngineCancelled) << format.toStdString();
    EXPECT_FALSE(QFile::exists(file)) << format.toStdString();
  }
}

}  // namespace
}  // namespace notes::test
