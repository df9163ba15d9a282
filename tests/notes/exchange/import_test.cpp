// The import: sources, the mapping checks, the run with its duplicates, and the command's flow
// through its three windows.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <map>

#include "notes/dialogs/MessageBox.h"
#include "notes/exchange/Import.h"
#include "notes/exchange/core/HeaderMapping.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/ImportDialogs.h"
#include "notes/exchange/TextPreview.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"
#include "notes/store/ErrorText.h"
#include "tests/notes/exchange/BookFixture.h"

namespace notes::test {
namespace {

// The 2.x columns onto the book's fields, as a user maps them.
FieldMapping Map2x() {
  FieldMapping m;
  m[1] = QStringLiteral("昵称");
  m[2] = QStringLiteral("组别");
  m[3] = QStringLiteral("姓名");
  m[7] = QStringLiteral("工作单位");
  m[17] = QStringLiteral("手机号码");
  m[20] = QStringLiteral("电子邮件");
  m[22] = QStringLiteral("备注");
  return m;
}

SourceTable TextTable(const QByteArray& csv) { return ReadTextTable(csv, QStringLiteral("t")); }

class ImportCore : public BookFixture {};

TEST_F(ImportCore, Version2xWithCompanionPhotos) {
  ImportSource source;
  ASSERT_TRUE(source.open(FormatKind::Notes2x, Fixture(QStringLiteral("contacts-2x.txl"))).ok());
  EXPECT_EQ(source.tables(), QStringList{k2xContacts});
  EXPECT_EQ(source.photos().size(), 4);  // the orphan is read but matches no contact
  ASSERT_TRUE(source.load(k2xContacts).ok());
  std::vector<QString> asked;
  const ImportStats stats = ImportRows(
      db(), layout, *source.rows(), Map2x(),
      [&](const QString& t) {
        asked.push_back(t);
        return 1;
      },
      &source.photos());
  ASSERT_TRUE(stats.error.ok()) << stats.error.text.toStdString();
  EXPECT_EQ(stats.written, 5);
  EXPECT_EQ(stats.skipped, 1);
  EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("王芳[小芳]")});  // row 6 duplicates row 5
  const auto records = all();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].photo, FileBytes(Fixture(QStringLiteral("photo-1.jpg"))));
  EXPECT_EQ(records[1].photo, FileBytes(Fixture(QStringLiteral("photo-2.jpg"))));
  EXPECT_EQ(records[1].fields[1], QStringLiteral("O'Neil"));
  EXPECT_EQ(records[2].fields[3], QStringLiteral("***"));  // no name
  EXPECT_TRUE(records[2].photo.isEmpty());
  EXPECT_EQ(records[3].fields[22].size(), 3000);  // 6000 bytes fit the memo field
  EXPECT_EQ(records[4].photo, FileBytes(Fixture(QStringLiteral("photo-5.jpg"))));
  EXPECT_EQ(records[4].fields[17], QStringLiteral("13588886666"));
}

// A file that is not of the chosen kind is refused by its reader with that cause, whatever words
// the refusal is made of.
TEST_F(ImportCore, AFileOfAnotherKindIsRefusedAsNotRecognised) {
  const struct {
    FormatKind kind;
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {FormatKind::Text, "empty.csv", ""},
      {FormatKind::VCard, "notes.vcf", "just a line of text\n"},
      {FormatKind::Xbase, "short.dbf", "dbf"},
      {FormatKind::Xbase, "text.dbf", QByteArray(64, 'x')},
      {FormatKind::Unknown, "any.bin", "x"},
  };
  for (const auto& c : cases) {
    const QString file = path(QString::fromLatin1(c.name));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    ImportSource source;
    EngineError e = source.open(c.kind, file);
    if (!e) e = source.load(source.tables().value(0));
    EXPECT_EQ(e.number, kEngineUnknownFormat) << c.name;
    EXPECT_EQ(e.cause, ErrorCause::NotRecognised) << c.name << ": " << e.text.toStdString();
    EXPECT_EQ(ErrorDetail(e), GetText(12883)) << c.name;
  }
}

TEST_F(ImportCore, Version2xWithoutCompanionHasNoPhotos) {
  const QString txl = path(QStringLiteral("alone.txl"));
  ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("contacts-2x.txl")), txl));
  ImportSource source;
  ASSERT_TRUE(source.open(FormatKind::Notes2x, txl).ok());
  EXPECT_TRUE(source.photos().isEmpty());
  ASSERT_TRUE(source.load(k2xContacts).ok());
  const ImportStats stats = ImportRows(
      db(), layout, *source.rows(), Map2x(), [](const QString&) { return 2; }, &source.photos());
  EXPECT_EQ(stats.written, 6);  // the duplicate updated its twin
  for (const RecordData& r : all()) EXPECT_TRUE(r.photo.isEmpty());
}

