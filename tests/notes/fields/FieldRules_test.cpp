#include <gtest/gtest.h>

#include "notes/fields/core/FieldRules.h"
#include "notes/store/DataFile.h"
#include "tests/notes/fields/FieldsFixture.h"

namespace notes::test {
namespace {

TEST(FieldRules, NameRules) {
  SetCodePage(LegacyCodePage::Gbk);
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"abc2", true},
      {"2abc", false},      // a digit first
      {"Home Page", true},  // blanks are allowed
      {"ICQ_号码", true},
      {"姓　　名", true},                 // ideographic spaces are double-byte characters
      {"一二三四五六七八九十", true},     // 20 bytes
      {"一二三四五六七八九十一", false},  // 22 bytes
      {"abcdefghijklmnopqrst", true},     // 20 bytes
      {"abcdefghijklmnopqrstu", false},
      {"", false},
      {"a-b", false},
      {"a.b", false},
      {"a:b", false},
      {"a@b", false},
      {"a[b", false},
      {"a^b", false},
      {"a`b", false},
      {"a|b", false},
      {"a~b", false},
      {"a\tb", false},
      {"a😀", false},   // not in the code page
      {"Ａ１", true},  // full-width letters and digits are double-byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidFieldName(QString::fromUtf8(c.name)), c.valid) << c.name;
  }
}

TEST(FieldRules, LengthRule) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"1", std::nullopt}, {"2", 2},     {"254", 254}, {"255", std::nullopt},
               {"", std::nullopt},  {"0020", 20}, {"2a", {}},   {"99999999999", {}},
               {"-5", {}}};
  for (const auto& c : cases) EXPECT_EQ(ParseFieldLength(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(FieldRules, KindsMoveTheWebAndEmailRoles) {
  WorkingLayout w = WorkingCopyOf(DefaultLayout(BuiltinLanguage::Simplified));
  ASSERT_EQ(w.webField, 21);
  EXPECT_EQ(KindOf(w, 21), FieldKind::Internet);
  EXPECT_EQ(KindOf(w, 10), FieldKind::Number);
  EXPECT_EQ(KindOf(w, 5), FieldKind::Date);

  SetKind(w, 5, FieldKind::Internet);  // field 21 loses the role and keeps "S"
  EXPECT_EQ(w.webField, 5);
  EXPECT_EQ(w.types[5], u'S');
  EXPECT_EQ(w.types[21], u'S');
  EXPECT_EQ(KindOf(w, 21), FieldKind::Text);

  SetKind(w, 5, FieldKind::Email);  // one field cannot hold both roles
  EXPECT_EQ(w.webField, 0);
  EXPECT_EQ(w.emailField, 5);
  SetKind(w, 5, FieldKind::Number);
  EXPECT_EQ(w.emailField, 0);
  EXPECT_EQ(w.types[5], u'N');
  EXPECT_EQ(KindOf(w, 5), FieldKind::Number);
}

TEST(FieldRules, DefaultsKeepTheLengthsOfAnOpenFile) {
  const FieldLayout d = DefaultLayout(BuiltinLanguage::Simplified);
  for (bool fileOpen : {true, false}) {
    WorkingLayout w = WorkingCopyOf(d);
    w.names[3] = QStringLiteral("x");
    w.lengths[3] = 50;
    w.defaults[3] = QStringLiteral("d");
    w.types[3] = u'N';
    w.webField = 0;
    w.emailField = 3;
    ResetToDefaults(w, fileOpen, BuiltinLanguage::Simplified);
    EXPECT_EQ(w.names[3], d.FieldNames[3]);
    EXPECT_EQ(w.lengths[3], fileOpen ? 50 : 20);
    EXPECT_EQ(w.defaults[3], QString());
    EXPECT_EQ(w.types[3], u'S');
    EXPECT_EQ(w.webField, 21);
    EXPECT_EQ(w.emailField, 20);
  }
}

TEST(FieldRules, ListEntriesShowUnderscoresAsBlanks) {
  EXPECT_EQ(FieldListEntry(19, QStringLiteral("ICQ_号码")), QStringLiteral("19  ICQ 号码"));
  EXPECT_EQ(FieldListEntry(5, QStringLiteral("a")), QStringLiteral("05  a"));
}

class CheckNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    SetCodePage(LegacyCodePage::Gbk);
    current = DefaultLayout(BuiltinLanguage::Simplified);
    w = WorkingCopyOf(current);
  }
  FieldLayout current;
  WorkingLayout w;
};

TEST_F(CheckNamesTest, BlanksBecomeUnderscoresAndNamesAreTrimmedAndCut) {
  w.names[21] = QStringLiteral("  Home Page ");
  w.names[7] = QStringLiteral("abcdefghijklmnopqrstuvw");  // cut to 20 bytes on OK
  EXPECT_TRUE(CheckNames(w, current).empty());
  EXPECT_EQ(w.names[21], QStringLiteral("Home_Page"));
  EXPECT_EQ(w.names[7], QStringLiteral("abcdefghijklmnopqrst"));
  EXPECT_EQ(CommitLayout(w, current).FieldNames[21], QStringLiteral("Home_Page"));
}

