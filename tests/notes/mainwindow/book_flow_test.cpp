#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "notes/dialogs/MessageBox.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/Settings.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

// Answers frmKey with a password and OK, or ChKey with two entries and OK.
ScriptedHost::DialogScript typePassword(const QString& password) {
  return [password](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("txtKey"))->setText(password);
    d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    return d.result();
  };
}
ScriptedHost::DialogScript newPassword(const QString& password) {
  return [password](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("Passwd1"))->setText(password);
    d.findChild<QLineEdit*>(QStringLiteral("Passwd2"))->setText(password);
    d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    return d.result();
  };
}

class BookFlow : public WindowFixture {
 protected:
  // A saved book at name holding one record "Wang", optionally protected.
  QString savedBook(const QString& name, const QString& password = {}) {
    newBookWith({{QStringLiteral("Wang"), QStringLiteral("Ming")}});
    if (!password.isEmpty()) {
      host.answerDialog(QStringLiteral("ChKey"), newPassword(password)).answerMessage(kResultNo, 12004);
      window->ChangePassword();
    }
    const QString file = path(name);
    host.answerFile(file);
    EXPECT_EQ(window->SaveDataFile(QString()), 0);
    window->CloseDataFile(false);
    return file;
  }
  QStringList listTexts() const {
    QStringList texts;
    for (int i = 0; i < window->listModel()->count(); ++i) texts << window->listModel()->entry(i).text;
    return texts;
  }
};

TEST_F(BookFlow, MissingFileIsReportedWithItsExactName) {
  const QString name = QStringLiteral("\"") + path(QStringLiteral("no such.Kp3")) + QStringLiteral("\"");
  host.answerMessage(kResultOk, 12001);
  window->OpenFile(name);
  ASSERT_EQ(host.asked().size(), 1u);
  EXPECT_EQ(host.asked()[0].arg, name);
  EXPECT_EQ(host.asked()[0].style, 16);
  EXPECT_EQ(window->uiMode(), 0);
  EXPECT_TRUE(App().DataFileName.isEmpty());
}

TEST_F(BookFlow, SaveCloseOpenRoundTripsRecordsAndLayout) {
  const QString file = savedBook(QStringLiteral("book"));
  EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".Kp3")));  // the extension is added
  window->OpenFile(file + QStringLiteral(".Kp3"));
  EXPECT_EQ(window->uiMode(), 1);
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("Wang[Ming]")});
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("St2"))->text(), GetText(11072, QStringLiteral("1")));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LL3"))->text(), QStringLiteral("姓　　名:"));
}

TEST_F(BookFlow, UnreadableFilesGive12003AndNoBook) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"empty.Kp3", QByteArray()}, {"one.Kp3", QByteArray("x")}, {"foreign.Kp3", QByteArray(4096, 'z')}};
  for (const auto& c : cases) {
    QFile f(path(QString::fromLatin1(c.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    host.answerMessage(kResultOk, 12003);
    window->OpenFile(f.fileName());
    EXPECT_EQ(window->uiMode(), 0) << c.name;
    EXPECT_EQ(window->database(), nullptr) << c.name;
  }
  // A real book cut short.
  const QString file = savedBook(QStringLiteral("cut.Kp3"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.resize(f.size() / 2);
  f.close();
  host.answerMessage(kResultOk, 12003);
  window->OpenFile(file);
  EXPECT_EQ(window->database(), nullptr);
}

TEST_F(BookFlow, ProtectedFileAsksAgainAfterEachWrongPassword) {
  const QString file = savedBook(QStringLiteral("secret.Kp3"), QStringLiteral("Sesame"));
  host.answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("wrong")))
      .answerMessage(kResultOk, 12021)
      .answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("sesame")))
      .answerMessage(kResultOk, 12021)
      .answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("Sesame")));
  window->OpenFile(file);
  EXPECT_EQ(window->uiMode(), 1);
  EXPECT_EQ(listTexts(), QStringList{QStringLiteral("Wang[Ming]")});

  // Saving again keeps the password and binds the working copy again without asking.
  App().FileDirty = true;
  EXPECT_EQ(window->SaveDataFile(App().DataFileName), 0);
  EXPECT_NE(window->database(), nullptr);
  window->CloseDataFile(false);
  host.answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("Sesame")));
  window->OpenFile(file);
  EXPECT_EQ(window->uiMode(), 1);
}

TEST_F(BookFlow, OldBooksWithoutAKeyCheckSayTheyMayBeDamagedAfterThreeTries) {
  const QString file = path(QStringLiteral("old.Kp3"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORVIK_TEST_FIXTURES "/store/protected-3.4.1.Kp3"), file));
  host.answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("a")))
      .answerMessage(kResultOk, 12021)
      .answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("b")))
      .answerMessage(kResultOk, 12021)
      .answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("c")))
      .answerMessage(kResultOk, 12541)
      .answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("Orvik-3.4.1")));
  window->OpenFile(file);
  EXPECT_EQ(window->uiMode(), 1);
  EXPECT_EQ(listTexts().size(), 6);
}

