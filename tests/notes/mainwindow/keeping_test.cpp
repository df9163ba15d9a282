// What the user typed or stored survives the window: the book is marked changed by every write,
// showing a record changes nothing, and typed dates keep their meaning.

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "notes/dialogs/MessageBox.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/store/Records.h"
#include "notes/store/packer/Packer.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class Keeping : public WindowFixture {
 protected:
  // A record written straight into the table, bypassing every rule of the panel (as an import
  // or an older program would have left it).
  int rawRecord(const std::vector<std::pair<int, QString>>& fields, const QByteArray& photo = {}) {
    QStringList columns, marks;
    for (const auto& f : fields) {
      columns << QStringLiteral("[F%1]").arg(f.first, 2, 10, QLatin1Char('0'));
      marks << QStringLiteral("?");
    }
    columns << QStringLiteral("[F23]");
    marks << QStringLiteral("?");
    Statement st = window->database()->prepare(
        QStringLiteral("insert into [txl] (%1) values (%2)").arg(columns.join(u','), marks.join(u',')));
    int k = 1;
    for (const auto& f : fields) st.bindText(k++, f.second);
    st.bindBlob(k, photo);
    EXPECT_TRUE(st.run().ok());
    return int(window->database()->lastInsertId());
  }
  QByteArray storedBytes(int id, int field) {
    Statement st = window->database()->prepare(
        QStringLiteral("select [F%1] from [txl] where [F00]=?").arg(field, 2, 10, QLatin1Char('0')));
    st.bindInt(1, id);
    if (st.step() != Statement::Step::Row) return QByteArrayLiteral("<none>");
    return field == kPhotoField ? st.blob(0) : st.text(0).toUtf8();
  }
  int rowOf(int id) const {
    for (int i = 0; i < window->listModel()->count(); ++i)
      if (window->listModel()->entry(i).id == id) return i;
    return -1;
  }
  QLineEdit* box(int field) const { return window->findChild<QLineEdit*>(QStringLiteral("Txt%1").arg(field)); }
  void showActive() {
    window->show();
    QApplication::setActiveWindow(window.get());
  }
  // The user's way into a box: focus, keys, then leave it.
  void typeInto(int field, const QString& keys) {
    QLineEdit* b = box(field);
    b->setFocus();
    b->selectAll();
    bool ascii = true;
    for (QChar c : keys) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(b, keys);
    else
      b->insert(keys);  // what an input method hands over
    box(field == 12 ? 13 : 12)->setFocus();
  }
};

TEST_F(Keeping, DeletingThenClosingAsksWhetherToSave) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  select(0);
  window->DeleteRecords();
  EXPECT_TRUE(App().FileDirty);
  host.answerMessage(kResultNo, 12022);
  EXPECT_TRUE(window->close());
}

TEST_F(Keeping, AnEditStoredWithUpdateAndAnImmediateCloseAsks) {
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  window->setFieldText(7, QStringLiteral("x"));
  window->UpdateRecord();  // within the same second: no tick ran
  host.answerMessage(kResultCancel, 12022);
  EXPECT_FALSE(window->close());
  EXPECT_NE(window->database(), nullptr);
  host.answerMessage(kResultNo, 12022);
  EXPECT_TRUE(window->close());
}

