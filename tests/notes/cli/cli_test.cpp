// notes-cli, run as a script would run it: the built program, its output and exit status, and
// the books it leaves behind.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "notes/exchange/formats/XbaseFile.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/shell/Settings.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"

namespace notes::test {
namespace {

QString Fixture(const QString& name) { return QStringLiteral(ORVIK_TEST_FIXTURES "/exchange/") + name; }

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CliRun {
  int code = -1;
  QString out, err;
};

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
  }
  static QString binDir() {
    QString bin = qEnvironmentVariable("ORVIK_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
  }
  // Runs notes-cli of the build, or the one in program (a folder of its own).
  CliRun cli(const QStringList& args, const QByteArray& input = {}, const QString& program = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    // The build's own program folder keeps whatever settings earlier runs left: this run's are
    // an empty folder. A program folder of the test's own keeps its settings beside it.
    if (program.isEmpty()) env.insert(QStringLiteral("ORVIK_SETTINGS_DIR"), dir.path());
    else env.remove(QStringLiteral("ORVIK_SETTINGS_DIR"));
    p.setProcessEnvironment(env);
    p.start(QDir(program.isEmpty() ? binDir() : program).filePath(QStringLiteral("notes-cli")), args);
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  // The records of a book on disk, in stored order.
  std::vector<RecordData> records(const QString& file, const QString& password = {}) {
    Book b;
    EXPECT_EQ(b.unpack(file).status, UnpackStatus::Ok);
    EXPECT_TRUE(b.open(password).ok());
    std::vector<ListItem> items;
    EXPECT_TRUE(ListRecords(b.db(), QStringLiteral("Select * from txl order by [F00]"), items).ok());
    std::vector<RecordData> out;
    for (const ListItem& i : items) {
      RecordData r;
      EXPECT_TRUE(ReadRecord(b.db(), i.id, r).ok());
      out.push_back(r);
    }
    return out;
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  // A program folder where notes was told to speak English: notes-cli and English.lng, and
  // settings naming the file.
  QString englishProgram() {
    const QString folder = path(QStringLiteral("program"));
    if (QFile::exists(QDir(folder).filePath(QStringLiteral("txl.ini")))) return folder;
    EXPECT_TRUE(QDir().mkpath(folder));
    for (const QString& name : {QStringLiteral("notes-cli"), QStringLiteral("English.lng")})
      EXPECT_TRUE(QFile::copy(QDir(binDir()).filePath(name), QDir(folder).filePath(name))) << name.toStdString();
    QFile ini(QDir(folder).filePath(QStringLiteral("txl.ini")));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Default]\nLanguageFile=English.lng\n");
    return folder;
  }
  QTemporaryDir dir;
};

TEST_F(Cli, ImportIntoANewBookExportAndImportAgain) {
  const QString book = path(QStringLiteral("new.Kp3"));
  CliRun r = cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/contacts-30.vcf")), book});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The interface language of this run is simplified Chinese (no language file chosen).
  EXPECT_TRUE(r.out.contains(QStringLiteral("读取 2 行"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("写入 2 条记录"))) << r.out.toStdString();
  const auto first = records(book);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].fields[3], QStringLiteral("张伟"));
  EXPECT_EQ(first[0].photo, Bytes(Fixture(QStringLiteral("photo-1.jpg"))));

  // Again with the duplicates skipped (the default): nothing changes.
  r = cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/contacts-30.vcf")), book});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("跳过 2 条重复记录"))) << r.out.toStdString();

  for (const QString& target : {QStringLiteral("out.vcf"), QStringLiteral("out4.vcf"), QStringLiteral("out.csv"),
                                QStringLiteral("out.dbf")}) {
    QStringList args = {QStringLiteral("export"), book, path(target)};
    if (target == QLatin1String("out4.vcf")) args << QStringLiteral("--format") << QStringLiteral("vcard4");
    r = cli(args);
    ASSERT_EQ(r.code, 0) << target.toStdString() << r.err.toStdString();
    const QString again = path(target + QStringLiteral(".Kp3"));
    r = cli({QStringLiteral("import"), path(target), again});
    ASSERT_EQ(r.code, 0) << target.toStdString() << r.err.toStdString();
    const auto back = records(again);
    ASSERT_EQ(back.size(), first.size()) << target.toStdString();
    for (size_t i = 0; i < back.size(); ++i) {
      EXPECT_EQ(back[i].fields, first[i].fields) << target.toStdString() << " record " << i;
      // Text files have no photo column, nor has dBASE III, whose memos hold text only.
      if (target.endsWith(QLatin1String(".vcf"))) {
        EXPECT_EQ(back[i].photo, first[i].photo) << target.toStdString();
      }
    }
  }
}

// A 2.x file and an Access table whose columns carry the book's field names (or names a known
// header uses) need no mapping file.
TEST_F(Cli, DatabaseFilesMapColumnsNamedAsFields) {
  const QString book = path(QStringLiteral("db.Kp3"));
  CliRun r = cli({QStringLiteral("import"), Fixture(QStringLiteral("contacts-2x.txl")), book});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  auto got = records(book);
  ASSERT_EQ(got.size(), 5u);  // the sixth row repeats the fifth
  EXPECT_EQ(got[0].fields[3], QStringLiteral("张伟"));
  EXPECT_FALSE(got[0].fields[10].isEmpty());
  EXPECT_EQ(got[2].fields[17], QStringLiteral("15012345678"));
  EXPECT_EQ(got[4].photo, Bytes(Fixture(QStringLiteral("photo-5.jpg"))));

  r = cli({QStringLiteral("import"), Fixture(QStringLiteral("mixed-types.mdb")), book, QStringLiteral("--table"),
           QStringLiteral("People")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  got = records(book);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[5].fields[3], QStringLiteral("张三"));
  EXPECT_EQ(got[5].fields[22], QStringLiteral("第一位测试人员。"));
  EXPECT_EQ(got[5].photo, Bytes(Fixture(QStringLiteral("photo-1.jpg"))));
}

// Formats by the names the program gives them, failures in the interface language: what the
// system, the engine or a reader said is kept only where the program has no words for it.
TEST_F(Cli, FormatsAndFailuresSpeakTheInterfaceLanguage) {
  const QString book = path(QStringLiteral("f.Kp3"));
  ASSERT_EQ(cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/contacts-30.vcf")), book}).code, 0);
  const QString empty = path(QStringLiteral("empty.csv"));
  QFile(empty).open(QIODevice::WriteOnly);
  const QString junk = path(QStringLiteral("junk.mdb"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'j'));
  }
  struct Case {
    QStringList args;
    int code;
    QString says, never;  // on standard output for 0, else on standard error
  };
  const std::vector<Case> cases = {
      {{QStringLiteral("export"), book, path(QStringLiteral("out.csv"))}, 0, QStringLiteral("(文本文件)"),
       QStringLiteral("Text;")},
      {{QStringLiteral("export"), book, path(QStringLiteral("out.dbf")), QStringLiteral("--format"),
        QStringLiteral("dbase4")},
       0, QStringLiteral("(Dbase IV)"), QStringLiteral("IV;")},
      {{QStringLiteral("export"), book, path(QStringLiteral("out.vcf")), QStringLiteral("--format"),
        QStringLiteral("vcard4")},
       0, QStringLiteral("(vCard 4.0)"), QStringLiteral("*.vcf")},
      // The name it was exported under reads it back.
      {{QStringLiteral("import"), path(QStringLiteral("out.vcf")), book, QStringLiteral("--format"),
        QStringLiteral("vcard4")},
       0, QStringLiteral("跳过"), QStringLiteral("--format")},
      {{QStringLiteral("export"), book, path(QStringLiteral("no/such/folder/out.csv"))}, 1,
       QStringLiteral("文件或文件夹不存在"), QStringLiteral("No such file")},
      {{QStringLiteral("import"), empty, book}, 1, QStringLiteral("是空文件"), QStringLiteral("不是可识别")},
      {{QStringLiteral("import"), junk, book}, 1, QStringLiteral("junk.mdb: 不是可识别的数据库或文件格式"),
       QStringLiteral("not an Access")},
  };
  for (const Case& c : cases) {
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString() << r.err.toStdString();
    const QString& said = c.code == 0 ? r.out : r.err;
    EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
    EXPECT_FALSE(said.contains(c.never)) << said.toStdString();
  }
  // A book whose packed file was cut short.
  const QByteArray whole = Bytes(book);
  {
    QFile f(path(QStringLiteral("cut.Kp3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(whole.left(whole.size() - 10));
  }
  const CliRun r = cli({QStringLiteral("export"), path(QStringLiteral("cut.Kp3")), path(QStringLiteral("c.csv"))});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("文件不完整，提前结束"))) << r.err.toStdString();
}

TEST_F(Cli, WhereSelectsAndNothingMatchingWritesNothing) {
  const QString book = path(QStringLiteral("b.Kp3"));
  ASSERT_EQ(cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/phone-21.vcf")), book}).code, 0);
  CliRun r = cli({QStringLiteral("export"), book, path(QStringLiteral("one.vcf")), QStringLiteral("--where"),
               QStringLiteral("[F03] like '李*'")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(Bytes(path(QStringLiteral("one.vcf"))).count("BEGIN:VCARD"), 1);
  r = cli({QStringLiteral("export"), book, path(QStringLiteral("none.vcf")), QStringLiteral("--where"),
           QStringLiteral("[F03]='nobody'")});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.vcf"))));
  r = cli({QStringLiteral("export"), book, path(QStringLiteral("bad.vcf")), QStringLiteral("--where"),
           QStringLiteral("1=1; drop table txl")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(records(book).size(), 2u);
}

TEST_F(Cli, PasswordFromStandardInputNeverFromArguments) {
  const QString book = path(QStringLiteral("locked.Kp3"));
  {
    Book b;
    ASSERT_TRUE(b.create(DefaultLayout(BuiltinLanguage::Simplified)).ok());
    ASSERT_TRUE(b.changePassword(QStringLiteral("秘密")).ok());
    ASSERT_TRUE(b.save(book).ok);
  }
  const QByteArray before = Bytes(book);
  CliRun r = cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/phone-21.vcf")), book}, "wrong\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("密码错误"))) << r.err.toStdString();
  EXPECT_EQ(Bytes(book), before);
  r = cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/phone-21.vcf")), book}, "秘密\n");
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(records(book, QStringLiteral("秘密")).size(), 2u);
  EXPECT_EQ(cli({QStringLiteral("import"), QStringLiteral("--password"), QStringLiteral("x")}).code, 2);
}

TEST_F(Cli, UnrecognisedColumnsNeedAMappingFile) {
  const QString csv = path(QStringLiteral("odd.csv"));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Who,Cell,Extra\r\n陈静,13700000000,x\r\n");
  f.close();
  const QString book = path(QStringLiteral("m.Kp3"));
  CliRun r = cli({QStringLiteral("import"), csv, book});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("--map"))) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(book));  // a failed import makes no book either

  const QString map = path(QStringLiteral("map.txt"));
  QFile m(map);
  ASSERT_TRUE(m.open(QIODevice::WriteOnly));
  m.write("# which column fills which field\n3 = Who\n手机号码 = cell\n");
  m.close();
  r = cli({QStringLiteral("import"), csv, book, QStringLiteral("--map"), map});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const auto rec = records(book);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].fields[3], QStringLiteral("陈静"));
  EXPECT_EQ(rec[0].fields[17], QStringLiteral("13700000000"));

  QFile bad(map);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("3 = Nobody\n");
  bad.close();
  r = cli({QStringLiteral("import"), csv, book, QStringLiteral("--map"), map});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("第 1 行：源文件中没有列“Nobody”"))) << r.err.toStdString();
}