TEST_F(BookFlow, CancellingThePasswordDeletesTheWorkingCopy) {
  const QString file = savedBook(QStringLiteral("secret.Kp3"), QStringLiteral("pw"));
  QString workingCopy;
  host.answerDialog(QStringLiteral("frmKey"), [&workingCopy](QDialog& d) {
    workingCopy = App().WorkingCopy;
    d.reject();
    return d.result();
  });
  window->OpenFile(file);
  EXPECT_EQ(window->uiMode(), 0);
  EXPECT_FALSE(workingCopy.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(workingCopy));
}

TEST_F(BookFlow, EmptyNewPasswordRemovesProtection) {
  const QString file = savedBook(QStringLiteral("secret.Kp3"), QStringLiteral("pw"));
  host.answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("pw")));
  window->OpenFile(file);
  host.answerDialog(QStringLiteral("ChKey"), newPassword(QString())).answerMessage(kResultYes, 12004);
  window->ChangePassword();
  window->CloseDataFile(false);
  window->OpenFile(file);  // no question
  EXPECT_EQ(window->uiMode(), 1);
}

TEST_F(BookFlow, AnsweringNoTo12004KeepsTheOldPasswordOnDisk) {
  const QString file = savedBook(QStringLiteral("secret.Kp3"), QStringLiteral("old"));
  host.answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("old")));
  window->OpenFile(file);
  host.answerDialog(QStringLiteral("ChKey"), newPassword(QStringLiteral("new"))).answerMessage(kResultNo, 12004);
  window->ChangePassword();
  window->CloseDataFile(false);
  host.answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("new")))
      .answerMessage(kResultOk, 12021)
      .answerDialog(QStringLiteral("frmKey"), typePassword(QStringLiteral("old")));
  window->OpenFile(file);
  EXPECT_EQ(window->uiMode(), 1);
}

TEST_F(BookFlow, ANewPasswordLeavesNoConnectionOnTheOldFileAfterAFind) {
  newBookWith({{QStringLiteral("Wang"), QStringLiteral("Ming")}, {QStringLiteral("Li"), QStringLiteral("Lei")}});
  window->findChild<QLineEdit*>(QStringLiteral("FstFind"))->setText(QStringLiteral("wang"));
  window->FastFind();
  const QString copy = App().WorkingCopy;
  ASSERT_EQ(DescriptorsOn(copy), 1);
  host.answerDialog(QStringLiteral("ChKey"), newPassword(QStringLiteral("new"))).answerMessage(kResultNo, 12004);
  window->ChangePassword();
  // The old file, under the old key, is closed: only the connection under the new key is open.
  EXPECT_EQ(DescriptorsOn(copy), 1);
  window->findChild<QLineEdit*>(QStringLiteral("FstFind"))->setText(QStringLiteral("li"));
  window->FastFind();
  EXPECT_EQ(listTexts().size(), 1);
}

TEST_F(BookFlow, FailedSaveKeepsTheOldFileAndTheBook) {
  const QString file = savedBook(QStringLiteral("keep.Kp3"));
  const QByteArray before = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  window->OpenFile(file);
  // A target in a folder that does not exist cannot be written, whoever runs the test.
  host.answerMessage(kResultOk, 12002);
  EXPECT_EQ(window->SaveDataFile(path(QStringLiteral("no/such/folder/x.Kp3"))), 2);
  EXPECT_NE(window->database(), nullptr);
  EXPECT_EQ(App().DataFileName, file);
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(BookFlow, CloseOfANeverSavedBookAsksForANameAndClosesWhenCancelledWithNothingToLose) {
  newBookWith({{QStringLiteral("x"), QString()}});
  const QString workingCopy = App().WorkingCopy;
  host.answerFile(std::nullopt);
  window->Dispatch(203);
  EXPECT_EQ(window->uiMode(), 0);
  EXPECT_FALSE(QFileInfo::exists(workingCopy));
}

TEST_F(BookFlow, CancelInTheSaveDialogKeepsAChangedNeverSavedBook) {
  newBookWith({});
  window->AddRecord();
  window->setFieldText(3, QStringLiteral("Wang"));
  window->UpdateRecord();
  const QString workingCopy = App().WorkingCopy;
  // Closing the window: Yes to saving, then Cancel in the save dialog.
  host.answerMessage(kResultYes, 12022).answerFile(std::nullopt);
  EXPECT_FALSE(window->close());
  EXPECT_NE(window->database(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(workingCopy));
  EXPECT_EQ(window->listModel()->count(), 1);
  // The Close command as well.
  host.answerFile(std::nullopt);
  window->Dispatch(203);
  EXPECT_NE(window->database(), nullptr);
  host.answerMessage(kResultNo, 12022);
  EXPECT_TRUE(window->close());
}

TEST_F(BookFlow, RecentFilesHoldABookOnceAtTheTop) {
  const QString a = savedBook(QStringLiteral("a.Kp3"));
  const QString b = savedBook(QStringLiteral("b.Kp3"));
  window->OpenFile(a);
  window->CloseDataFile(false);
  window->OpenFile(a);
  window->CloseDataFile(false);
  EXPECT_EQ(window->commandBar()->recentFiles(), (QStringList{a, b}));
  const QString ini = SettingsPath();
  EXPECT_EQ(ReadIniKey(QStringLiteral("RecentFiles"), QStringLiteral("1"), QString(), ini), a);
  EXPECT_EQ(ReadIniKey(QStringLiteral("RecentFiles"), QStringLiteral("2"), QString(), ini), b);
}

TEST_F(BookFlow, RecentFilesHoldCanonicalPathsComparedExactly) {
  const QString a = QFileInfo(savedBook(QStringLiteral("a.Kp3"))).canonicalFilePath();
  const QString upper = QFileInfo(savedBook(QStringLiteral("A.Kp3"))).canonicalFilePath();
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
  ASSERT_TRUE(QFile::link(a, path(QStringLiteral("sub/link.Kp3"))));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("sub"))));
  // A relative name, one through "..", and a link: all the same file, listed once.
  for (const QString& name : {QStringLiteral("../a.Kp3"), QStringLiteral("./../sub/../a.Kp3"), QStringLiteral("link.Kp3")}) {
    window->OpenFile(name);
    ASSERT_NE(window->database(), nullptr) << name.toStdString();
    EXPECT_EQ(App().DataFileName, a);
    window->CloseDataFile(false);
  }
  window->OpenFile(QStringLiteral("../A.Kp3"));  // another file on this file system
  window->CloseDataFile(false);
  QDir::setCurrent(before);
  EXPECT_EQ(window->commandBar()->recentFiles(), (QStringList{upper, a}));
}