TEST_F(ImportCore, DuplicatesUpdateAllFieldsKeepPhotoAndApplyToAll) {
  const QByteArray photo = FileBytes(Fixture(QStringLiteral("photo-1.jpg")));
  const int first = add(QStringLiteral("张伟"), QStringLiteral("老张"), photo, 12);
  add(QStringLiteral("李四"), QString(), {}, 12);
  const SourceTable t = TextTable(
      "name,nick,phone\n"
      "张伟,老张,111\n"
      "李四,,222\n"
      "new,,333\n"
      "NEW,,444\n");  // same list text as the row before, in other letters
  FieldMapping m;
  m[3] = QStringLiteral("name");
  m[1] = QStringLiteral("nick");
  m[17] = QStringLiteral("phone");
  int asks = 0;
  const ImportStats stats = ImportRows(db(), layout, t, m, [&](const QString&) {
    ++asks;
    return 12;
  });
  EXPECT_EQ(asks, 1);  // "apply to all" on the first duplicate
  EXPECT_EQ(stats.written, 4);
  const auto records = all();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].id, first);
  EXPECT_EQ(records[0].fields[17], QStringLiteral("111"));
  EXPECT_TRUE(records[0].fields[12].isEmpty());  // field 12 was not mapped: emptied
  EXPECT_EQ(records[0].photo, photo);            // no photo in the source: kept
  EXPECT_EQ(records[2].fields[3], QStringLiteral("NEW"));
  EXPECT_EQ(records[2].fields[17], QStringLiteral("444"));

  // Skip for all leaves the book as it is; a closed question skips that row only.
  int closes = 0;
  EXPECT_EQ(ImportRows(db(), layout, t, m, [&](const QString&) { return ++closes, 0; }).written, 0);
  EXPECT_EQ(closes, 4);
  EXPECT_EQ(ImportRows(db(), layout, t, m, [](const QString&) { return 11; }).skipped, 4);
  EXPECT_EQ(all()[0].fields[17], QStringLiteral("111"));
}

TEST_F(ImportCore, TextsAreTrimmedAndCutToFieldBytes) {
  const SourceTable t =
      TextTable("name,group\n\"  王芳王芳王芳王芳王芳王芳  \",\" 一二三四五六七八九十X \"\n");
  FieldMapping m;
  m[3] = QStringLiteral("name");
  m[2] = QStringLiteral("group");
  ASSERT_EQ(ImportRows(db(), layout, t, m, {}).written, 1);
  const auto records = all();
  EXPECT_EQ(records[0].fields[3], QStringLiteral("王芳王芳王芳王芳王芳"));  // 20 bytes
  EXPECT_EQ(records[0].fields[2], QStringLiteral("一二三四五六七八九十"));
}

TEST_F(ImportCore, MappingChecks) {
  SourceTable people;
  ASSERT_TRUE(
      ReadAccessTable(Fixture(QStringLiteral("mixed-types.mdb")), QStringLiteral("People"), people).ok());
  struct Case {
    const char* what;
    std::vector<std::pair<int, QString>> map;
    int textId, followedBy;
    QString arg;
  } cases[] = {
      {"no name", {{1, QStringLiteral("Name")}}, 12011, 0, layout.FieldNames[3]},
      {"photo onto text",
       {{3, QStringLiteral("Name")}, {22, QStringLiteral("Photo")}},
       12012,
       12013,
       QStringLiteral("Photo")},
      {"guid onto text", {{3, QStringLiteral("Token")}}, 12012, 12013, QStringLiteral("Token")},
      {"text onto photo",
       {{3, QStringLiteral("Name")}, {23, QStringLiteral("Notes")}},
       12012,
       12014,
       QStringLiteral("Notes")},
      {"fine",
       {{3, QStringLiteral("Name")}, {5, QStringLiteral("Born")}, {23, QStringLiteral("Photo")}},
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    FieldMapping m;
    for (const auto& [field, column] : c.map) m[size_t(field)] = column;
    const auto problem = CheckMapping(people, m, layout);
    if (!c.textId) {
      EXPECT_FALSE(problem) << c.what;
      continue;
    }
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->textId, c.textId) << c.what;
    EXPECT_EQ(problem->followedBy, c.followedBy) << c.what;
    EXPECT_EQ(problem->arg, c.arg) << c.what;
  }
}

