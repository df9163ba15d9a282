// notes-cli birthdays, run as a script runs it: the upcoming list of a book on disk for a fixed
// day across the lunar new year, tab-separated.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tests/notes/cli/CliRunner.h"

namespace notes::test {
namespace {

class BirthdaysCli : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
  }
  CliResult cli(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    return RunCli(args, env);
  }
  QString makeBook(const std::vector<std::array<QString, 3>>& people) {
    const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
    Book book;
    EXPECT_TRUE(book.create(layout).ok());
    for (const auto& [name, nick, birthday] : people) {
      RecordData r;
      r.fields[3] = name;
      r.fields[1] = nick;
      r.fields[5] = birthday;
      EXPECT_TRUE(WriteRecord(book.db(), layout, r).ok());
    }
    const QString file = dir.filePath(QStringLiteral("people.Kp3"));
    EXPECT_TRUE(book.save(file).ok);
    return file;
  }
  QTemporaryDir dir;
};

TEST_F(BirthdaysCli, ListsTheComingBirthdays) {
  const QString book = makeBook({{QStringLiteral("张三"), QString(), QStringLiteral("农历1990年腊月三十")},
                                 {QStringLiteral("李四"), QStringLiteral("小李"), QStringLiteral("1985-2-20")},
                                 {QStringLiteral("王五"), QString(), QStringLiteral("农历2023年闰二月初一")},
                                 {QStringLiteral("赵六"), QString(), QStringLiteral("1990-6-1")},
                                 {QStringLiteral("钱七"), QString(), QString()}});
  CliResult r = cli({QStringLiteral("birthdays"), book, QStringLiteral("--today"), QStringLiteral("2026-02-10"),
               QStringLiteral("--days"), QStringLiteral("40")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("2026-02-16\t6\t张三\t农历1990年腊月三十\t35\n"
                                  "2026-02-20\t10\t李四[小李]\t1985-2-20\t41\n"
                                  "2026-03-19\t37\t王五\t农历2023年闰二月初一\t3\n"));
  // Thirty days by default.
  r = cli({QStringLiteral("birthdays"), book, QStringLiteral("--today=2026-02-10")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.count(u'\n'), 2);
  for (const QStringList& bad : {QStringList{QStringLiteral("--days"), QStringLiteral("-1")},
                                 QStringList{QStringLiteral("--days"), QStringLiteral("x")},
                                 QStringList{QStringLiteral("--today"), QStringLiteral("2026-02-30")},
                                 QStringList{QStringLiteral("--today"), QStringLiteral("10/2/2026")}}) {
    EXPECT_EQ(cli(QStringList{QStringLiteral("birthdays"), book} + bad).code, 2) << bad.join(u' ').toStdString();
  }
  EXPECT_EQ(cli({QStringLiteral("birthdays"), dir.filePath(QStringLiteral("missing.Kp3"))}).code, 1);
}

}  // namespace
}  // namespace notes::test
