// notes-cli find: what fast find shows, pinyin matches included, as a script sees it.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include "tests/notes/cli/CliRunner.h"

namespace notes::test {
namespace {

class CliFind : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    qputenv("TMPDIR", dir.path().toUtf8());
    Book b;
    ASSERT_FALSE(b.create(DefaultLayout()));
    for (const char16_t* name : {u"张伟", u"李明朗", u"黎明", u"Zhang Wen", u"張文"}) {
      Statement st = b.db().prepare(QStringLiteral("insert into txl ([F03]) values (?)"));
      st.bindText(1, QString::fromUtf16(name));
      ASSERT_TRUE(st.run().ok());
    }
    ASSERT_TRUE(b.save(book).ok);
  }
  QStringList find(const QStringList& args, int expectedCode = 0) {
    const CliResult r = RunCli(QStringList{QStringLiteral("find")} + args);
    EXPECT_EQ(r.code, expectedCode) << r.err.toStdString();
    return r.lines();
  }
  QTemporaryDir dir;
  QString book = dir.filePath(QStringLiteral("find.Kp3"));
};

TEST_F(CliFind, PrintsWhatFastFindShowsInTheListsOrder) {
  EXPECT_EQ(find({book, "lml"}), QStringList{u"李明朗"_qs});
  EXPECT_EQ(find({book, "liming"}), (QStringList{u"李明朗"_qs, u"黎明"_qs}));
  // By text first ("Zhang Wen" starts with it), then by pinyin.
  EXPECT_EQ(find({book, "zhang"}), (QStringList{u"Zhang Wen"_qs, u"张伟"_qs, u"張文"_qs}));
  EXPECT_EQ(find({book, "zhang", "--order", "strokes"}), (QStringList{u"Zhang Wen"_qs, u"张伟"_qs, u"張文"_qs}));
  EXPECT_EQ(find({book, "", "--order", "pinyin"}),
            (QStringList{u"黎明"_qs, u"李明朗"_qs, u"张伟"_qs, u"張文"_qs, u"Zhang Wen"_qs}));
  EXPECT_EQ(find({book, "zhang w"}), QStringList{u"Zhang Wen"_qs});  // a blank stands for one character
  EXPECT_TRUE(find({book, "nobody"}).isEmpty());
  EXPECT_TRUE(find({book}, 2).isEmpty());
  EXPECT_TRUE(find({book, "x", "--order", "size"}, 2).isEmpty());
  EXPECT_TRUE(find({dir.filePath("missing.Kp3"), "x"}, 1).isEmpty());
}

}  // namespace
}  // namespace notes::test