// Database tables map the columns named as the book's fields (by name or label, compared as a
// text file's header is), then what a known header would map; the rest is the user's.
TEST_F(ImportCore, DatabaseTablesMapColumnsNamedAsFields) {
  FieldLayout traditional = DefaultLayout(BuiltinLanguage::Traditional);
  FieldLayout renamed = layout;
  renamed.FieldNames[16] = QStringLiteral("微信_号");
  renamed.FieldNames[19] = QStringLiteral("Skype");
  struct Case {
    const char* what;
    FormatKind kind;
    QString file, table;
    const FieldLayout* layout;
    std::map<int, QString> mapped;  // every mapped field; all others empty
  };
  const std::map<int, QString> all2x = {
      {1, "昵称"},     {2, "组别"},      {3, "姓名"},      {4, "性别"},      {5, "出生日期"},  {7, "工作单位"},
      {8, "部门"},     {9, "职务"},      {10, "办公电话"}, {11, "传真"},     {12, "家庭住址"}, {14, "住宅电话"},
      {15, "邮政编码"}, {17, "手机号码"}, {20, "电子邮件"}, {21, "主页"},     {22, "备注"}};
  // The traditional layout has the pager as field 17, the mobile as 18.
  std::map<int, QString> traditional2x = all2x;
  traditional2x.erase(17);
  traditional2x[18] = QStringLiteral("手机号码");
  const std::vector<Case> cases = {
      {"2.x, its own field names", FormatKind::Notes2x, QStringLiteral("contacts-2x.txl"), k2xContacts, &layout, all2x},
      // 暱稱, 公　　司, 郵遞區號 ... are not the 2.x names: the usual names of each field fill in.
      {"2.x into a traditional layout", FormatKind::Notes2x, QStringLiteral("contacts-2x.txl"), k2xContacts,
       &traditional, traditional2x},
      {"Access, English names and a photo", FormatKind::Access, QStringLiteral("mixed-types.mdb"),
       QStringLiteral("People"), &layout, {{3, "Name"}, {22, "Notes"}, {23, "Photo"}}},
      {"Access, no column like a field", FormatKind::Access, QStringLiteral("mixed-types.mdb"),
       QStringLiteral("Orders"), &layout, {}},
  };
  for (const Case& c : cases) {
    ImportSource source;
    source.setLayout(*c.layout);
    ASSERT_TRUE(source.open(c.kind, Fixture(c.file)).ok()) << c.what;
    ASSERT_TRUE(source.load(c.table).ok()) << c.what;
    const FieldMapping m = source.autoMapping();
    for (int i = 1; i <= kPhotoField; ++i) {
      const auto it = c.mapped.find(i);
      EXPECT_EQ(m[size_t(i)], it == c.mapped.end() ? QString() : it->second) << c.what << ", field " << i;
    }
  }

  // Names as the panel labels them, and only columns of a kind the field takes.
  const std::vector<SourceColumn> columns = {{QStringLiteral("姓名"), ColumnKind::Binary, 0},
                                             {QStringLiteral("Name"), ColumnKind::Text, 0},
                                             {QStringLiteral("微信 号："), ColumnKind::Text, 0},
                                             {QStringLiteral("SKYPE"), ColumnKind::Text, 0},
                                             {QStringLiteral("手机　号码"), ColumnKind::Text, 0},
                                             {QStringLiteral("photo"), ColumnKind::Text, 0}};
  const FieldMapping m = MapByFieldNames(columns, renamed);
  EXPECT_EQ(m[3], QString());
  EXPECT_EQ(m[16], QStringLiteral("微信 号："));
  EXPECT_EQ(m[19], QStringLiteral("SKYPE"));
  EXPECT_EQ(m[17], QStringLiteral("手机　号码"));
  EXPECT_EQ(m[kPhotoField], QString());
  // The known-header names fill what the field names left: "Name" becomes the name.
  EXPECT_EQ(MapTableColumns(columns, layout, HeaderPlan::make(columns, layout))[3], QStringLiteral("Name"));
}

