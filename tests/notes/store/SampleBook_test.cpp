#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>

#include "StoreFixture.h"
#include "tools/sample/SampleBook.h"

namespace notes::test {
namespace {

using SampleBookTest = StoreTest;

std::vector<RecordData> allRecords(Book& b) {
  std::vector<ListItem> items;
  EXPECT_TRUE(ListRecords(b.db(), QStringLiteral("txl"), items).ok());
  std::vector<RecordData> out;
  for (const ListItem& i : items) {
    RecordData r;
    EXPECT_TRUE(ReadRecord(b.db(), i.id, r).ok());
    out.push_back(r);
  }
  return out;
}

TEST_F(SampleBookTest, SameOptionsGiveTheSameBook) {
  SampleOptions o;
  o.records = 400;
  o.photoPercent = 5;
  ASSERT_TRUE(WriteSampleBook(path(QStringLiteral("a")), o).ok);  // extension added
  ASSERT_TRUE(WriteSampleBook(path(QStringLiteral("b.Kp3")), o).ok);

  Book a, b;
  ASSERT_EQ(a.unpack(path(QStringLiteral("a.Kp3"))).status, UnpackStatus::Ok);
  ASSERT_EQ(b.unpack(path(QStringLiteral("b.Kp3"))).status, UnpackStatus::Ok);
  ASSERT_TRUE(a.open().ok());
  ASSERT_TRUE(b.open().ok());
  const auto ra = allRecords(a), rb = allRecords(b);
  ASSERT_EQ(ra.size(), 400u);
  ASSERT_EQ(rb.size(), 400u);

  QSet<QString> listTexts;
  int photos = 0, chinese = 0;
  for (size_t i = 0; i < ra.size(); ++i) {
    EXPECT_EQ(ra[i].fields, rb[i].fields);
    EXPECT_EQ(ra[i].photo, rb[i].photo);
    listTexts.insert(ListText(ra[i].fields[3], ra[i].fields[1]).toCaseFolded());
    if (!ra[i].photo.isEmpty()) {
      ++photos;
      EXPECT_FALSE(QImage::fromData(ra[i].photo, "JPG").isNull());
    }
    if (ra[i].fields[3].at(0).unicode() >= 0x4e00) ++chinese;
  }
  EXPECT_EQ(listTexts.size(), 400);  // no two records share a list text
  EXPECT_GT(photos, 5);
  EXPECT_LT(photos, 45);
  EXPECT_GT(chinese, 150);
  EXPECT_LT(chinese, 350);
}

TEST_F(SampleBookTest, ListTextsStayUniqueAsStoredInALargeBook) {
  // Common names repeat thousands of times here; the number that tells them apart must survive
  // the cut to the nickname's 20 bytes.
  Book b;
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  ASSERT_TRUE(b.create(layout).ok());
  SampleOptions o;
  o.records = 30000;
  o.photoPercent = 0;
  ASSERT_TRUE(FillSampleBook(b, layout, o).ok());
  std::vector<ListItem> items;
  ASSERT_TRUE(ListRecords(b.db(), QStringLiteral("txl"), items).ok());
  ASSERT_EQ(items.size(), 30000u);
  QSet<QString> texts;
  for (const ListItem& i : items) texts.insert(i.text.toCaseFolded());
  EXPECT_EQ(texts.size(), 30000);
  // The book's own duplicate test agrees: no list text is there twice.
  Statement st = b.db().prepare(QStringLiteral(
      "SELECT count(*) FROM (SELECT [F03], [F01] FROM txl GROUP BY [F03], [F01] HAVING count(*) > 1)"));
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.integer(0), 0);
}

TEST_F(SampleBookTest, ProgramAnswersHelpAndRefusesUnknownOptions) {
  const QString exe = qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/notes-sample");
  if (!QFileInfo::exists(exe)) GTEST_SKIP() << "notes-sample not built";
  struct Case {
    QStringList args;
    int exitCode;
    const char* out;  // expected start of stdout (help) or a part of stderr
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: notes-sample"},
      {{"--hel"}, 2, "unknown option --hel"},
      {{"-x", "a.Kp3"}, 2, "unknown option -x"},
      {{"a.Kp3", "many"}, 2, "records must be a number"},
      {{"--photos", "101", "a.Kp3"}, 2, "--photos needs a percentage"},
      {{}, 2, "usage: notes-sample"},
  };
  for (const Case& c : cases) {
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(exe, c.args);
    ASSERT_TRUE(p.waitForFinished(30000)) << c.args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    const QString text = QString::fromUtf8(c.exitCode ? p.readAllStandardError() : p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QLatin1String(c.out))) << text.toStdString();
  }
  // Nothing was written for any of them, least of all a book named after an option.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(exe, {"--photos", "0", "--", "-dash", "12"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("-dash.Kp3"))));
}

}  // namespace
}  // namespace notes::test
