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

}  // namespace
}  // namespace notes