// A book's xBase table whose names say nothing (lost, or read in another code page) is still
// known by its columns: the book's text fields with their lengths, the remarks memo, the photo.
TEST_F(ImportCore, XbaseTableKnownByTheShapeOfItsColumns) {
  auto fields = [&](int changedLength, bool photo) {
    std::vector<XbaseField> f;
    for (int i = 1; i < kFieldCount; ++i)
      f.push_back({QStringLiteral("A%1").arg(i), 'C', i == 9 ? changedLength : layout.FieldLengths[size_t(i)]});
    f.push_back({QStringLiteral("A22"), 'M', 10});
    if (photo) f.push_back({QStringLiteral("A23"), 'B', 10});
    return f;
  };
  XbaseRow row(kFieldCount);
  row[2] = QStringLiteral("张伟");
  row[16] = QStringLiteral("13800138000");
  row[21] = QStringLiteral("老同学");
  struct Case {
    const char* what;
    int length9;  // the length of field 9's column
    bool photo;
    bool mapped;
  };
  const int l9 = layout.FieldLengths[9];
  for (const Case& c : {Case{"the book's shape", l9, false, true}, Case{"with a photo", l9, true, true},
                        Case{"one length differs", l9 + 1, false, false}}) {
    const QString file = path(QStringLiteral("nameless.dbf"));
    XbaseRow r = row;
    if (c.photo) r.push_back(QByteArray("\xFF\xD8\xFF", 3));
    ASSERT_TRUE(WriteXbaseFile(file, XbaseFlavor::Dbase, fields(c.length9, c.photo), {r}).ok()) << c.what;
    ImportSource source;
    source.setLayout(layout);
    ASSERT_TRUE(source.open(FormatKind::Xbase, file).ok()) << c.what;
    ASSERT_TRUE(source.load(source.tables().value(0)).ok()) << c.what;
    const FieldMapping m = source.autoMapping();
    for (int i = 1; i <= kPhotoField; ++i) {
      const bool expected = c.mapped && (i < kPhotoField || c.photo);
      EXPECT_EQ(m[size_t(i)], expected ? QStringLiteral("A%1").arg(i) : QString()) << c.what << ", field " << i;
    }
    if (!c.mapped) continue;
    const auto rows = source.rows();
    // The same contact each time: updated in place.
    ASSERT_TRUE(ImportRows(db(), layout, *rows, m, [](const QString&) { return 12; }).error.ok()) << c.what;
    const RecordData got = all().back();
    EXPECT_EQ(got.fields[3], QStringLiteral("张伟")) << c.what;
    EXPECT_EQ(got.fields[17], QStringLiteral("13800138000")) << c.what;
    EXPECT_EQ(got.fields[22], QStringLiteral("老同学")) << c.what;
    EXPECT_EQ(got.photo, c.photo ? QByteArray("\xFF\xD8\xFF", 3) : QByteArray()) << c.what;
  }
}

TEST_F(ImportCore, AccessPhotosAreCopiedUnchanged) {
  ImportSource source;
  ASSERT_TRUE(source.open(FormatKind::Access, Fixture(QStringLiteral("mixed-types.mdb"))).ok());
  ASSERT_TRUE(source.load(QStringLiteral("People")).ok());
  FieldMapping m;
  m[3] = QStringLiteral("Name");
  m[5] = QStringLiteral("Born");
  m[22] = QStringLiteral("Notes");
  m[23] = QStringLiteral("Photo");
  ASSERT_EQ(ImportRows(db(), layout, *source.rows(), m, {}).written, 5);
  const auto records = all();
  EXPECT_EQ(records[0].photo, FileBytes(Fixture(QStringLiteral("photo-1.jpg"))));
  EXPECT_TRUE(records[1].photo.isEmpty());
  EXPECT_EQ(records[0].fields[5], QStringLiteral("1985-03-12"));
}

// ---- the command and its windows ----

// Picks format row in SelDataFormat and presses Next.
ScriptedHost::DialogScript ChooseFormat(int row) {
  return [row](QDialog& d) {
    d.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(row);
    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    return d.result();
  };
}

// Maps (source row, target row) pairs with the real buttons, then presses button.
ScriptedHost::DialogScript MapAndPress(std::vector<std::pair<QString, int>> pairs,
                                       const char* button = "Ok") {
  return [pairs, button](QDialog& d) {
    auto* sources = d.findChild<QListWidget*>(QStringLiteral("List1"));
    auto* targets = d.findChild<QListWidget*>(QStringLiteral("List3"));
    for (const auto& [column, target] : pairs) {
      const auto items = sources->findItems(column, Qt::MatchExactly);
      EXPECT_EQ(items.size(), 1) << column.toStdString();
      if (items.isEmpty()) continue;
      sources->setCurrentItem(items.front());
      targets->setCurrentRow(target - 1);
      d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    }
    d.findChild<QPushButton*>(QLatin1String(button))->click();
    return d.result();
  };
}

