#include <QImage>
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

}  // namespace
}  // namespace notes::test