TEST_F(BookFlow, ClosingTheWindowWithUnsavedChangesAsks) {
  const QString file = savedBook(QStringLiteral("w.Kp3"));
  window->OpenFile(file);
  App().FileDirty = true;
  host.answerMessage(kResultCancel, 12022);
  EXPECT_FALSE(window->close());
  EXPECT_NE(window->database(), nullptr);
  host.answerMessage(kResultNo, 12022);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(window->database(), nullptr);
}

TEST_F(BookFlow, SavingDuringAnAdditionStoresItOnce) {
  newBookWith({{QStringLiteral("Zhao"), QString()}});
  window->AddRecord();
  window->setFieldText(3, QStringLiteral("Wang"));
  EXPECT_EQ(window->SaveDataFile(path(QStringLiteral("add.Kp3"))), 0);
  // The stored addition is in the list, not left in the panel as a record without a number.
  EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Zhao"), QStringLiteral("Wang")}));
  EXPECT_EQ(window->uiMode(), 1);
  window->setFieldText(7, QStringLiteral("works"));  // the panel is empty and disabled now
  window->UpdateRecord();
  Statement st = window->database()->prepare(QStringLiteral("select count(*) from [txl] where [F03]='Wang'"));
  ASSERT_EQ(st.step(), Statement::Step::Row);
  EXPECT_EQ(st.integer(0), 1);
}

TEST_F(BookFlow, ClosingTheWindowRightAfterAnEditAsks) {
  const QString file = savedBook(QStringLiteral("e.Kp3"));
  window->OpenFile(file);
  select(0);
  window->setFieldText(12, QStringLiteral("street"));  // no tick has run since
  host.answerMessage(kResultCancel, 12022);
  EXPECT_FALSE(window->close());
  EXPECT_NE(window->database(), nullptr);
}

}  // namespace
}  // namespace notes::test

namespace notes::test {
namespace {

class PhotoFlow : public BookFlow {};

TEST_F(PhotoFlow, AttachedPhotoSurvivesSaveAndReopen) {
  newBookWith({{QStringLiteral("Wang"), QString()}});
  select(0);
  QImage picture(120, 160, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) picture.setPixelColor(x, y, QColor(20, 40, 220));  // blue on top
  window->setPhoto(picture);
  window->markChanged(kPhotoField);
  window->UpdateRecord();
  host.answerFile(path(QStringLiteral("photo.Kp3")));
  ASSERT_EQ(window->SaveDataFile(QString()), 0);
  window->CloseDataFile(false);

  window->OpenFile(path(QStringLiteral("photo.Kp3")));
  select(0);
  const QImage shown = window->photo();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), picture.size());
  const QColor top = shown.pixelColor(60, 10), bottom = shown.pixelColor(60, 150);
  EXPECT_GT(top.blue(), 180);
  EXPECT_GT(bottom.red(), 160);
}

TEST(CommandLine, IsTakenWholeAsOnePath) {
  EXPECT_EQ(CommandLineText({QStringLiteral("notes")}), QString());
  EXPECT_EQ(CommandLineText({QStringLiteral("notes"), QStringLiteral("/home/a/my"), QStringLiteral("book.Kp3")}),
            QStringLiteral("/home/a/my book.Kp3"));
}

}  // namespace
}  // namespace notes::test