// Presses OK in a dialog with the detected choices.
int PressOk(QDialog& d) {
  d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
  return d.result();
}

class ImportCommand : public BookFixture {
 protected:
  ScriptedHost host;
  std::vector<QString> status;
  ImportHooks hooks() {
    ImportHooks h;
    h.status = [this](const QString& s) { status.push_back(s); };
    return h;
  }
};

TEST_F(ImportCommand, CancellingAnyStepChangesNothing) {
  host.answerDialog(QStringLiteral("SelDataFormat"), [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    return d.result();
  });
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(9)).answerFile(std::nullopt);
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(9))
      .answerFile(Fixture(QStringLiteral("contacts-2x.txl")))
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}, "Cancel"));
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  EXPECT_TRUE(all().empty());
  EXPECT_FALSE(App().FileDirty);
  EXPECT_TRUE(status.empty());
}

TEST_F(ImportCommand, TextFileWithRefusalAndDuplicate) {
  add(QStringLiteral("王芳"), QStringLiteral("小芳"));
  const QString file = path(QStringLiteral("list.txt"));
  // Column names no address book uses: the mapping is the user's.
  ASSERT_TRUE(WriteTextFile(file, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")},
                            {{QStringLiteral("王芳"), QStringLiteral("小芳"), QStringLiteral("1")},
                             {QStringLiteral("张伟"), QString(), QStringLiteral("2")}})
                  .ok());
  host.answerDialog(QStringLiteral("SelDataFormat"),
                    [](QDialog& d) {
                      auto* combo = d.findChild<QComboBox*>(QStringLiteral("Combo1"));
                      EXPECT_EQ(combo->count(), 11);  // the ten of old, then vCard
                      EXPECT_EQ(combo->itemText(8), QStringLiteral("Text;"));
                      return ChooseFormat(8)(d);
                    })
      .answerFile(file)
      .answerDialog(QStringLiteral("fPreview"), PressOk)
      // OK without the name: refused with 12011, and the dialog comes back as it was left.
      .answerDialog(QStringLiteral("fImport"),
                    [](QDialog& d) {
                      EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
                                QStringLiteral("list"));
                      EXPECT_EQ(d.findChild<QListWidget*>(QStringLiteral("List3"))->count(), 23);
                      return MapAndPress({{QStringLiteral("乙"), 1}, {QStringLiteral("丙"), 17}})(d);
                    })
      .answerMessage(kResultOk, 12011)
      .answerDialog(QStringLiteral("fImport"),
                    [](QDialog& d) {
                      EXPECT_EQ(d.findChild<QListWidget*>(QStringLiteral("List2"))->item(0)->text(),
                                QStringLiteral("乙"));
                      return MapAndPress({{QStringLiteral("甲"), 3}})(d);
                    })
      .answerDialog(QStringLiteral("REP"), [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("发现重记录：王芳[小芳]"));
        d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return d.result();
      });
  const ImportOutcome outcome = RunImport(db(), layout, hooks());
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.written, 2);
  EXPECT_TRUE(App().FileDirty);
  EXPECT_EQ(host.asked()[4].style, kIconInformation);
  EXPECT_EQ(status, (std::vector<QString>{QStringLiteral("正在导入记录，请稍候..."),
                                          QStringLiteral("导入完成，共导入 2 条记录")}));
  const auto records = all();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fields[17], QStringLiteral("1"));
}

