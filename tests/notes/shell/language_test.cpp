#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

// A language file in a scratch program folder; restores the state it changed.
class LanguageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedFolder = App().ProgramFolder;
    savedFile = App().settings.LanguageFile;
    App().ProgramFolder = dir.path() + QLatin1Char('/');
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
  }
  void TearDown() override {
    App().ProgramFolder = savedFolder;
    App().settings.LanguageFile = savedFile;
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
  }
  void writeLanguage(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir;
  QString savedFolder, savedFile;
};

TEST_F(LanguageFile, BuiltInTextsReplacePercentOneOnlyWithAnArgument) {
  App().settings.LanguageFile.clear();
  EXPECT_EQ(GetText(12001, "a.Kp3"), "文件“a.Kp3”未找到或者该文件不存在！");
  EXPECT_EQ(GetText(12006), "内部错误，请向%1反映！");                       // an empty argument keeps "%1"
  EXPECT_EQ(GetText(12027, "7"), "和序号 7 重复，序号 7 的字段恢复原值。");  // every "%1"
  EXPECT_EQ(GetMenu(20101), "文件(&F)");
}

TEST_F(LanguageFile, AFileOverridesByNumberAndEmptyValuesKeepTheBuiltInText) {
  writeLanguage(
      "English.LNG",
      "[System]\nLanguage=English\n[Messages]\n12001=File %1 not found\n[Captions]\n11011=\n11001=OK\n"
      "[Menu]\n20101=&File\n20102=\n[Dialogs]\n13003=Bitmaps (*.bmp)|*.bmp\n"
      "[Captions]\n10000=never\n11061=\xe3\x80\x80\xe3\x80\x80Map the fields. \n");
  App().settings.LanguageFile = "english.lng";  // the name ignores letter case
  struct Case {
    int number;
    const char* expected;
  } cases[] = {
      {11001, "OK"},
      {11011, "魔幻查找"},  // empty value: built-in entry
      {11002, "取消(&C)"},  // missing key: built-in entry
      {13003, "Bitmaps (*.bmp)|*.bmp"},
      {12006, "内部错误，请向%1反映！"},
      {11061, "\u3000\u3000Map the fields."},  // ideographic spaces are text, ASCII blanks are not
  };
  for (const Case& c : cases) EXPECT_EQ(GetText(c.number).toStdString(), c.expected) << c.number;
  EXPECT_EQ(GetText(12001, "a.Kp3"), "File a.Kp3 not found");
  EXPECT_EQ(GetMenu(20101), "&File");
  EXPECT_EQ(GetMenu(20102), "编辑(&E)");
  EXPECT_EQ(BuiltinText(10000), "System [简体中文(Chinese Simplified)]");  // system entries stay built in
  App().settings.LanguageFile = "missing.lng";
  EXPECT_EQ(GetText(11001), "确定(&O)");
}

TEST_F(LanguageFile, QtDialogsTakeTheFilesLocaleElseTheBuiltInTablesLanguage) {
  App().settings.LanguageFile.clear();
  EXPECT_EQ(QtTextsLocale(), "zh_CN");
  writeLanguage("Big5.lng", "[System]\nLanguage=Big5\n");
  writeLanguage("English.lng", "[System]\nLanguage=English\nLocale=en\n");
  App().settings.LanguageFile = "big5.lng";  // names no locale: the built-in table's
  SetBuiltinLanguage(BuiltinLanguage::Traditional);
  EXPECT_EQ(QtTextsLocale(), "zh_TW");
  App().settings.LanguageFile = "English.lng";
  EXPECT_EQ(QtTextsLocale(), "en");
}

TEST_F(LanguageFile, TheTablesHoldTheirVerbatimEntries) {
  struct Case {
    int number;
    BuiltinLanguage lang;
    const char16_t* expected;
  } cases[] = {
      {20302, BuiltinLanguage::Simplified, u"删除(&D)       "},  // seven trailing blanks
      {20302, BuiltinLanguage::Traditional, u"刪除(&D)"},
      {11061, BuiltinLanguage::Simplified,
       u"\u3000\u3000请映射好相关的字段。第1到22项为文本字段，其中第3项必须导入。第23项为长二进制数据的OLE数"
       u"据字段，支持BMP格式数据。"},
      {11068, BuiltinLanguage::Traditional, u"正在導出記錄...      "},
      {10000, BuiltinLanguage::Traditional, u"System [繁體中文(Chinese Traditional)]"},
      {10003, BuiltinLanguage::Traditional, u"SSSSDSSSSNNSSNNNNNNSSS"},
      {11002, BuiltinLanguage::Traditional, u"取消(&C)"},
      {20103, BuiltinLanguage::Traditional, u"查找(&S"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuiltinText(c.number, c.lang), QString::fromUtf16(c.expected)) << c.number;
  const QStringList names = BuiltinText(10001, BuiltinLanguage::Traditional).split(QLatin1Char('|'));
  ASSERT_EQ(names.size(), 23);
  EXPECT_EQ(names[17], QString::fromUtf16(u"ＢＰ\u3000機"));
  EXPECT_EQ(BuiltinText(10002, BuiltinLanguage::Simplified).split(QLatin1Char('|')).value(22), "16384");
  SetBuiltinLanguage(BuiltinLanguage::Traditional);
  EXPECT_EQ(GetText(11003), "說明(&H)");
}

TEST(LabelledText, ALatinLabelGetsItsBlank) {
  const struct {
    const char* label;
    const char* expected;
  } cases[] = {{"发现重记录：", "发现重记录：王芳"}, {"Duplicate record found:", "Duplicate record found: 王芳"},
               {"Found: ", "Found: 王芳"}, {"", "王芳"}};
  for (const auto& c : cases)
    EXPECT_EQ(LabelledText(QString::fromUtf8(c.label), QStringLiteral("王芳")), QString::fromUtf8(c.expected)) << c.label;
}

TEST(LanguageForLocale, TraditionalForTaiwanHongKongAndMacau) {
  struct Case {
    const char* locale;
    BuiltinLanguage expected;
  } cases[] = {
      {"zh_CN", BuiltinLanguage::Simplified},  {"zh_SG", BuiltinLanguage::Simplified},
      {"zh_TW", BuiltinLanguage::Traditional}, {"zh_HK", BuiltinLanguage::Traditional},
      {"zh_MO", BuiltinLanguage::Traditional}, {"zh_Hant", BuiltinLanguage::Traditional},
      {"en_US", BuiltinLanguage::Simplified},  {"C", BuiltinLanguage::Simplified},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageForLocale(QLocale(c.locale)), c.expected) << c.locale;
}

}  // namespace
}  // namespace notes
