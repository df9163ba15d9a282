#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TestFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "notes/shell/AppState.h"
#include "notes/shell/LegacyText.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

using orvik_test::ReadFileBytes;
using orvik_test::WriteFileBytes;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetCodePage(LegacyCodePage::Gbk);
  }
  QString path(const QString& name = QStringLiteral("txl.ini")) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(SettingsFile, ReadsKeysWithoutRegardToCaseAndFallsBackToTheDefault) {
  WriteFileBytes(path(),
           "; comment\r\n[Default]\r\nLanguageFile = big5.lng \r\nphotoquality=2%\r\n"
           "[AdvanceSetting]\r\nGeneralText=&H00FF00\r\n[default]\r\nLanguageFile=second.lng\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Default", "LanguageFile", "big5.lng"},  // blanks around the value dropped
      {"DEFAULT", "languagefile", "big5.lng"},  // names ignore case; the first section wins
      {"Default", "PhotoQuality", "2%"},       {"advancesetting", "GENERALTEXT", "&H00FF00"},
      {"Default", "Missing", "dflt"},          {"Missing", "LanguageFile", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadIniKey(c.section, c.key, "dflt", path()).toStdString(), c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(ReadIniKey("Default", "Font", "x", path("none.ini")), "x");
  EXPECT_EQ(ReadIniKey("Default", "Font", "x", dir.path()), "x");  // a folder is no file
}

TEST_F(SettingsFile, AValueAnotherProgramWroteIsSeenAfterTheFileWasKeptOnceRead) {
  // The calendar may rewrite the settings file while notes runs; a parsed file kept from an
  // earlier read must not hide that, whether the file is rewritten in place with the same size,
  // replaced by another file or removed.
  WriteFileBytes(path("inplace.ini"), "[S]\nk=old\n");
  WriteFileBytes(path("replaced.ini"), "[S]\nk=old\n");
  WriteFileBytes(path("removed.ini"), "[S]\nk=old\n");
  // A clock a minute ahead: the files' time stamps look old, so the kept copy is trusted.
  struct Later {
    Later() : previous(SetIniClock([] { return time(nullptr) + 60; })) {}
    ~Later() { SetIniClock(previous); }
    IniClock previous;
  } later;
  for (const char* name : {"inplace.ini", "replaced.ini", "removed.ini"})
    ASSERT_EQ(ReadIniKey("S", "k", {}, path(name)), "old") << name;

  WriteFileBytes(path("inplace.ini"), "[S]\nk=new\n");
  WriteFileBytes(path("next.ini"), "[S]\nk=new\n");
  ASSERT_EQ(::rename(QFile::encodeName(path("next.ini")).constData(),
                     QFile::encodeName(path("replaced.ini")).constData()), 0);
  ASSERT_TRUE(QFile::remove(path("removed.ini")));
  EXPECT_EQ(ReadIniKey("S", "k", {}, path("inplace.ini")), "new");
  EXPECT_EQ(ReadIniKey("S", "k", {}, path("replaced.ini")), "new");
  EXPECT_EQ(ReadIniKey("S", "k", "none", path("removed.ini")), "none");
}

TEST_F(SettingsFile, LongValuesAreCutTo1022BytesWithoutSplittingACharacter) {
  const QString ascii(1500, QLatin1Char('a'));
  const QString chinese = QString(1021, QLatin1Char('b')) + QString(10, QChar(0x4E2D));  // 中: 2 bytes
  const QString odd = QString(1, QLatin1Char('c')) + QString(600, QChar(0x6587));        // 1 + 1200 bytes
  WriteFileBytes(path(), ("[S]\nascii=" + ascii + "\nchinese=" + chinese + "\nodd=" + odd +
                    "\nshort=" + QString(511, QChar(0x6587)) + "\n")
                       .toUtf8());
  EXPECT_EQ(ReadIniKey("S", "ascii", {}, path()), ascii.left(1022));
  EXPECT_EQ(ReadIniKey("S", "chinese", {}, path()), chinese.left(1021));  // 中 would need bytes 1022-1023
  const QString cut = ReadIniKey("S", "odd", {}, path());
  EXPECT_EQ(cut, odd.left(511));  // 1 + 510 * 2 = 1021 bytes
  EXPECT_EQ(LegacyByteLength(cut), 1021);
  EXPECT_EQ(ReadIniKey("S", "short", {}, path()).size(), 511);  // exactly 1022 bytes stays whole
}

TEST_F(SettingsFile, WritingOneKeyKeepsEveryOtherLineByteForByte) {
  const QByteArray before =
      "; keep me\r\n[Default]\r\nLanguageFile=a.lng\r\n  Odd Spacing =  x  "
      "\r\n\r\n[RecentFiles]\r\n1=/b/c.Kp3\r\n";
  WriteFileBytes(path(), before);
  ASSERT_TRUE(WriteIniKey("default", "languagefile", "新.lng", path()));
  EXPECT_EQ(ReadFileBytes(path()), QByteArray("; keep me\r\n[Default]\r\nLanguageFile=") +
                                 QString("新.lng").toUtf8() +
                                 "\r\n  Odd Spacing =  x  \r\n\r\n[RecentFiles]\r\n1=/b/c.Kp3\r\n");

  // A new key goes to the end of its section (before the blank line), a new section to the end.
  ASSERT_TRUE(WriteIniKey("Default", "PhotoQuality", "1", path()));
  ASSERT_TRUE(WriteIniKey("AdvanceSetting", "FocusLabel", "&HFF0000", path()));
  EXPECT_EQ(ReadFileBytes(path()),
            QByteArray("; keep me\r\n[Default]\r\nLanguageFile=") + QString("新.lng").toUtf8() +
                "\r\n  Odd Spacing =  x  \r\nPhotoQuality=1\r\n\r\n[RecentFiles]\r\n1=/b/c.Kp3\r\n"
                "[AdvanceSetting]\r\nFocusLabel=&HFF0000\r\n");
  EXPECT_EQ(ReadIniKey("Default", "LanguageFile", {}, path()), "新.lng");
  EXPECT_EQ(ReadIniKey("Default", "Odd Spacing", {}, path()), "x");
}

TEST_F(SettingsFile, SeveralKeysGoInOneWriteAndTheSameBytesAreNotWrittenAgain) {
  WriteFileBytes(path(), "[Window]\r\nGeometry=old\r\n[Default]\r\nFont=x\r\n");
  ASSERT_TRUE(WriteIniKeys("window", {{"Geometry", "g1"}, {"Splitter", "s1"}}, path()));
  EXPECT_EQ(ReadFileBytes(path()), "[Window]\r\nGeometry=g1\r\nSplitter=s1\r\n[Default]\r\nFont=x\r\n");
  // Unchanged values leave the file itself alone (an atomic write would give it a new inode).
  auto inode = [this] {
    struct stat st {};
    return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t before = inode();
  EXPECT_TRUE(WriteIniKeys("Window", {{"Geometry", "g1"}, {"Splitter", "s1"}}, path()));
  EXPECT_TRUE(WriteIniKey("Default", "font", "x", path()));
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(ReadFileBytes(path()), "[Window]\r\nGeometry=g1\r\nSplitter=s1\r\n[Default]\r\nFont=x\r\n");
  ASSERT_TRUE(WriteIniKey("Default", "Font", "y", path()));
  EXPECT_NE(inode(), before);
  EXPECT_FALSE(WriteIniKeys("Window", {{"Geometry", "g2"}, {"a=b", "1"}}, path()));  // all or nothing
  EXPECT_EQ(ReadIniKey("Window", "Geometry", {}, path()), "g1");
}

TEST_F(SettingsFile, WritingCreatesFileAndFolderAndCannotInjectKeys) {
  const QString p = dir.filePath("sub/folder/txl.ini");
  ASSERT_TRUE(WriteIniKey("Default", "DefaultOpenFile", "/x.Kp3\n[Default]\nFont=Evil", p));
  EXPECT_EQ(ReadFileBytes(p), "[Default]\nDefaultOpenFile=/x.Kp3 [Default] Font=Evil\n");
  EXPECT_EQ(ReadIniKey("Default", "Font", "none", p), "none");
  EXPECT_FALSE(WriteIniKey("Default", "a=b", "1", p));  // no line could hold that key
  EXPECT_FALSE(WriteIniKey("", "a", "1", p));
  // A last line without a line end gets one before a key is added after it.
  WriteFileBytes(path(), "[A]\nx=1");
  ASSERT_TRUE(WriteIniKey("A", "y", "2", path()));
  EXPECT_EQ(ReadFileBytes(path()), "[A]\nx=1\ny=2\n");
}

TEST_F(SettingsFile, AFileThatIsNotUtf8IsReadAndWrittenInTheLegacyCodePage) {
  const QByteArray gbk =
      ToLegacy(QStringLiteral("[Default]\r\nFont=宋体\r\nDefaultOpenFile=D:\\通讯录.Kp3\r\n"));
  ASSERT_FALSE(IsValidUtf8(gbk));
  WriteFileBytes(path(), gbk);
  EXPECT_EQ(ReadIniKey("Default", "Font", {}, path()), "宋体");
  // A key the code page can hold keeps the file in GBK.
  ASSERT_TRUE(WriteIniKey("Default", "Font", "黑体", path()));
  EXPECT_EQ(ReadFileBytes(path()),
            ToLegacy(QStringLiteral("[Default]\r\nFont=黑体\r\nDefaultOpenFile=D:\\通讯录.Kp3\r\n")));
  // One it cannot hold moves the whole file to UTF-8, so no text is lost.
  ASSERT_TRUE(WriteIniKey("Default", "Font", "Noto Sans 한국어", path()));
  EXPECT_TRUE(IsValidUtf8(ReadFileBytes(path())));
  EXPECT_EQ(ReadIniKey("Default", "Font", {}, path()), "Noto Sans 한국어");
  EXPECT_EQ(ReadIniKey("Default", "DefaultOpenFile", {}, path()), "D:\\通讯录.Kp3");
  // When the rewritten line held the only bytes that are not UTF-8, the rest ("茅" in GBK reads
  // as "é" in UTF-8) must not change meaning.
  WriteFileBytes(path("flip.ini"), ToLegacy(QStringLiteral("[S]\nB=茅\nA=")) + "\xff\n");
  ASSERT_TRUE(WriteIniKey("S", "A", "x", path("flip.ini")));
  EXPECT_EQ(ReadIniKey("S", "B", {}, path("flip.ini")), "茅");
  EXPECT_EQ(ReadIniKey("S", "A", {}, path("flip.ini")), "x");
  // A UTF-8 file with a byte-order mark.
  WriteFileBytes(path("bom.ini"), "\xEF\xBB\xBF[Default]\nFont=WenQuanYi Micro Hei\n");
  EXPECT_EQ(ReadIniKey("Default", "Font", {}, path("bom.ini")), "WenQuanYi Micro Hei");
}

TEST(IniValues, NumbersTakeTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"2%", 2},  {"2", 2},  {" 12abc", 12}, {"", 0},
               {"abc", 0}, {"%2", 0}, {"-3", -3},     {"99999999999", 2147483647},
               {"1.9", 1}};
  for (const Case& c : cases) EXPECT_EQ(IniNumber(c.text), c.expected) << c.text;
}