TEST_F(Keeping, BrowsingNeverAsksAndAPendingEditDoes) {
  newBookWith({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
  select(0);
  select(1);
  EXPECT_FALSE(App().FileDirty);
  window->setFieldText(7, QStringLiteral("x"));  // typed, not stored yet
  host.answerMessage(kResultNo, 12022);
  EXPECT_TRUE(window->close());
}

TEST_F(Keeping, StoredValuesSurviveShowingFocusAndAnUnrelatedEdit) {
  newBookWith({});
  // Values no box would accept as typed: they must come back byte for byte.
  const std::vector<std::pair<int, QString>> odd = {
      {3, QStringLiteral("Wang")},
      {5, QStringLiteral("1984-07-19 00:00:00")},  // an imported birthday
      {10, QStringLiteral("ext 25")},
      {14, QStringLiteral("5-20")},
      {18, QStringLiteral("+86 151-0801-1835")},
      {7, QStringLiteral("Orvik Trading Company Limited, Beijing Branch, Haidian District Office No. 3")},
  };
  const int id = rawRecord(odd);
  window->FillList();
  window->SetUiMode(1);
  showActive();
  select(rowOf(id));
  for (const auto& [field, value] : odd) EXPECT_EQ(window->fieldText(field), value) << field;
  // The user tabs through every box without typing, then edits another field.
  for (const auto& f : odd) box(f.first)->setFocus();
  typeInto(12, QStringLiteral("Main Street 1"));
  window->UpdateRecord();
  for (const auto& [field, value] : odd) EXPECT_EQ(storedBytes(id, field), value.toUtf8()) << field;
  EXPECT_EQ(storedBytes(id, 12), QByteArrayLiteral("Main Street 1"));
}

TEST_F(Keeping, WhatTheUserTypesIsStillNormalised) {
  newBookWith({{QStringLiteral("A"), QString()}});
  showActive();
  select(0);
  typeInto(10, QStringLiteral("12 34 56"));
  typeInto(11, QStringLiteral("tel 123"));
  EXPECT_EQ(window->fieldText(10), QStringLiteral("123456"));
  EXPECT_EQ(window->fieldText(11), QString());
}

TEST_F(Keeping, TypedDatesAreStoredWithTheirMeaning) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"16.12.1984", "16 - 12 - 1984"},
      {"2002.5.20", "2002 - 5 - 20"},
      {"75-3-4", "1975-3-4"},
      {"5-20", "5-20"},
      {"5/20", "5/20"},
      {"5月20日", "5月20日"},
      {"5-32", ""},
  };
  newBookWith({{QStringLiteral("A"), QString()}});
  showActive();
  for (const auto& c : cases) {
    select(0);
    const int id = App().CurrentRecordId;
    typeInto(5, QString::fromUtf8(c.typed));
    window->UpdateRecord();
    EXPECT_EQ(storedBytes(id, 5), QByteArray(c.stored)) << c.typed;
  }
}

TEST_F(Keeping, ANewFieldTypeCountsTheStoredValuesThatDoNotFitAndKeepsThem) {
  newBookWith({});
  const int a = rawRecord({{3, QStringLiteral("A")}, {12, QStringLiteral("Main Street 1")}});
  rawRecord({{3, QStringLiteral("B")}, {12, QStringLiteral("010-6234")}});
  rawRecord({{3, QStringLiteral("C")}, {12, QStringLiteral("ext 25")}});
  rawRecord({{3, QStringLiteral("D")}});
  window->FillList();
  window->SetUiMode(1);
  host.answerDialog(QStringLiteral("AdvSet"), [](QDialog& d) {
    d.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(11);
    emit d.findChild<QComboBox*>(QStringLiteral("Combo1"))->activated(1);  // number / telephone
    d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
    return d.result();
  });
  host.answerMessage(kResultOk, 12501);
  window->openFieldLayout();
  ASSERT_EQ(App().layout.FieldTypes[12], QChar(u'N'));
  EXPECT_EQ(host.asked().back().arg, QStringLiteral("2"));
  EXPECT_TRUE(host.asked().back().prompt.contains(QStringLiteral("家庭住址")));
  select(rowOf(a));
  EXPECT_EQ(window->fieldText(12), QStringLiteral("Main Street 1"));
  EXPECT_EQ(storedBytes(a, 12), QByteArrayLiteral("Main Street 1"));
}