TEST_F(ImportCommand, RecognisedHeaderOpensMappedAndCutValuesAreCounted) {
  // A Google export: every recognised column is already beside its field; the user only
  // presses OK. A company name longer than its field is cut and kept whole in the remarks.
  const QString file = path(QStringLiteral("google.csv"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(FileBytes(Fixture(QStringLiteral("csv/google.csv")))
              .replace("星辰科技", QByteArray("星辰科技").repeated(12)));
  f.close();
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(file)
      .answerDialog(QStringLiteral("fPreview"), PressOk)
      .answerDialog(QStringLiteral("fImport"), [](QDialog& d) {
        auto* mapped = d.findChild<QListWidget*>(QStringLiteral("List2"));
        EXPECT_EQ(mapped->item(2)->text(), QStringLiteral("姓名（自动）"));
        EXPECT_EQ(mapped->item(16)->text(), QStringLiteral("手机号码（自动）"));
        EXPECT_EQ(mapped->item(0)->text(), QStringLiteral("Nickname"));
        return MapAndPress({})(d);
      });
  const ImportOutcome outcome = RunImport(db(), layout, hooks());
  EXPECT_EQ(outcome.written, 3);
  EXPECT_EQ(status.back(), QStringLiteral("导入完成，共导入 3 条记录  1 个值超出字段长度，已截断，全文保存在备注中"));
  const auto records = all();
  EXPECT_EQ(records[0].fields[7], QStringLiteral("星辰科技").repeated(10));  // 80 bytes
  EXPECT_TRUE(records[0].fields[22].endsWith(QStringLiteral("工作单位：") + QStringLiteral("星辰科技").repeated(12)));
}

TEST_F(ImportCommand, CancelInTheProgressWindowLeavesTheBookAsItWas) {
  add(QStringLiteral("王芳"), QStringLiteral("小芳"));
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(Fixture(QStringLiteral("csv/google.csv")))
      .answerDialog(QStringLiteral("fPreview"), PressOk)
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}))
      .cancelProgressAt(2);
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  EXPECT_EQ(all().size(), 1u);
  EXPECT_FALSE(App().FileDirty);
  ASSERT_EQ(host.progressSeen().size(), 1u);
  EXPECT_TRUE(host.progressSeen()[0].cancelled);
  EXPECT_EQ(status.back(), QStringLiteral("导入已取消，数据文件没有改变"));
}

TEST_F(ImportCommand, AnEmptyFileIsCalledEmptyNotDamaged) {
  const QString file = path(QStringLiteral("empty.csv"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8)).answerFile(file).answerMessage(kResultOk, 12869);
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  EXPECT_EQ(host.asked().back().style, kIconWarning);
  EXPECT_TRUE(all().empty());
  EXPECT_FALSE(App().FileDirty);
}

TEST_F(ImportCommand, BadBytesAndLinkedPhotosAreReportedAtTheEnd) {
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(Fixture(QStringLiteral("csv/generic-badbyte.csv")))
      .answerDialog(QStringLiteral("fPreview"), PressOk)
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}));
  EXPECT_EQ(RunImport(db(), layout, hooks()).written, 2);
  EXPECT_EQ(status.back(), QStringLiteral("导入完成，共导入 2 条记录  1 个字节不是有效的 UTF-8 编码，已替换"));

  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(10))
      .answerFile(Fixture(QStringLiteral("vcard/contacts-40.vcf")))
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}));
  EXPECT_EQ(RunImport(db(), layout, hooks()).written, 2);
  EXPECT_EQ(status.back(), QStringLiteral("导入完成，共导入 2 条记录  1 张照片只有链接，没有下载（链接保存在备注中）"));
}

TEST_F(ImportCommand, TruncatedSourceAsksAndDecliningChangesNothing) {
  // The end of a text file is found while it is read: the question comes after the mapping.
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(Fixture(QStringLiteral("csv/truncated.csv")))
      .answerDialog(QStringLiteral("fPreview"), PressOk)
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}))
      .answerMessage(kResultNo, 12581);
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  EXPECT_EQ(host.asked()[4].prompt, QStringLiteral("文件不完整，提前结束：只读到 2 行。是否导入已读到的这些记录？"));
  EXPECT_TRUE(all().empty());

  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(Fixture(QStringLiteral("csv/truncated.csv")))
      .answerDialog(QStringLiteral("fPreview"), PressOk)
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}))
      .answerMessage(kResultYes, 12581);
  EXPECT_EQ(RunImport(db(), layout, hooks()).written, 2);
}

TEST_F(ImportCommand, PreviewShowsTheDecodedRowsAndTakesAnotherEncoding) {
  // The GBK file decodes right by itself; read as Big5 it is another text, and that choice is
  // what the import then uses.
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(Fixture(QStringLiteral("csv/generic-gbk.csv")))
      .answerDialog(QStringLiteral("fPreview"),
                    [](QDialog& d) {
                      auto& p = static_cast<FPreview&>(d);
                      EXPECT_TRUE(p.previewText().startsWith(QStringLiteral("姓名 | 手机 | 单位 | 备注\n王芳 | 13600000000")))
                          << p.previewText().toStdString();
                      p.choose(QStringLiteral("Big5"), u',');
                      EXPECT_FALSE(p.previewText().contains(QStringLiteral("王芳")));
                      return PressOk(d);
                    })
      .answerDialog(QStringLiteral("fImport"), [](QDialog& d) {
        // Nothing is recognised in the wrong encoding: the mapping is the user's.
        EXPECT_TRUE(d.findChild<QListWidget*>(QStringLiteral("List2"))->item(2)->text().isEmpty());
        return MapAndPress({}, "Cancel")(d);
      });
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);

  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(8))
      .answerFile(Fixture(QStringLiteral("csv/generic-gbk.csv")))
      .answerDialog(QStringLiteral("fPreview"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        return d.result();
      });
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  EXPECT_TRUE(all().empty());
}