TEST(IniValues, ColoursAreHexadecimalAfterAmpersandHElseDecimal) {
  struct Case {
    const char* text;
    uint32_t expected;
    QColor colour;
  } cases[] = {
      {"&H00FF00", 0x00FF00, Qt::green},
      {"255", 0xFF, Qt::red},
      {"&HFF0000", 0xFF0000, Qt::blue},
      {"&h0000ff", 0xFF, Qt::red},
      {"&HFFFFFF&", 0xFFFFFF, Qt::white},
      {"", 0, Qt::black},
      {"&Hxyz", 0, Qt::black},
      {"16711680", 0xFF0000, Qt::blue},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniColour(c.text), c.expected) << c.text;
    EXPECT_EQ(ColourFromBgr(IniColour(c.text)), c.colour) << c.text;
  }
  EXPECT_EQ(IniColourText(0xFF0000), "&HFF0000");
  EXPECT_EQ(IniColourText(0xFF), "&H0000FF");
  EXPECT_EQ(BgrFromColour(QColor(1, 2, 3)), 0x030201u);
}

TEST_F(SettingsFile, TxlIniAndTxlIniInOtherCaseAreOneFile) {
  const QString folder = dir.path() + QLatin1Char('/');
  // No file yet: both spellings name the same new file.
  EXPECT_EQ(SettingsPathIn(folder, "txl.ini"), SettingsPathIn(folder, "Txl.ini"));
  WriteFileBytes(path("TXL.INI"), "[RecentFiles]\n1=/a.Kp3\n");
  EXPECT_EQ(SettingsPathIn(folder, "Txl.ini"), path("TXL.INI"));
  EXPECT_EQ(SettingsPathIn(folder, "txl.ini"), path("TXL.INI"));
  ASSERT_TRUE(WriteIniKey("RecentFiles", "2", "/b.Kp3", SettingsPathIn(folder, "txl.ini")));
  EXPECT_EQ(ReadIniKey("RecentFiles", "2", {}, SettingsPathIn(folder, "Txl.ini")), "/b.Kp3");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(SettingsFile, AnUnwritableProgramFolderKeepsSettingsInTheUserConfigFolder) {
  // A folder that does not exist cannot be written, not even by root.
  const QString folder = dir.filePath("missing") + QLatin1Char('/');
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir(config).removeRecursively();
  const QString p = SettingsPathIn(folder, "Txl.ini");
  EXPECT_EQ(p, QDir(config).filePath("txl.ini"));
  ASSERT_TRUE(WriteIniKey("Default", "PhotoQuality", "1", p));
  EXPECT_EQ(SettingsPathIn(folder, "txl.ini"), p);
  QDir(config).removeRecursively();
}

TEST_F(SettingsFile, LoadSettingsReadsEveryKeyWithItsDefault) {
  AppState state;
  state.ProgramFolder = dir.path() + QLatin1Char('/');
  LoadSettings(state);  // no file at all
  EXPECT_EQ(state.settings.LanguageFile, "");
  EXPECT_EQ(state.settings.PhotoQuality, 0);
  EXPECT_EQ(state.settings.DefaultAssociate, 0);
  EXPECT_EQ(state.settings.DefaultOpenFile, "");
  EXPECT_EQ(IniColour(state.settings.GeneralText), 0x000000u);
  EXPECT_EQ(IniColour(state.settings.FocusLabel), 0xFF0000u);  // blue
  EXPECT_EQ(IniColour(state.settings.FocusText), 0x0000FFu);   // red
  EXPECT_EQ(IniColour(state.settings.TextBackground), 0xFFFFFFu);
  EXPECT_EQ(state.settings.BackgroundBitmap, "");
  EXPECT_FALSE(state.settings.Font.isEmpty());  // the locale's default face was chosen

  WriteFileBytes(path("Txl.ini"),
           "[Default]\nLanguageFile=x.lng\nPhotoQuality=2%\nDefaultAssociate=1\nDefaultOpenFile=/d/a.Kp3\n"
           "Font=wenquanyi micro "
           "hei\nFontCharSet=134\n[AdvanceSetting]\nGeneralText=255\nBackgroundBitmap=/p.bmp\n");
  LoadSettings(state);
  EXPECT_EQ(state.settings.LanguageFile, "x.lng");
  EXPECT_EQ(state.settings.PhotoQuality, 2);
  EXPECT_EQ(state.settings.DefaultAssociate, 1);
  EXPECT_EQ(state.settings.DefaultOpenFile, "/d/a.Kp3");
  EXPECT_EQ(IniColour(state.settings.GeneralText), 0xFFu);
  EXPECT_EQ(state.settings.BackgroundBitmap, "/p.bmp");
  EXPECT_EQ(state.settings.Font, "WenQuanYi Micro Hei");  // the installed spelling
  EXPECT_EQ(state.settings.FontCharSet, 134);

  // What the dialogs write back reads in again as it was.
  state.settings.GeneralText = "65280";
  state.settings.DefaultOpenFile = "/书/通讯录.Kp3";
  ASSERT_TRUE(WriteOptionSettings(state.settings, path("Txl.ini")));
  ASSERT_TRUE(WriteColourSettings(state.settings, path("Txl.ini")));
  EXPECT_EQ(ReadIniKey("AdvanceSetting", "GeneralText", {}, path("Txl.ini")), "&H00FF00");
  EXPECT_EQ(ReadIniKey("Default", "PhotoQuality", {}, path("Txl.ini")), "2");
  AppState again;
  again.ProgramFolder = state.ProgramFolder;
  LoadSettings(again);
  EXPECT_EQ(again.settings.DefaultOpenFile, "/书/通讯录.Kp3");
  EXPECT_EQ(IniColour(again.settings.GeneralText), 0x00FF00u);
  EXPECT_EQ(again.settings.FontCharSet, 134);

  WriteFileBytes(path("Txl.ini"), "[Default]\nPhotoQuality=7\n");
  LoadSettings(state);
  EXPECT_EQ(state.settings.PhotoQuality, 0);  // any other value behaves like 0
}

}  // namespace
}  // namespace notes