QByteArray fixturePhoto() {
  QFile f(QStringLiteral(ORVIK_TEST_FIXTURES "/photos/plasma-264x352.jpg"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST_F(Keeping, APhotoKeepsItsBytesThroughTenUnrelatedEdits) {
  newBookWith({});
  const QByteArray jpeg = fixturePhoto();
  const int id = rawRecord({{3, QStringLiteral("A")}}, jpeg);
  window->FillList();
  for (int n = 0; n < 10; ++n) {
    select(rowOf(id));
    window->setFieldText(12, QStringLiteral("street %1").arg(n));
    window->UpdateRecord();
  }
  EXPECT_EQ(storedBytes(id, 12), QByteArrayLiteral("street 9"));
  EXPECT_EQ(storedBytes(id, kPhotoField), jpeg);
}

TEST_F(Keeping, PhotoBytesThatCannotBeShownAreKeptAndMarked) {
  newBookWith({});
  const QByteArray junk(200, 'x');
  const int id = rawRecord({{3, QStringLiteral("A")}}, junk);
  window->FillList();
  select(rowOf(id));
  auto* tag = window->findChild<QLabel*>(QStringLiteral("PhotoTag"));
  EXPECT_EQ(tag->text(), GetText(11500));
  EXPECT_TRUE(tag->isVisibleTo(window.get()));
  EXPECT_TRUE(window->commandBar()->action(702)->isEnabled());  // it can still be removed
  EXPECT_FALSE(window->commandBar()->action(703)->isEnabled());
  window->setFieldText(12, QStringLiteral("x"));
  window->UpdateRecord();
  EXPECT_EQ(storedBytes(id, kPhotoField), junk);
  // Deleting it does remove it.
  select(rowOf(id));
  window->DelPhoto();
  EXPECT_FALSE(tag->isVisibleTo(window.get()));
  window->UpdateRecord();
  EXPECT_EQ(storedBytes(id, kPhotoField), QByteArray());
}

TEST_F(Keeping, OkInThePhotoDialogWithoutAFrameKeepsThePhoto) {
  newBookWith({});
  const QByteArray jpeg = fixturePhoto();
  const int id = rawRecord({{3, QStringLiteral("A")}}, jpeg);
  window->FillList();
  select(rowOf(id));
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("cOk"))->click();
    return d.result();
  });
  window->Dispatch(701);
  EXPECT_FALSE(window->photo().isNull());
  EXPECT_EQ(App().EditState, 0);
  window->setFieldText(12, QStringLiteral("x"));
  window->UpdateRecord();
  EXPECT_EQ(storedBytes(id, kPhotoField), jpeg);
}

TEST_F(Keeping, PhotoCommandsFollowAPhotoAddedWhileAdding) {
  newBookWith({});
  window->AddRecord();
  QAction* del = window->commandBar()->action(702);
  QAction* save = window->commandBar()->action(703);
  EXPECT_FALSE(del->isEnabled());
  host.answerDialog(QStringLiteral("GetPhoto"), [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("flOpen"))->click();
    d.findChild<QPushButton*>(QStringLiteral("cOk"))->click();
    return d.result();
  });
  host.answerFile(QStringLiteral(ORVIK_TEST_FIXTURES "/photos/small-60x80.jpg"));
  window->Dispatch(701);
  EXPECT_EQ(App().EditState, 3);
  EXPECT_TRUE(del->isEnabled());
  EXPECT_TRUE(save->isEnabled());
  window->DelPhoto();
  EXPECT_FALSE(del->isEnabled());
  EXPECT_EQ(App().EditState, 3);  // still an addition
}

TEST_F(Keeping, PrintingStoresAPendingEditFirst) {
  newBookWith({{QStringLiteral("A"), QString()}});
  select(0);
  const int id = App().CurrentRecordId;
  window->setFieldText(12, QStringLiteral("Main Street 1"));
  host.answerDialog(QStringLiteral("PrintDlg"), [](QDialog& d) {
    d.reject();
    return d.result();
  });
  window->Dispatch(208);
  EXPECT_EQ(storedBytes(id, 12), QByteArrayLiteral("Main Street 1"));
  EXPECT_EQ(App().EditState, 0);
  EXPECT_TRUE(App().FileDirty);
}