TEST_F(Cli, EveryCsvShapeAndATruncatedSource) {
  for (const char* name : {"google.csv", "outlook.csv", "generic-tab.txt", "generic-semicolon.csv", "generic-utf16.csv",
                           "generic-gbk.csv", "generic-big5.csv", "generic-badbyte.csv"}) {
    const QString book = path(QString::fromLatin1(name) + QStringLiteral(".Kp3"));
    const CliRun r = cli({QStringLiteral("import"), Fixture(QStringLiteral("csv/") + QLatin1String(name)), book});
    ASSERT_EQ(r.code, 0) << name << r.err.toStdString();
    EXPECT_FALSE(records(book).empty()) << name;
    if (QLatin1String(name) == QLatin1String("generic-badbyte.csv")) {
      EXPECT_TRUE(r.out.contains(QStringLiteral("1 个字节不是有效的 UTF-8 编码"))) << r.out.toStdString();
    }
  }
  const QString book = path(QStringLiteral("cut.Kp3"));
  CliRun r = cli({QStringLiteral("import"), Fixture(QStringLiteral("csv/truncated.csv")), book});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("只读到 2 行，文件提前结束"))) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(book));
  r = cli({QStringLiteral("import"), Fixture(QStringLiteral("csv/truncated.csv")), book, QStringLiteral("--keep-partial")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(records(book).size(), 2u);
}

TEST_F(Cli, AnXbaseTableCutShortSaysWhatItPromised) {
  std::vector<XbaseRow> rows;
  for (int i = 0; i < 50; ++i) rows.push_back({QStringLiteral("人%1").arg(i)});
  const XbaseImage image = WriteXbaseBytes(XbaseFlavor::Dbase3, {{QStringLiteral("姓名"), 'C', 20}}, rows);
  const QString dbf = path(QStringLiteral("cut.dbf"));
  QFile f(dbf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(image.dbf.left(32 + 32 + 1 + 24 * 21 + 5));
  f.close();
  const QString book = path(QStringLiteral("cut-dbf.Kp3"));
  const CliRun r = cli({QStringLiteral("import"), dbf, book});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("只读到 24 行（应有 50 行）"))) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(book));
}

