#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "notes/dialogs/MessageBox.h"
#include "notes/fields/AdvSet.h"
#include "tests/notes/fields/FieldsFixture.h"

namespace notes::test {
namespace {

class LayoutDialog : public FieldsTest {
 protected:
  template <typename T = QWidget>
  static T* child(QDialog& d, const QString& name) {
    return d.findChild<T*>(name);
  }
  static QLineEdit* edit(QDialog& d, const char* name) { return child<QLineEdit>(d, QLatin1String(name)); }
  static QPushButton* button(QDialog& d, const char* name) {
    return child<QPushButton>(d, QLatin1String(name));
  }
  static void selectField(QDialog& d, int field) {
    child<QListWidget>(d, QStringLiteral("List1"))->setCurrentRow(field - 1);
  }
  static void chooseKind(QDialog& d, FieldKind kind) {
    auto* combo = child<QComboBox>(d, QStringLiteral("Combo1"));
    combo->setCurrentIndex(int(kind));
    emit combo->activated(int(kind));
  }
  static bool locked(QDialog& d) {
    return !child(d, QStringLiteral("List1"))->isEnabled() || !button(d, "Ok")->isEnabled();
  }
  // Runs the dialog through the host; script fills it, then come the answers of more.
  FieldLayoutOutcome run(Database* book, std::function<void(QDialog&)> script,
                         std::function<void()> more = {}) {
    host.answerDialog(QStringLiteral("AdvSet"), [script](QDialog& d) {
      script(d);
      return d.result();
    });
    if (more) more();
    return ShowFieldLayoutDialog(book);
  }
};

TEST_F(LayoutDialog, OpensWithTheLayoutAndSettingsInMemory) {
  App().settings.FocusLabel = QStringLiteral("&H00FF00");
  openBook();
  AdvSet d(&db);
  auto* list = child<QListWidget>(d, QStringLiteral("List1"));
  ASSERT_EQ(list->count(), 22);
  EXPECT_EQ(list->item(15)->text(), QStringLiteral("16  OICQ号码"));
  EXPECT_EQ(list->item(18)->text(), QStringLiteral("19  ICQ 号码"));
  EXPECT_EQ(edit(d, "AdvTxt2")->text(), QStringLiteral("&H00FF00"));
  EXPECT_EQ(button(d, "ColBtn2")->property("colour").value<QColor>(), QColor(0, 255, 0));
  EXPECT_FALSE(edit(d, "LBLength")->isEnabled());  // the open file's columns are fixed
  EXPECT_TRUE(edit(d, "txtDefault")->isEnabled());
  selectField(d, 21);
  EXPECT_EQ(child<QLabel>(d, QStringLiteral("lbID"))->text(), QStringLiteral("21"));
  EXPECT_EQ(edit(d, "txtName")->text(), App().layout.FieldNames[21]);
  EXPECT_EQ(child<QComboBox>(d, QStringLiteral("Combo1"))->currentIndex(), int(FieldKind::Internet));
  selectField(d, 10);
  EXPECT_EQ(child<QComboBox>(d, QStringLiteral("Combo1"))->currentIndex(), int(FieldKind::Number));
}

TEST_F(LayoutDialog, InvalidEntriesLockTheDialogWhileTheyLast) {
  AdvSet d(nullptr);  // no file: lengths can be edited
  selectField(d, 3);
  const struct {
    const char* box;
    const char* text;
    bool locks;
  } steps[] = {
      {"txtName", "2abc", true},
      {"txtName", "abc2", false},
      {"txtName", "一二三四五六七八九十一", true},
      {"txtName", "一二三四五六七八九十", false},
      {"LBLength", "1", true},
      {"LBLength", "2", false},
      {"LBLength", "255", true},
      {"LBLength", "254", false},
      {"LBLength", "", true},
      {"txtName", "a.b", true},
      {"LBLength", "30", true},
      {"txtName", "ab", false},
  };
  for (const auto& s : steps) {
    edit(d, s.box)->setText(QString::fromUtf8(s.text));
    EXPECT_EQ(locked(d), s.locks) << s.box << " " << s.text;
  }
  EXPECT_EQ(d.working().lengths[3], 30);
  EXPECT_TRUE(edit(d, "LBLength")->isEnabled());
  selectField(d, 22);
  EXPECT_FALSE(edit(d, "LBLength")->isEnabled());  // field 22 keeps its length
  EXPECT_FALSE(edit(d, "txtDefault")->isEnabled());
}

TEST_F(LayoutDialog, OkWithABookWritesDictAndTheSettings) {
  openBook();
  addRecord(QStringLiteral("x"), 2, QString());
  const FieldLayoutOutcome r = run(
      &db,
      [](QDialog& d) {
        selectField(d, 5);
        chooseKind(d, FieldKind::Internet);  // takes the web role from field 21
        selectField(d, 12);
        edit(d, "txtName")->setText(QStringLiteral("Home Page"));
        edit(d, "txtDefault")
            ->setText(QStringLiteral(
                "  一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一 "));
        selectField(d, 3);
        edit(d, "txtName")->setText(QStringLiteral("Phone"));
        selectField(d, 14);
        edit(d, "txtName")->setText(QStringLiteral("phone"));
        selectField(d, 10);
        chooseKind(d, FieldKind::Date);
        edit(d, "AdvTxt1")->setText(QStringLiteral("&H00FF00"));
        button(d, "Ok")->click();
      },
      [this] { host.answerMessage(kResultOk, 12027); });  // the duplicate name
  EXPECT_TRUE(r.Accepted);
  EXPECT_TRUE(r.LayoutChanged);
  EXPECT_TRUE(r.ColoursChanged);
  EXPECT_TRUE(r.SavedToBook);
  EXPECT_TRUE(App().FileDirty);
  const FieldLayout& l = App().layout;
  EXPECT_EQ(l.UrlField, 5);
  EXPECT_EQ(l.EmailField, 20);
  EXPECT_EQ(l.FieldTypes[21], u'S');
  EXPECT_EQ(l.FieldTypes[10], u'D');
  EXPECT_EQ(l.FieldNames[12], QStringLiteral("Home_Page"));
  EXPECT_EQ(l.FieldNames[3], QStringLiteral("Phone"));
  EXPECT_EQ(l.FieldNames[14], DefaultLayout(BuiltinLanguage::Simplified).FieldNames[14]);
  EXPECT_EQ(LegacyByteLength(l.FieldDefaults[12]), 80);
  EXPECT_EQ(host.asked().back().prompt,
            QStringLiteral("字段名“phone”在序号 3 中和序号 14 重复，序号 14 的字段恢复原值。"));
  EXPECT_EQ(host.asked().back().style, kIconInformation);

  EXPECT_EQ(dictRow(kDictWebEmail), QStringLiteral("5|20"));
  EXPECT_EQ(dictRow(kDictTypes), QStringLiteral("SSSSSSSSSDNSSNNNNNNSSS"));
  EXPECT_TRUE(dictRow(kDictNames).contains(QStringLiteral("|Home_Page|")));
  EXPECT_EQ(dictRow(kDictNames).split(u'|').at(3), QStringLiteral("Phone"));
  EXPECT_EQ(dictRow(kDictDefaults).split(u'|').at(12), l.FieldDefaults[12]);
  EXPECT_EQ(ini(QStringLiteral("GeneralText")), QStringLiteral("&H00FF00"));
  EXPECT_EQ(ini(QStringLiteral("FocusLabel")), QStringLiteral("&HFF0000"));
  EXPECT_EQ(ini(QStringLiteral("BackgroundBitmap")), QString());
}

TEST_F(LayoutDialog, OkWithoutAnEditLeavesTheBookUnmodified) {
  openBook();
  const FieldLayoutOutcome r = run(&db, [](QDialog& d) { button(d, "Ok")->click(); });
  EXPECT_TRUE(r.Accepted);
  EXPECT_FALSE(r.LayoutChanged);
  EXPECT_TRUE(r.SavedToBook);
  EXPECT_FALSE(App().FileDirty);
}

TEST_F(LayoutDialog, ABookThatCannotBeWrittenIsReported) {
  openBook();
  ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Dict")).ok());
  const FieldLayoutOutcome r = run(
      &db,
      [](QDialog& d) {
        selectField(d, 3);
        edit(d, "txtName")->setText(QStringLiteral("Name"));
        button(d, "Ok")->click();
      },
      [this] { host.answerMessage(kResultOk, 12002); });
  EXPECT_TRUE(r.Accepted);
  EXPECT_FALSE(r.SavedToBook);
  EXPECT_EQ(App().layout.FieldNames[3], QStringLiteral("Name"));  // memory has it all the same
  EXPECT_FALSE(App().FileDirty);
}

TEST_F(LayoutDialog, OkWithoutABookChangesMemoryAndSettingsOnly) {
  const FieldLayoutOutcome r = run(nullptr, [](QDialog& d) {
    selectField(d, 7);
    edit(d, "LBLength")->setText(QStringLiteral("100"));
    edit(d, "txtName")->setText(QStringLiteral("Company"));
    chooseKind(d, FieldKind::Number);  // carried into memory, for the next new file
    button(d, "Ok")->click();
  });
  EXPECT_TRUE(r.Accepted);
  EXPECT_FALSE(r.SavedToBook);
  EXPECT_FALSE(App().FileDirty);
  EXPECT_EQ(App().layout.FieldLengths[7], 100);
  EXPECT_EQ(App().layout.FieldNames[7], QStringLiteral("Company"));
  EXPECT_EQ(App().layout.FieldTypes[7], u'N');
  EXPECT_EQ(ini(QStringLiteral("TextBackground")), QStringLiteral("&HFFFFFF"));
  // The next new file is made with it.
  openBook();
  EXPECT_EQ(ColumnSizes(db)[7], 100);
  EXPECT_EQ(dictRow(kDictTypes).at(6), u'N');
}

TEST_F(LayoutDialog, CancelChangesNothing) {
  openBook();
  const FieldLayout before = App().layout;
  const QString names = dictRow(kDictNames);
  const FieldLayoutOutcome r = run(&db, [](QDialog& d) {
    selectField(d, 3);
    edit(d, "txtName")->setText(QStringLiteral("Other"));
    chooseKind(d, FieldKind::Email);
    edit(d, "AdvTxt1")->setText(QStringLiteral("&H00FF00"));
    button(d, "Cancel")->click();
  });
  EXPECT_FALSE(r.Accepted);
  EXPECT_EQ(App().layout.FieldNames, before.FieldNames);
  EXPECT_EQ(App().layout.EmailField, 20);
  EXPECT_EQ(App().settings.GeneralText, QStringLiteral("&H000000"));
  EXPECT_EQ(dictRow(kDictNames), names);
  EXPECT_FALSE(QFile::exists(SettingsPath()));
  EXPECT_FALSE(App().FileDirty);
}

TEST_F(LayoutDialog, DefaultsKeepTheLengthsOfAnOpenBook) {
  App().layout.FieldLengths[7] = 60;
  App().layout.FieldNames[7] = QStringLiteral("Work");
  App().layout.FieldDefaults[7] = QStringLiteral("Orvik");
  App().layout.UrlField = 0;
  App().settings.FocusText = QStringLiteral("&H00FF00");
  openBook();
  run(&db, [](QDialog& d) {
    selectField(d, 3);
    edit(d, "txtName")->setText(QStringLiteral("2bad"));  // locked ...
    button(d, "Command5")->click();                       // ... until Defaults
    EXPECT_FALSE(locked(d));
    EXPECT_EQ(edit(d, "txtName")->text(), QString());
    EXPECT_EQ(edit(d, "AdvTxt3")->text(), QStringLiteral("&H0000FF"));
    button(d, "Ok")->click();
  });
  const FieldLayout d = DefaultLayout(BuiltinLanguage::Simplified);
  EXPECT_EQ(App().layout.FieldLengths[7], 60);
  EXPECT_EQ(App().layout.FieldNames, d.FieldNames);
  EXPECT_EQ(App().layout.FieldDefaults[7], QString());
  EXPECT_EQ(App().layout.UrlField, 21);
  EXPECT_EQ(App().settings.FocusText, QStringLiteral("&H0000FF"));
}

TEST_F(LayoutDialog, PictureAndColourChoices) {
  const QString picture = dir.filePath(QStringLiteral("back.bmp"));
  QFile f(picture);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("BM");
  f.close();
  run(
      nullptr,
      [&](QDialog& d) {
        button(d, "Command1")->click();
        EXPECT_EQ(edit(d, "AdvTxt0")->text(), picture);
        button(d, "ColBtn4")->click();
        EXPECT_EQ(edit(d, "AdvTxt4")->text(), QStringLiteral("&HFF0000"));  // blue in the BGR form
        edit(d, "AdvTxt0")->setText(dir.filePath(QStringLiteral("missing.jpg")));
        button(d, "Ok")->click();
      },
      [&] {
        host.answerFile(picture);
        host.answerColor(QColor(0, 0, 255));
        host.answerMessage(kResultOk, 12001);
      });
  const Asked& fileAsked = host.asked().at(1);
  EXPECT_EQ(fileAsked.fileRequest.initialDir, App().ProgramFolder);
  EXPECT_EQ(fileAsked.fileRequest.filter,
            QStringLiteral("Picture Files(*.bmp,*.jpg,*.gif)|*.bmp;*.jpg;*.gif"));
  EXPECT_EQ(host.asked().back().style, kIconInformation);
  EXPECT_EQ(App().settings.BackgroundBitmap, QString());
  EXPECT_EQ(App().settings.TextBackground, QStringLiteral("&HFF0000"));
  EXPECT_EQ(ini(QStringLiteral("TextBackground")), QStringLiteral("&HFF0000"));
}

}  // namespace
}  // namespace notes::test