TEST_F(ImportCommand, Version2xOpensMappedByFieldNamesAndTheMappingCanBeChanged) {
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(9))
      .answerFile(Fixture(QStringLiteral("contacts-2x.txl")))
      .answerDialog(QStringLiteral("fImport"),
                    [](QDialog& d) {
                      EXPECT_EQ(d.findChild<QListWidget*>(QStringLiteral("List3"))->count(), 22);
                      EXPECT_FALSE(d.findChild<QComboBox*>(QStringLiteral("Combo1"))->isEnabled());
                      // Every column named as a field is mapped; the record number is left.
                      auto* mapped = d.findChild<QListWidget*>(QStringLiteral("List2"));
                      EXPECT_EQ(mapped->item(0)->text(), QStringLiteral("昵称"));
                      EXPECT_EQ(mapped->item(2)->text(), QStringLiteral("姓名"));
                      EXPECT_EQ(mapped->item(21)->text(), QStringLiteral("备注"));
                      EXPECT_EQ(mapped->item(5)->text(), QString());  // no initials in 2.x
                      auto* sources = d.findChild<QListWidget*>(QStringLiteral("List1"));
                      EXPECT_EQ(sources->count(), 1);
                      EXPECT_EQ(sources->item(0)->text(), QStringLiteral("编号"));
                      // The user still decides: the mobile number stays out of this import.
                      d.findChild<QListWidget*>(QStringLiteral("List3"))->setCurrentRow(16);
                      d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                      EXPECT_EQ(mapped->item(16)->text(), QString());
                      return PressOk(d);
                    })
      .answerDialog(QStringLiteral("REP"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();  // skip
        return d.result();
      });
  EXPECT_EQ(RunImport(db(), layout, hooks()).written, 5);
  const auto records = all();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].fields[3], QStringLiteral("张伟"));
  EXPECT_EQ(records[0].fields[2], QStringLiteral("同事"));
  EXPECT_FALSE(records[0].fields[10].isEmpty());  // office telephone
  EXPECT_EQ(records[2].fields[17], QString());  // 15012345678 was not mapped
  EXPECT_EQ(records[4].photo.size(), 7278);
}

TEST_F(ImportCommand, WrongTypeIsRefusedBeforeWriting) {
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(0))
      .answerFile(Fixture(QStringLiteral("mixed-types.mdb")))
      .answerDialog(QStringLiteral("fImport"),
                    MapAndPress({{QStringLiteral("Token"), 12}}))
      .answerMessage(kResultOk, 12012)
      .answerDialog(QStringLiteral("fImport"), MapAndPress({}, "Cancel"));
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  EXPECT_EQ(host.asked()[3].prompt, QStringLiteral("字段的数据类型不同，字段“Token”不能转换为“家庭住址”！ "));
  EXPECT_EQ(host.asked()[3].style, kIconError);
  EXPECT_TRUE(all().empty());
}

TEST_F(ImportCommand, UnreadableFileEndsWithItsMessage) {
  const QString junk = path(QStringLiteral("junk.mdb"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'j'));
  }
  host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(0))
      .answerFile(junk)
      .answerMessage(kResultOk, 12003);
  EXPECT_FALSE(RunImport(db(), layout, hooks()).ran);
  // The reader's own words ("not an Access database") say no more than the message.
  EXPECT_EQ(host.asked().back().prompt, GetText(12003));
}

// Without its reader program an Access or 2.x import says the program is missing, and where it
// was looked for, instead of blaming the file.
TEST_F(ImportCommand, MissingReaderProgramIsNamed) {
  const QString missing = path(QStringLiteral("bin/notes-mdb-read"));
  SetAccessReaderPath(missing);
  for (const int format : {0, 9}) {
    host.answerDialog(QStringLiteral("SelDataFormat"), ChooseFormat(format))
        .answerFile(Fixture(format == 0 ? QStringLiteral("mixed-types.mdb") : QStringLiteral("contacts-2x.txl")))
        .answerMessage(kResultOk, 12870);
    EXPECT_FALSE(RunImport(db(), layout, hooks()).ran) << format;
    EXPECT_EQ(host.asked().back().arg, missing) << format;
    EXPECT_EQ(host.asked().back().style, kIconError);
  }
  SetAccessReaderPath({});
  EXPECT_TRUE(all().empty());
}