TEST_F(Cli, HelpNamesEveryOption) {
  CliRun r = cli({QStringLiteral("import"), QStringLiteral("--help")});
  ASSERT_EQ(r.code, 0);
  for (const char* option : {"--format", "--encoding", "--table", "--map", "--duplicates", "--keep-partial"})
    EXPECT_TRUE(r.out.contains(QLatin1String(option))) << option;
  r = cli({QStringLiteral("export"), QStringLiteral("--help")});
  for (const char* option : {"--format", "--where"}) EXPECT_TRUE(r.out.contains(QLatin1String(option))) << option;
  r = cli({QStringLiteral("--help")});
  EXPECT_TRUE(r.out.contains(QStringLiteral("import SOURCE BOOK.Kp3")));
  EXPECT_EQ(cli({QStringLiteral("frobnicate")}).code, 2);
  EXPECT_EQ(cli({QStringLiteral("export"), QStringLiteral("--bogus")}).code, 2);
}

// Where notes was told to speak English (its settings beside the program name English.lng),
// notes-cli does too: its messages and help come from the language file.
TEST_F(Cli, SpeaksEnglishWhereTheInterfaceDoes) {
  const QString english = englishProgram();
  auto run = [&](const QStringList& args) { return cli(args, {}, english); };
  const QString book = path(QStringLiteral("english.Kp3"));
  CliRun r = run({QStringLiteral("import"), Fixture(QStringLiteral("vcard/contacts-30.vcf")), book});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("rows read from contacts-30.vcf: 2"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("records written to english.Kp3: 2 (new book)"))) << r.out.toStdString();
  r = run({QStringLiteral("import"), Fixture(QStringLiteral("csv/truncated.csv")), path(QStringLiteral("cut.Kp3"))});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("the file ends early; rows read: 2"))) << r.err.toStdString();
  r = run({QStringLiteral("import"), QStringLiteral("--help")});
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: notes-cli import SOURCE"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\n  --keep-partial    keep the rows"))) << r.out.toStdString();
  r = run({QStringLiteral("export"), book, path(QStringLiteral("x.csv")), QStringLiteral("--bogus")});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.err.contains(QStringLiteral("unknown option --bogus"))) << r.err.toStdString();
  r = run({QStringLiteral("export"), book, path(QStringLiteral("no/such/folder/x.csv"))});
  EXPECT_TRUE(r.err.contains(QStringLiteral("no such file or folder"))) << r.err.toStdString();
}

