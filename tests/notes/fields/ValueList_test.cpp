#include <gtest/gtest.h>

#include "notes/fields/core/ValueList.h"
#include "tests/notes/fields/FieldsFixture.h"

namespace notes::test {
namespace {

TEST(ValueListText, SplitAndJoin) {
  EXPECT_EQ(SplitValueList(QString()), QStringList());
  EXPECT_EQ(SplitValueList(QStringLiteral("  ")), QStringList());
  EXPECT_EQ(SplitValueList(QStringLiteral("a|b")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(JoinValueList({}), QString());
  EXPECT_EQ(JoinValueList({QStringLiteral("Friends")}), QStringLiteral("Friends"));
  EXPECT_EQ(JoinValueList({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a|b"));
}

TEST(ValueListText, EnteredItems) {
  const QStringList items{QStringLiteral("男性 (Male)"), QStringLiteral("Friends")};
  EXPECT_EQ(CheckItem(items, QString()), ItemCheck::Empty);
  EXPECT_EQ(CheckItem(items, QStringLiteral("a|b")), ItemCheck::BadChar);
  EXPECT_EQ(CheckItem(items, QStringLiteral("FRIENDS")), ItemCheck::Duplicate);
  EXPECT_EQ(CheckItem(items, QStringLiteral("男性 (male)")), ItemCheck::Duplicate);
  EXPECT_EQ(CheckItem(items, QStringLiteral("Friend")), ItemCheck::Ok);
}

using FieldValues = FieldsTest;

TEST_F(FieldValues, CountAndReplaceIgnoreCaseAndTakeApostrophes) {
  openBook();
  addRecord(QStringLiteral("a"), 2, QStringLiteral("O'Neil"));
  addRecord(QStringLiteral("b"), 2, QStringLiteral("o'neil"));
  addRecord(QStringLiteral("c"), 2, QStringLiteral("O'Neill"));
  addRecord(QStringLiteral("d"), 4, QStringLiteral("O'Neil"));  // another field
  int count = -1;
  ASSERT_TRUE(CountFieldValue(db, 2, QStringLiteral("O'Neil"), count).ok());
  EXPECT_EQ(count, 2);
  int changed = -1;
  ASSERT_TRUE(ReplaceFieldValue(db, 2, QStringLiteral("O'Neil"), QStringLiteral("Neil's"), changed).ok());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(column(2), (QStringList{QStringLiteral("Neil's"), QStringLiteral("Neil's"),
                                    QStringLiteral("O'Neill"), QString()}));
  ASSERT_TRUE(ReplaceFieldValue(db, 2, QStringLiteral("neil's"), QString(), changed).ok());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(column(2), (QStringList{QString(), QString(), QStringLiteral("O'Neill"), QString()}));
  EXPECT_EQ(column(4).at(3), QStringLiteral("O'Neil"));
}

TEST_F(FieldValues, TextThatLooksLikeSqlIsOnlyAValue) {
  openBook();
  addRecord(QStringLiteral("a"), 2, QStringLiteral("x"));
  int changed = -1;
  ASSERT_TRUE(ReplaceFieldValue(db, 2, QStringLiteral("x' OR '1'='1"), QStringLiteral("y"), changed).ok());
  EXPECT_EQ(changed, 0);
  ASSERT_TRUE(
      ReplaceFieldValue(db, 2, QStringLiteral("x"), QStringLiteral("'; DROP TABLE txl--"), changed).ok());
  EXPECT_EQ(column(2), QStringList{QStringLiteral("'; DROP TABLE txl--")});
}

TEST_F(FieldValues, BadFieldsAndFailedUpdatesAreErrors) {
  openBook();
  int n = 0;
  EXPECT_FALSE(CountFieldValue(db, 0, QStringLiteral("x"), n).ok());
  EXPECT_FALSE(ReplaceFieldValue(db, 23, QStringLiteral("x"), QStringLiteral("y"), n).ok());
  addRecord(QStringLiteral("a"), 2, QStringLiteral("x"));
  // Longer than the column's 20 bytes: refused by the book, nothing rewritten.
  EXPECT_FALSE(ReplaceFieldValue(db, 2, QStringLiteral("x"), QString(21, u'y'), n).ok());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(column(2), QStringList{QStringLiteral("x")});
}

}  // namespace
}  // namespace notes::test