TEST_F(Keeping, RepairSaysHowManyItRescuedAndTheFirstSaveKeepsTheOriginal) {
  const QString file = path(QStringLiteral("book.Kp3"));
  newBookWith({});
  {
    Transaction t(*window->database());
    for (int i = 1; i <= 400; ++i) rawRecord({{3, QStringLiteral("Person %1").arg(i)}, {12, QString(60, u'x')}});
    ASSERT_TRUE(t.commit().ok());
  }
  host.answerFile(file);
  ASSERT_EQ(window->SaveDataFile(QString()), 0);
  window->CloseDataFile(false);
  // Spoil the root page of txl.
  const QString db = path(QStringLiteral("book.db"));
  ASSERT_TRUE(DecompFile(db, file).ok);
  int root = 0, pageSize = 0;
  {
    Database raw;
    ASSERT_TRUE(raw.open(db).ok());
    Statement st = raw.prepare(QStringLiteral("select rootpage from sqlite_master where name='txl'"));
    ASSERT_EQ(st.step(), Statement::Step::Row);
    root = int(st.integer(0));
    st = raw.prepare(QStringLiteral("pragma page_size"));
    ASSERT_EQ(st.step(), Statement::Step::Row);
    pageSize = int(st.integer(0));
  }
  {
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(root - 1) * pageSize);
    f.write(QByteArray(pageSize, '\x5a'));
  }
  ASSERT_TRUE(CompFile(file, db, 9, {}).ok);
  QFile packed(file);
  ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
  const QByteArray damagedBytes = packed.readAll();
  packed.close();

  host.answerMessage(kResultYes, 12540).answerMessage(kResultOk, 12512);
  window->OpenFile(file);
  ASSERT_NE(window->database(), nullptr);
  const Asked& told = host.asked().back();
  EXPECT_EQ(told.prompt, GetText(12512, QStringLiteral("0")) + u'\n' + GetText(12514, QStringLiteral("400")) + u'\n' +
                            GetText(12515));
  EXPECT_TRUE(App().FileDirty);

  host.answerMessage(kResultOk, 12516);
  ASSERT_EQ(window->SaveDataFile(App().DataFileName), 0);
  const QString kept = host.asked().back().arg;
  EXPECT_TRUE(kept.contains(GetText(13500))) << kept.toStdString();
  QFile keptFile(kept);
  ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(keptFile.readAll(), damagedBytes);
  // Only the first save keeps it.
  ASSERT_EQ(window->SaveDataFile(App().DataFileName), 0);
}

TEST_F(Keeping, AForeignDatabaseWithoutOurColumnsGives12003AndTheWindowStays) {
  const QString db = path(QStringLiteral("foreign.db"));
  {
    Database other;
    ASSERT_TRUE(other.open(db, {}, OpenMode::Create).ok());
    ASSERT_TRUE(other.executeScript(QStringLiteral("CREATE TABLE txl (F00 INTEGER PRIMARY KEY, F01 TEXT, F02 TEXT);"
                                                   "CREATE TABLE Dict (ID INTEGER, Value TEXT);"
                                                   "INSERT INTO txl (F01) VALUES ('x');"))
                    .ok());
  }
  const QString file = path(QStringLiteral("foreign.Kp3"));
  ASSERT_TRUE(CompFile(file, db, 9, {}).ok);
  host.answerMessage(kResultOk, 12003);
  window->OpenFile(file);
  EXPECT_EQ(window->database(), nullptr);
  EXPECT_EQ(window->uiMode(), 0);
  // The program goes on: a new book still works.
  QCoreApplication::processEvents();
  newBookWith({{QStringLiteral("A"), QString()}});
  EXPECT_EQ(window->listModel()->count(), 1);
}

}  // namespace
}  // namespace notes::test
