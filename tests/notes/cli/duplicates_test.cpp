// notes-cli duplicates: the groups, one line per record, as a script reads them.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include "tests/notes/cli/CliRunner.h"

namespace notes::test {
namespace {

class CliDuplicates : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    qputenv("TMPDIR", dir.path().toUtf8());
    Book b;
    ASSERT_FALSE(b.create(DefaultLayout()));
    const std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*>> rows = {
        {u"张伟", u"", u"13800138000"}, {u"張偉", u"老张", u""}, {u"王芳", u"", u"+86 139 0000 0000"},
        {u"王小芳", u"", u"13900000000"}, {u"赵六", u"", u""}};
    for (const auto& [name, nick, mobile] : rows) {
      Statement st = b.db().prepare(QStringLiteral("insert into txl ([F03], [F01], [F17]) values (?, ?, ?)"));
      st.bindText(1, QString::fromUtf16(name)).bindText(2, QString::fromUtf16(nick)).bindText(3, QString::fromUtf16(mobile));
      ASSERT_TRUE(st.run().ok());
    }
    ASSERT_TRUE(b.save(book).ok);
  }
  QStringList run(const QStringList& args, int expectedCode = 0) {
    const CliResult r = RunCli(QStringList{QStringLiteral("duplicates")} + args);
    EXPECT_EQ(r.code, expectedCode) << r.err.toStdString();
    return r.lines();
  }
  QTemporaryDir dir;
  QString book = dir.filePath(QStringLiteral("dup.Kp3"));
};

TEST_F(CliDuplicates, PrintsOneLinePerRecordOfEachGroup) {
  EXPECT_EQ(run({book}), (QStringList{u"1\tname\t张伟"_qs, u"1\tname\t張偉[老张]"_qs, u"2\tphone\t王芳"_qs,
                                      u"2\tphone\t王小芳"_qs}));
  EXPECT_EQ(run({book, "--rules", "phone"}), (QStringList{u"1\tphone\t王芳"_qs, u"1\tphone\t王小芳"_qs}));
  EXPECT_TRUE(run({book, "--rules", "email"}).isEmpty());
  EXPECT_TRUE(run({book, "--rules", "height"}, 2).isEmpty());
  EXPECT_TRUE(run({}, 2).isEmpty());
}

}  // namespace
}  // namespace notes::test
