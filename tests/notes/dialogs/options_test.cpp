#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "notes/dialogs/BirthdayOptions.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Options.h"
#include "notes/shell/AppState.h"
#include "notes/shell/FindSettings.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"
#include "tests/support/ScriptedHost.h"

namespace notes {
namespace {

const QString kCjkFace = QStringLiteral("WenQuanYi Micro Hei");

template <typename T>
T* child(QWidget& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ORVIK_NO_DESKTOP", "1");
    SetBuiltinLanguage(BuiltinLanguage::Simplified);
    App() = AppState{};
    App().ProgramFolder = dir.path() + u'/';
    QString face = kCjkFace;
    int charset = 134;
    SetInterfaceFont(face, charset);
  }
  void TearDown() override { App() = AppState{}; }

  QString path(const QString& name) const { return dir.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void languageFile(const QString& name, const QString& language) {
    write(name, language.isEmpty()
                    ? QByteArray("[Captions]\n11074=x\n")
                    : "[System]\nLanguage=" + language.toUtf8() + "\n[Captions]\n11074=Basic\n");
  }
  QString ini(const QString& key) const {
    return ReadIniKey(QStringLiteral("Default"), key, QStringLiteral("<none>"), dir.filePath("txl.ini"));
  }
  // Scripts the options dialog: fill runs on it, then OK (or Cancel) is clicked; the association
  // goes to a recorder instead of the user's data folder.
  void scriptOptions(std::function<void(FOption&)> fill, bool ok = true) {
    host.answerDialog("fOption", [this, fill, ok](QDialog& d) {
      auto& o = static_cast<FOption&>(d);
      o.setAssociation = [this](int flag) {
        associated.push_back(flag);
        return true;
      };
      if (fill) fill(o);
      child<QPushButton>(o, ok ? "c1" : "c2")->click();
      return o.result();
    });
  }

  QTemporaryDir dir;
  test::ScriptedHost host;
  std::vector<int> associated;
};

TEST_F(OptionsTest, LanguageListOffersFilesThatNameTheirLanguage) {
  EXPECT_EQ(LanguageEntries(App().ProgramFolder).size(), 1u);  // no "*.lng": the built-in entry only
  EXPECT_EQ(LanguageEntries(App().ProgramFolder)[0].text, "System [简体中文(Chinese Simplified)]");
  languageFile("English.lng", "English");
  languageFile("blank.lng", "");
  languageFile("Big5.LNG", "繁體中文");
  languageFile("notes.txt", "Not a language file");
  const std::vector<LanguageEntry> e = LanguageEntries(App().ProgramFolder);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(e[0].fileName.isEmpty());
  EXPECT_EQ(e[1].text, "Big5.LNG 繁體中文");
  EXPECT_EQ(e[1].fileName, "Big5.LNG");
  EXPECT_EQ(e[2].text, "English.lng English");
}

TEST_F(OptionsTest, LanguageListConsidersOnlyTheFirstSixteenFiles) {
  languageFile("a00.lng", "");  // counts among the sixteen though it is not offered
  for (int i = 1; i <= 16; ++i) languageFile(QStringLiteral("l%1.lng").arg(i, 2, 10, QChar(u'0')), "L");
  const std::vector<LanguageEntry> e = LanguageEntries(App().ProgramFolder);
  ASSERT_EQ(e.size(), 16u);  // the built-in entry and l01 .. l15
  EXPECT_EQ(e.back().fileName, "l15.lng");
}

TEST_F(OptionsTest, LoadShowsTheSettings) {
  languageFile("English.lng", "English");
  languageFile("Other.lng", "Other");
  write("book.kp3", "x");
  App().settings.LanguageFile = "english.LNG";  // as the file system of old compared names
  App().settings.PhotoQuality = 2;
  App().settings.DefaultAssociate = 1;
  App().settings.DefaultOpenFile = path("book.kp3");
  FOption d;
  EXPECT_EQ(d.objectName(), "fOption");
  EXPECT_EQ(d.windowTitle(), "设置");  // the language file has no caption of its own for it
  EXPECT_EQ(child<QGroupBox>(d, "frm")->title(), "Basic");
  EXPECT_EQ(child<QLabel>(d, "l0")->text(), "界面语种");
  EXPECT_EQ(child<QLabel>(d, "l3")->text(), "字体：");
  EXPECT_EQ(child<QCheckBox>(d, "Ck")->text(), "把 *.kp3 文件和本程序相关联");
  EXPECT_EQ(child<QPushButton>(d, "Command2")->text(), "高级设置...");
  auto* co0 = child<QComboBox>(d, "Co0");
  ASSERT_EQ(co0->count(), 3);
  EXPECT_EQ(co0->currentText(), "English.lng English");
  auto* co1 = child<QComboBox>(d, "Co1");
  ASSERT_EQ(co1->count(), 3);
  EXPECT_EQ(co1->itemText(0), "智能优化图形文件质量和大小");
  EXPECT_EQ(co1->currentIndex(), 2);
  EXPECT_TRUE(child<QCheckBox>(d, "Ck")->isChecked());
  EXPECT_EQ(child<QLineEdit>(d, "Text1")->text(), path("book.kp3"));
  EXPECT_EQ(child<QLineEdit>(d, "Text2")->text(), kCjkFace);
  EXPECT_EQ(child<QLineEdit>(d, "Text2")->font().family(), kCjkFace);  // the interface font

  App().settings.LanguageFile.clear();
  App().settings.PhotoQuality = 7;  // any other value behaves like 0
  FOption d2;
  EXPECT_EQ(child<QComboBox>(d2, "Co0")->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>(d2, "Co1")->currentIndex(), 0);
}

TEST_F(OptionsTest, OkStoresTheChoicesInOrderAndAppliesThem) {
  languageFile("English.lng", "English");
  write("book.kp3", "x");
  write("txl.ini", "[Default]\nKeep=1\n[AdvanceSetting]\nGeneralText=&HFF\n");
  scriptOptions([this](FOption& o) {
    child<QComboBox>(o, "Co0")->setCurrentIndex(1);
    child<QComboBox>(o, "Co1")->setCurrentIndex(1);
    child<QLineEdit>(o, "Text1")->setText(path("book.kp3"));
    child<QCheckBox>(o, "Ck")->setChecked(true);
    EXPECT_TRUE(child<QCheckBox>(o, "CkAsYouType")->isChecked());  // on unless turned off
    child<QCheckBox>(o, "CkAsYouType")->setChecked(false);
    child<QComboBox>(o, "CoListOrder")->setCurrentIndex(2);
  });
  const OptionResult r = ShowOptions({});
  EXPECT_TRUE(r.accepted && r.language && r.colours && r.find);
  EXPECT_FALSE(r.font);  // the face stayed
  EXPECT_EQ(App().settings.LanguageFile, "English.lng");
  EXPECT_EQ(App().settings.PhotoQuality, 1);
  EXPECT_EQ(App().settings.DefaultAssociate, 1);
  EXPECT_EQ(App().settings.DefaultOpenFile, path("book.kp3"));
  EXPECT_EQ(associated, std::vector<int>{1});
  const QString expected =
      "[Default]\nKeep=1\nDefaultAssociate=1\nLanguageFile=English.lng\nDefaultOpenFile=" + path("book.kp3") +
      "\nPhotoQuality=1\nFont=" + kCjkFace + "\nFontCharSet=134\n[AdvanceSetting]\nGeneralText=&HFF\n"
      "[Find]\nAsYouType=0\nListOrder=2\n";
  EXPECT_EQ(QString::fromUtf8(bytesOf(path("txl.ini"))), expected);
  const FindSettings find = ReadFindSettings(path("txl.ini"));
  EXPECT_FALSE(find.AsYouType);
  EXPECT_EQ(find.ListOrder, 2);
}

TEST_F(OptionsTest, BuiltinEntryMissingFileAndClearedBoxAreStoredAsSuch) {
  languageFile("English.lng", "English");
  App().settings.LanguageFile = "English.lng";
  App().settings.DefaultAssociate = 1;
  scriptOptions([this](FOption& o) {
    child<QComboBox>(o, "Co0")->setCurrentIndex(0);
    child<QLineEdit>(o, "Text1")->setText(path("gone.kp3"));
    child<QCheckBox>(o, "Ck")->setChecked(false);
  });
  host.answerMessage(kResultOk, 12001);
  EXPECT_TRUE(ShowOptions({}).accepted);
  ASSERT_EQ(host.asked().size(), 2u);
  EXPECT_EQ(host.asked()[1].style, 64);
  EXPECT_EQ(host.asked()[1].arg, path("gone.kp3"));
  EXPECT_EQ(ini("LanguageFile"), "");
  EXPECT_EQ(ini("DefaultOpenFile"), "");
  EXPECT_EQ(ini("DefaultAssociate"), "0");
  EXPECT_EQ(App().settings.LanguageFile, "");
  EXPECT_EQ(associated, std::vector<int>{0});  // dissociating happens on every confirmation too
}

TEST_F(OptionsTest, LanguageFileWithABlankInItsNameCanBeChosen) {
  languageFile("my lang.lng", "Mine");
  scriptOptions([](FOption& o) { child<QComboBox>(o, "Co0")->setCurrentIndex(1); });
  ShowOptions({});
  EXPECT_EQ(App().settings.LanguageFile, "my lang.lng");
  EXPECT_EQ(ini("LanguageFile"), "my lang.lng");
}

TEST_F(OptionsTest, FontChoiceIsAppliedOnlyOnOk) {
  // Cancel after browsing and choosing a font: nothing stored, nothing applied.
  write("book.kp3", "x");
  scriptOptions(
      [this](FOption& o) {
        child<QPushButton>(o, "Command1")->click();
        EXPECT_EQ(child<QLineEdit>(o, "Text1")->text(), path("book.kp3"));
        child<QPushButton>(o, "Command3")->click();
        EXPECT_EQ(child<QLineEdit>(o, "Text2")->text(), "DejaVu Sans");
      },
      false);
  host.answerFile(path("book.kp3"));
  host.answerFont(QFont("DejaVu Sans"));
  const OptionResult cancelled = ShowOptions({});
  EXPECT_FALSE(cancelled.accepted || cancelled.language || cancelled.font || cancelled.colours);
  EXPECT_EQ(bytesOf(path("txl.ini")), "<missing>");
  EXPECT_EQ(InterfaceFont().family(), kCjkFace);
  EXPECT_TRUE(App().settings.DefaultOpenFile.isEmpty());
  EXPECT_TRUE(associated.empty());
  const FileRequest& browse = host.asked()[1].fileRequest;
  EXPECT_EQ(browse.filter, "Orvik Notes 文件 (*.kp3)|*.kp3");
  EXPECT_EQ(browse.defaultExt, "kp3");
  EXPECT_EQ(browse.initialDir, QDir::currentPath());

  // A Western face takes the Western character set.
  scriptOptions([](FOption& o) { child<QPushButton>(o, "Command3")->click(); });
  host.answerFont(QFont("DejaVu Sans"));
  EXPECT_TRUE(ShowOptions({}).font);
  EXPECT_EQ(InterfaceFont().family(), "DejaVu Sans");
  EXPECT_EQ(InterfaceCharSet(), 0);
  EXPECT_EQ(ini("Font"), "DejaVu Sans");
  EXPECT_EQ(ini("FontCharSet"), "0");
}

TEST_F(OptionsTest, ATypedFaceThatIsNotInstalledIsStoredButNotUsed) {
  scriptOptions([](FOption& o) { child<QLineEdit>(o, "Text2")->setText("No Such Face 123"); });
  EXPECT_TRUE(ShowOptions({}).accepted);
  EXPECT_EQ(ini("Font"), "No Such Face 123");
  EXPECT_NE(InterfaceFont().family(), "No Such Face 123");
  EXPECT_EQ(ini("FontCharSet"), QString::number(InterfaceCharSet()));
}

TEST_F(OptionsTest, AdvancedButtonRunsTheCallersDialogAndHelpOpensThePage) {
  int advanced = 0;
  scriptOptions(
      [](FOption& o) {
        child<QPushButton>(o, "Command2")->click();
        child<QPushButton>(o, "Command2")->click();
        child<QPushButton>(o, "c0")->click();
      },
      false);
  host.answerMessage(kResultOk, 12001);  // no help page in this program folder
  ShowOptions([&] { ++advanced; });
  EXPECT_EQ(advanced, 2);
  EXPECT_EQ(host.asked()[1].arg, App().ProgramFolder + "help/Option.htm");
  EXPECT_EQ(host.asked()[1].style, 16);

  FOption d;  // no caller's dialog: the button does nothing (and throws nothing)
  child<QPushButton>(d, "Command2")->click();
}

TEST(CharsetForFace, KeepsTheSetTheFaceHoldsElseTakesOneItHolds) {
  EXPECT_EQ(CharsetForFace(kCjkFace, 134), 134);
  EXPECT_EQ(CharsetForFace(kCjkFace, 136), 136);
  EXPECT_EQ(CharsetForFace("DejaVu Sans", 204), 204);  // Cyrillic
  EXPECT_EQ(CharsetForFace("DejaVu Sans", 134), 0);
  EXPECT_NE(CharsetForFace(kCjkFace, 177), 177);  // no Hebrew there
}

TEST_F(OptionsTest, Screenshot) {
  const QString shots = qEnvironmentVariable("ORVIK_SHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "ORVIK_SHOT_DIR not set";
  languageFile("English.lng", "English");
  FOption d;
  d.show();
  ASSERT_TRUE(d.grab().save(shots + "/fOption.png"));
}

// The birthday reminder's box: shown with the stored choices, written only when changed.
TEST_F(OptionsTest, BirthdayReminderSettings) {
  write("txl.ini", "[Default]\nKeep=1\n[Birthdays]\nDays=12\n");
  scriptOptions([](FOption& o) {
    EXPECT_FALSE(child<QCheckBox>(o, "CkBirthdays")->isChecked());
    EXPECT_EQ(child<QSpinBox>(o, "TxtBirthdayDays")->value(), 12);
    child<QCheckBox>(o, "CkBirthdays")->setChecked(true);
    child<QSpinBox>(o, "TxtBirthdayDays")->setValue(45);
  });
  ASSERT_TRUE(ShowOptions({}).accepted);
  EXPECT_EQ(LoadBirthdaySettings(path("txl.ini")), (BirthdaySettings{true, 45}));
  EXPECT_EQ(ReadIniKey(QStringLiteral("Birthdays"), QStringLiteral("ShowAtStart"), {}, path("txl.ini")), "1");
  // Not set at all: off, 30 days; out-of-range numbers are brought into range.
  write("other.ini", "[Birthdays]\nDays=9999\n");
  EXPECT_EQ(LoadBirthdaySettings(path("other.ini")), (BirthdaySettings{false, kBirthdayDaysMax}));
  EXPECT_EQ(LoadBirthdaySettings(path("none.ini")), (BirthdaySettings{false, 30}));
}

}  // namespace
}  // namespace notes