TEST(ImportDialogs, MappingSwapsAndUnmaps) {
  FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  FImport d(layout);
  d.setTables({QStringLiteral("t")}, false, [](const QString&, QStringList& c) {
    c = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    return true;
  });
  auto* sources = d.findChild<QListWidget*>(QStringLiteral("List1"));
  auto* targets = d.findChild<QListWidget*>(QStringLiteral("List3"));
  auto* unmap = d.findChild<QPushButton*>(QStringLiteral("Command1"));
  targets->setCurrentRow(2);
  EXPECT_FALSE(unmap->isEnabled());
  sources->setCurrentRow(0);
  d.mapSelected();  // a -> 3
  EXPECT_EQ(d.mapping()[3], QStringLiteral("a"));
  EXPECT_TRUE(unmap->isEnabled());
  sources->setCurrentRow(0);
  d.mapSelected();  // b replaces a, a goes back where b was
  EXPECT_EQ(d.mapping()[3], QStringLiteral("b"));
  EXPECT_EQ(sources->item(0)->text(), QStringLiteral("a"));
  d.unmapSelected();
  EXPECT_TRUE(d.mapping()[3].isEmpty());
  EXPECT_EQ(sources->item(sources->count() - 1)->text(), QStringLiteral("b"));
  // A new table clears the mapping.
  d.mapSelected();
  d.chooseTable(0);
  EXPECT_TRUE(d.mapping()[3].isEmpty());
  EXPECT_EQ(sources->count(), 3);
}

TEST(ImportDialogs, RepResultCodes) {
  for (const auto& [button, all, expected] :
       {std::tuple{"Command1", false, 1}, std::tuple{"Command2", false, 2}, std::tuple{"Command1", true, 11},
        std::tuple{"Command2", true, 12}}) {
    Rep rep(QStringLiteral("x"));
    rep.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(all);
    rep.findChild<QPushButton*>(QLatin1String(button))->click();
    EXPECT_EQ(rep.Result, expected);
  }
  Rep closed(QStringLiteral("x"));
  closed.reject();
  EXPECT_EQ(closed.Result, 0);
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

// Set ORVIK_SHOT_DIR to keep pictures of the three import windows.
TEST(ImportDialogs, Screenshot) {
  const QString dir = qEnvironmentVariable("ORVIK_SHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "ORVIK_SHOT_DIR not set";
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  SelDataFormat format(ImportFormats());
  format.show();
  ASSERT_TRUE(format.grab().save(dir + QStringLiteral("/SelDataFormat.png")));
  FImport mapping(DefaultLayout(BuiltinLanguage::Simplified));
  mapping.setTables({QStringLiteral("通讯录")}, true, [](const QString&, QStringList& c) {
    c = {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("昵称"), QStringLiteral("备注")};
    return true;
  });
  mapping.mapSelected();
  mapping.show();
  ASSERT_TRUE(mapping.grab().save(dir + QStringLiteral("/fImport.png")));
  Rep rep(GetText(11073) + QStringLiteral("王芳[小芳]"));
  rep.show();
  ASSERT_TRUE(rep.grab().save(dir + QStringLiteral("/REP.png")));
  FPreview preview(Fixture(QStringLiteral("csv/generic-gbk.csv")), true);
  preview.show();
  ASSERT_TRUE(preview.grab().save(dir + QStringLiteral("/fPreview.png")));
  // A Google export opens mapped.
  ImportSource google;
  google.setLayout(DefaultLayout(BuiltinLanguage::Simplified));
  ASSERT_TRUE(google.open(FormatKind::Text, Fixture(QStringLiteral("csv/google.csv"))).ok());
  FImport mapped(DefaultLayout(BuiltinLanguage::Simplified));
  mapped.setAutoMapping([&] { return google.autoMapping(); });
  mapped.setTables(google.tables(), false, [&](const QString& t, QStringList& c) {
    if (google.load(t)) return false;
    for (const SourceColumn& col : google.table().columns) c << col.name;
    return true;
  });
  mapped.show();
  ASSERT_TRUE(mapped.grab().save(dir + QStringLiteral("/fImport-google.png")));
}

}  // namespace
}  // namespace notes::test