// The settings the environment points to (ORVIK_SETTINGS_DIR) are read in place of the program
// folder's: a run of the build's programs sees its own, never those an earlier run left there.
TEST_F(Cli, ReadsTheSettingsOfTheFolderTheEnvironmentNames) {
  const QString ini = path(QStringLiteral("txl.ini"));  // cli() names this folder
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Default]\nLanguageFile=English.lng\n");
  f.close();
  CliRun r = cli({QStringLiteral("import"), QStringLiteral("--help")});
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: notes-cli import SOURCE"))) << r.out.toStdString();
  ASSERT_TRUE(QFile::remove(ini));
  r = cli({QStringLiteral("import"), QStringLiteral("--help")});
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("用法：notes-cli import SOURCE"))) << r.out.toStdString();
}

// Every verb speaks the interface language, the built-in table's or English where notes was
// told to: a message, and the help below the usage line. A new book's fields are named as notes
// names them in that language.
TEST_F(Cli, EveryVerbSpeaksTheInterfaceLanguage) {
  struct Case {
    QStringList args;  // "BOOK" stands for the book
    int code;
    const char16_t *chinese, *english, *chineseHelp, *englishHelp;
  };
  const Case cases[] = {
      {{u"find"_qs, u"BOOK"_qs, u"x"_qs, u"--order"_qs, u"size"_qs}, 2, u"--order 只能是 entered、pinyin 或 strokes",
       u"--order is entered, pinyin or strokes", u"显示快速查找对 TEXT 显示的列表文字",
       u"Prints the list texts that fast find shows for TEXT"},
      {{u"duplicates"_qs, u"BOOK"_qs, u"--rules"_qs, u"height"_qs}, 2, u"未知规则“height”（name、phone、email、pinyin）",
       u"unknown rule \"height\" (name, phone, email, pinyin)", u"显示可能是同一个人的记录组",
       u"Prints the groups of records that are likely the same person"},
      {{u"birthdays"_qs, u"BOOK"_qs, u"--days"_qs, u"400"_qs}, 2, u"--days 取 0 到 366 之间的整数",
       u"--days takes a whole number from 0 to 366", u"显示生日（公历或农历", u"Prints the records whose birthday"},
      {{u"account"_qs, u"BOOK"_qs}, 2, u"需要 BOOK.Kp3 URL USER", u"needs BOOK.Kp3 URL USER", u"设置数据文件的 CardDAV 账户",
       u"Sets up the book's CardDAV account"},
      {{u"sync"_qs, u"BOOK"_qs}, 1, u"没有服务器账户（请用 notes-cli account 设置）",
       u"has no server account (set one up with notes-cli account)", u"把数据文件与它的 CardDAV 账户同步",
       u"Syncs the book with its CardDAV account"},
  };
  for (const QString& program : {QString(), englishProgram()}) {
    const bool english = !program.isEmpty();
    const QString book = path(english ? QStringLiteral("english.Kp3") : QStringLiteral("chinese.Kp3"));
    const CliRun made = cli({QStringLiteral("import"), Fixture(QStringLiteral("vcard/contacts-30.vcf")), book}, {}, program);
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    {
      QStringList names = BuiltinText(10001, BuiltinLanguage::Simplified).split(u'|');
      if (english)
        names = ReadIniKey(QStringLiteral("System"), QStringLiteral("10001"), {},
                           QDir(program).filePath(QStringLiteral("English.lng")))
                    .split(u'|');
      ASSERT_EQ(names.size(), kFieldCount + 1);
      Book b;
      ASSERT_EQ(b.unpack(book).status, UnpackStatus::Ok);
      ASSERT_TRUE(b.open().ok());
      DictContents dict;
      ASSERT_TRUE(LoadDict(b.db(), DefaultLayout(), dict).ok());
      for (int i = 1; i <= kFieldCount; ++i) EXPECT_EQ(dict.layout.FieldNames[size_t(i)], names[i]) << english << ' ' << i;
    }
    for (const Case& c : cases) {
      QStringList args = c.args;
      args.replaceInStrings(QStringLiteral("BOOK"), book);
      const QString verb = args.front();
      CliRun r = cli(args, {}, program);
      EXPECT_EQ(r.code, c.code) << verb.toStdString();
      EXPECT_TRUE(r.err.contains(QString::fromUtf16(english ? c.english : c.chinese))) << r.err.toStdString();
      r = cli({verb, QStringLiteral("--help")}, {}, program);
      EXPECT_EQ(r.code, 0) << verb.toStdString();
      const QStringList lines = r.out.split(u'\n');
      ASSERT_GE(lines.size(), 3) << r.out.toStdString();
      EXPECT_TRUE(lines[0].startsWith((english ? QStringLiteral("usage: notes-cli ") : QStringLiteral("用法：notes-cli ")) + verb))
          << lines[0].toStdString();
      EXPECT_TRUE(lines[1].isEmpty());
      EXPECT_TRUE(lines[2].startsWith(QString::fromUtf16(english ? c.englishHelp : c.chineseHelp))) << lines[2].toStdString();
    }
  }
}

}  // namespace
}  // namespace notes::test