TEST_F(CheckNamesTest, EmptyAndInvalidNamesGetTheirOldNameBack) {
  w.names[9] = QStringLiteral("   ");
  w.names[6] = QStringLiteral("%2x");  // shown as typed, not taken for a placeholder
  w.names[4] = QStringLiteral("a#b");
  const auto problems = CheckNames(w, current);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].field, 9);  // field 22 first, downwards
  EXPECT_EQ(problems[0].prompt, GetText(12024, QStringLiteral(" ")) + GetText(12025));
  EXPECT_EQ(problems[1].field, 6);
  EXPECT_EQ(problems[1].prompt, QStringLiteral("字段名“%2x”命名错误，恢复原值。"));
  EXPECT_EQ(problems[2].field, 4);
  EXPECT_EQ(problems[2].prompt, GetText(12024, QStringLiteral("a#b")) + GetText(12025));
  EXPECT_EQ(w.names[9], current.FieldNames[9]);
  EXPECT_EQ(w.names[6], current.FieldNames[6]);
  EXPECT_EQ(w.names[4], current.FieldNames[4]);
}

TEST_F(CheckNamesTest, OfTwoEqualNamesTheHigherFieldGetsItsOldNameBack) {
  w.names[3] = QStringLiteral("Phone");
  w.names[10] = QStringLiteral("phone");
  const auto problems = CheckNames(w, current);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, 10);
  EXPECT_EQ(problems[0].otherField, 3);
  EXPECT_EQ(problems[0].prompt,
            QStringLiteral("字段名“phone”在序号 3 中和序号 10 重复，序号 10 的字段恢复原值。"));
  EXPECT_EQ(w.names[10], current.FieldNames[10]);
  EXPECT_EQ(w.names[3], QStringLiteral("Phone"));
}

TEST_F(CheckNamesTest, ABlankAndAnUnderscoreNameTheSameField) {
  w.names[12] = QStringLiteral("Home Page");
  w.names[5] = QStringLiteral("home_page");
  const auto problems = CheckNames(w, current);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, 12);
}

TEST_F(CheckNamesTest, ANameGivenBackNeverLeavesTwoEqualNames) {
  // Field 10 takes field 5's old name while field 5 gets an invalid one: field 5 goes back to
  // its old name, so field 10's new name must go back too.
  w.names[10] = current.FieldNames[5];
  w.names[5] = QStringLiteral("5x");
  const auto problems = CheckNames(w, current);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].field, 5);
  EXPECT_EQ(problems[1].field, 10);
  EXPECT_EQ(problems[1].otherField, 5);
  EXPECT_EQ(w.names[5], current.FieldNames[5]);
  EXPECT_EQ(w.names[10], current.FieldNames[10]);
}

TEST_F(CheckNamesTest, SwappingTwoNamesIsAllowed) {
  w.names[1] = current.FieldNames[2];
  w.names[2] = current.FieldNames[1];
  EXPECT_TRUE(CheckNames(w, current).empty());
  EXPECT_EQ(w.names[1], current.FieldNames[2]);
}

TEST_F(CheckNamesTest, CommitCutsDefaultsToTheirLengthAndFillsEmptyTypes) {
  w.defaults[3] = QStringLiteral("  一二三四五六七八九十一  ");  // 22 bytes, field length 20
  w.types[6] = QChar();
  w.lengths[7] = 30;
  w.webField = 5;
  const FieldLayout out = CommitLayout(w, current);
  EXPECT_EQ(out.FieldDefaults[3], QStringLiteral("一二三四五六七八九十"));
  EXPECT_EQ(out.FieldTypes[6], u'S');
  EXPECT_EQ(out.FieldLengths[7], 30);
  EXPECT_EQ(out.UrlField, 5);
  EXPECT_EQ(out.FieldNames[kPhotoField], QStringLiteral("photo"));
}

TEST_F(CheckNamesTest, ADefaultHoldingTheSeparatorCannotShiftTheOthers) {
  w.defaults[5] = QStringLiteral("a|b ");
  w.defaults[6] = QStringLiteral("six");
  const FieldLayout out = CommitLayout(w, current);
  EXPECT_EQ(out.FieldDefaults[5], QStringLiteral("a b"));
  FieldLayout back = current;
  double version = 0;
  ApplyLayoutRow(back, version, -3, MakeLayoutTexts(out).defaults);
  EXPECT_EQ(back.FieldDefaults[5], QStringLiteral("a b"));
  EXPECT_EQ(back.FieldDefaults[6], QStringLiteral("six"));
}

}  // namespace
}  // namespace notes::test
