#include <gtest/gtest.h>

#include "notes/mainwindow/RecordListModel.h"

namespace notes {
namespace {

TEST(RecordListModel, FindsWholeEntriesWithoutRegardToCase) {
  RecordListModel model;
  model.setEntries({{1, QStringLiteral("Zoë[zo]")}, {2, QStringLiteral("王明")}, {3, QStringLiteral("ZOË[ZO]")},
                    {4, QStringLiteral("Li")}});
  const struct {
    const char* text;
    int count;
  } cases[] = {{"zoë[zo]", 2}, {"王明", 1}, {"li", 1}, {"l", 0}, {"Li ", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(model.countMatching(QString::fromUtf8(c.text)), c.count) << c.text;
  EXPECT_TRUE(model.hasOtherEntry(QStringLiteral("zoë[zo]"), 1));   // record 3 has it too
  EXPECT_FALSE(model.hasOtherEntry(QStringLiteral("LI"), 4));       // only the record itself
  EXPECT_TRUE(model.hasOtherEntry(QStringLiteral("LI"), 2));
}

TEST(RecordListModel, FoldsLettersBeyondTheBasicPlane) {
  // Deseret capital and small long I (U+10400, U+10428) are one letter to a case-insensitive
  // compare; a surrogate pair must hash as its code point.
  const QString capital = QString::fromUcs4(U"\U00010400\u738B");
  const QString small = QString::fromUcs4(U"\U00010428\u738B");
  const QString other = QString::fromUcs4(U"\U00010401\u738B");
  EXPECT_EQ(RecordListModel::foldedHash(capital), RecordListModel::foldedHash(small));
  EXPECT_NE(RecordListModel::foldedHash(capital), RecordListModel::foldedHash(other));
}

}  // namespace
}  // namespace notes
