// The windows in English: the shipped language file applied to the main window, its captions
// fit beside their boxes, and the toolbar fits the smallest window.

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include <QAbstractButton>
#include <QPushButton>
#include <QGroupBox>

#include "notes/birthdays/UpcomingWindow.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Options.h"
#include "notes/dialogs/PasswordDialogs.h"
#include "notes/exchange/ImportDialogs.h"
#include "notes/fields/AdvSet.h"
#include "notes/fields/ComboEdit.h"
#include "notes/fields/core/FieldRules.h"
#include "notes/photos/GetPhoto.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/Startup.h"
#include "notes/search/SearchDialog.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class EnglishWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/English.lng"),
                            path(QStringLiteral("English.lng"))));
    App().settings.LanguageFile = QStringLiteral("English.lng");
    window->ApplyLanguage();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    App().settings.LanguageFile.clear();
  }
  void shot(QWidget* w, const char* name) {
    if (const QByteArray shots = qgetenv("ORVIK_SHOTS"); !shots.isEmpty())
      w->grab().save(QString::fromLocal8Bit(shots) + u'/' + QLatin1String(name));
  }
};

TEST_F(EnglishWindowTest, CaptionsAreEnglishAndFit) {
  newBookWith({{QStringLiteral("Alice Zhang"), QStringLiteral("Ali")}, {QStringLiteral("Bob Li"), {}}});
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->commandBar()->action(101)->text(), QStringLiteral("&File"));
  EXPECT_EQ(window->commandBar()->action(301)->text(), QStringLiteral("&Undo"));
  EXPECT_EQ(window->commandBar()->action(204)->toolTip(), QStringLiteral("Save the file"));
  EXPECT_EQ(window->commandBar()->action(209)->statusTip(), QStringLiteral("Exit the program"));
  auto* l0 = window->findChild<QLabel*>(QStringLiteral("L0"));
  auto* find = window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  EXPECT_EQ(l0->text(), QStringLiteral("Quick find"));
  EXPECT_LE(l0->geometry().right(), find->geometry().left());
  QToolBar* tools = window->commandBar()->toolBar();
  EXPECT_LE(tools->sizeHint().width(), window->width()) << "the English toolbar is wider than the window";
  select(0);
  window->Dispatch(302);
  EXPECT_EQ(window->commandBar()->action(301)->text(), QStringLiteral("Undo delete of 1 record(s)"));
  window->Dispatch(301);
  shot(window.get(), "main-english-smallest.png");
  window->resize(1280, 900);
  QCoreApplication::processEvents();
  select(0);
  shot(window.get(), "main-english-1280x900.png");
}

TEST_F(EnglishWindowTest, ThePickListsCommandEntryFollowsALanguageChange) {
  newBookWith({{QStringLiteral("Alice Zhang"), QStringLiteral("Ali")}});
  auto* sex = window->findChild<QComboBox*>(QStringLiteral("CTxt4"));
  ASSERT_GT(sex->count(), 1);
  EXPECT_EQ(sex->itemText(sex->count() - 1), QStringLiteral("Add/remove items..."));
  App().settings.LanguageFile.clear();
  window->ApplyLanguage();
  EXPECT_EQ(sex->itemText(sex->count() - 1), QStringLiteral("添加/删除项目..."));
  EXPECT_EQ(sex->currentIndex(), -1);
  EXPECT_EQ(App().EditState, 0);
}

// A language chosen with a book open: the status line keeps its parts (the data version too),
// in the new language, whatever the window's mode.
TEST_F(EnglishWindowTest, StatusLineKeepsItsPartsAcrossALanguageChange) {
  newBookWith({{QStringLiteral("Alice Zhang"), QStringLiteral("Ali")}, {QStringLiteral("Bob Li"), {}}});
  const QString file = path(QStringLiteral("two.Kp3"));
  host.answerFile(file);
  ASSERT_EQ(window->SaveDataFile(QString()), 0);
  window->CloseDataFile(false);
  window->OpenFile(file);
  ASSERT_EQ(window->uiMode(), 1);
  auto* st1 = window->findChild<QLabel*>(QStringLiteral("St1"));
  auto* st2 = window->findChild<QLabel*>(QStringLiteral("St2"));
  const QString version = st1->text();
  ASSERT_TRUE(version.startsWith(QStringLiteral("Data Version："))) << version.toStdString();
  EXPECT_EQ(st2->text(), QStringLiteral("Records: 2"));
  const auto language = [this](const char* file) {
    App().settings.LanguageFile = QLatin1String(file);
    window->ApplyLanguage();
  };
  language("");
  EXPECT_EQ(st1->text(), version);
  EXPECT_EQ(st2->text(), QStringLiteral("共 2 条记录"));
  // A record shown: St2 names it, St1 says what the list shows once the version is gone.
  window->SetUiMode(1);
  EXPECT_EQ(st1->text(), QStringLiteral("全部记录显示"));
  select(1);
  ASSERT_EQ(window->uiMode(), 2);
  const QString shown = st2->text();
  EXPECT_FALSE(shown.isEmpty());
  language("English.lng");
  EXPECT_EQ(st1->text(), QStringLiteral("All records"));
  EXPECT_EQ(st2->text(), shown);
  window->CloseDataFile(false);
  language("");
  EXPECT_EQ(st2->text(), GetText(11100));
  EXPECT_EQ(st1->text(), TitleText());
}

TEST_F(EnglishWindowTest, NewBooksTakeTheEnglishFieldNames) {
  InitDefaultLayout();
  EXPECT_EQ(App().layout.FieldNames[3], QStringLiteral("Name"));
  EXPECT_EQ(App().layout.FieldNames[22], QStringLiteral("Remarks"));
  EXPECT_EQ(App().layout.FieldNames[23], QStringLiteral("photo"));
  EXPECT_EQ(App().layout.FieldLengths[7], 80);
  newBookWith({{QStringLiteral("Alice Zhang"), QStringLiteral("Ali")}});
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LL3"))->text(), QStringLiteral("Name:"));
  window->show();
  QCoreApplication::processEvents();
  // Each field name ends before its box starts.
  for (int i = 1; i <= kFieldCount; ++i) {
    if (i == 2 || i == 4) continue;  // behind the pick lists
    QLabel* label = window->findChild<QLabel*>(QStringLiteral("LL%1").arg(i));
    EXPECT_LE(label->geometry().left() + label->sizeHint().width(), window->fieldBox(i)->geometry().left())
        << label->text().toStdString();
  }
  window->resize(1280, 900);
  QCoreApplication::processEvents();
  select(0);
  shot(window.get(), "main-english-newbook.png");
  // The built-in table's names again without the file.
  App().settings.LanguageFile.clear();
  InitDefaultLayout();
  EXPECT_EQ(App().layout.FieldNames[22], QStringLiteral("备　　注"));
}

// Every text of a shown dialog fits its control: nothing is cut.
void expectTextsFit(QWidget* dialog) {
  const std::string name = dialog->objectName().toStdString();
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    if (label->wordWrap())
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << ": " << label->text().toStdString();
    else
      EXPECT_GE(label->width(), label->sizeHint().width()) << name << ": " << label->text().toStdString();
  }
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    // A push button's size hint has a floor of its own: its caption is what must fit.
    const int needed = qobject_cast<QPushButton*>(button)
                           ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + 6
                           : button->sizeHint().width();
    EXPECT_GE(button->width(), needed) << name << ": " << button->text().toStdString();
  }
}

void expectDialogsFit(const char* language) {
  FSearch search;
  FOption options;
  AdvSet layout(nullptr);
  GetPhoto photo;
  FrmKey key;
  ChKey change;
  FImport import(App().layout);
  Rep duplicate(QStringLiteral("Alice Zhang[Ali]"));
  const std::pair<QWidget*, const char*> dialogs[] = {
      {&search, "search"}, {&options, "options"}, {&layout, "layout"},    {&photo, "photo"},
      {&key, "key"},       {&change, "change-key"}, {&import, "import"}, {&duplicate, "duplicate"}};
  for (const auto& [dialog, file] : dialogs) {
    dialog->show();
    QCoreApplication::processEvents();
    if (const QByteArray shots = qgetenv("ORVIK_SHOTS"); !shots.isEmpty())
      dialog->grab().save(QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(shots), file, language));
    SCOPED_TRACE(language);
    expectTextsFit(dialog);
    dialog->hide();
  }
}

// The dialogs' captions come from the language too, not only from the built-in table.
TEST_F(EnglishWindowTest, DialogCaptionsAreEnglish) {
  FOption options;
  AdvSet layout(nullptr);
  EXPECT_EQ(options.windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(layout.windowTitle(), QStringLiteral("Advanced settings"));
  newBookWith({{QStringLiteral("Alice Zhang"), QStringLiteral("Ali")}});
  ComboEdit values(*window->database(), 2, {QStringLiteral("Family")});
  EXPECT_EQ(values.windowTitle(), QStringLiteral("Edit value list"));
}

// The value-list question is the record count followed by what happens to the value: in
// English it reads as one sentence.
TEST_F(EnglishWindowTest, ValueListQuestionsReadAsASentence) {
  newBookWith({{QStringLiteral("Alice Zhang"), QStringLiteral("Ali")}, {QStringLiteral("Bob Li"), {}}});
  ASSERT_TRUE(window->database()->prepare(QStringLiteral("update [txl] set [F02]='Family'")).run().ok());
  ComboEdit values(*window->database(), 2, {QStringLiteral("Family")});
  host.answerMessage(kResultNo, 12028).answerMessage(kResultNo, 12029);
  EXPECT_EQ(values.ChangeFieldValue(QStringLiteral("Family"), QStringLiteral("Kin")), -2);
  EXPECT_EQ(values.ChangeFieldValue(QStringLiteral("Family"), QString()), -2);
  ASSERT_EQ(host.asked().size(), 2u);
  EXPECT_EQ(host.asked()[0].prompt,
            QStringLiteral("Records: 2; they hold the value \"Family\", which will be changed to the new one. Continue?"));
  EXPECT_EQ(host.asked()[1].prompt, QStringLiteral("Records: 2; they hold the value \"Family\", which will be deleted. Continue?"));
}

// The English default names pass the field-name rules themselves (the layout dialog's OK
// would refuse them every time), and what it says of a name it refuses reads as a sentence.
TEST_F(EnglishWindowTest, FieldNameProblemsReadAsASentence) {
  InitDefaultLayout();  // English names: Name, Group, ...
  WorkingLayout w = WorkingCopyOf(App().layout);
  EXPECT_TRUE(CheckNames(w, App().layout).empty());
  w.names[9] = w.names[3];
  w.names[4] = QStringLiteral("a#b");
  const std::vector<NameProblem> problems = CheckNames(w, App().layout);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].prompt,
            QStringLiteral("Field name \"Name\" in item 3 duplicates item 9; the field of item 9 is restored."));
  EXPECT_EQ(problems[1].prompt, QStringLiteral("Field name \"a#b\" is not valid; the old name is restored."));
}

TEST_F(EnglishWindowTest, DialogsFitInEveryLanguage) {
  expectDialogsFit("english");
  App().settings.LanguageFile.clear();
  expectDialogsFit("simplified");
  SetBuiltinLanguage(BuiltinLanguage::Traditional);
  expectDialogsFit("traditional");
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
}

// The "In" column of the upcoming birthdays reads as English: no "1 days".
TEST_F(EnglishWindowTest, UpcomingBirthdaysCountDaysInEnglish) {
  const std::pair<int, const char*> cases[] = {{0, "today"}, {1, "tomorrow"}, {2, "2 days"}, {30, "30 days"}};
  for (const auto& [days, text] : cases) {
    UpcomingBirthday b;
    b.date = QDate(2026, 2, 10).addDays(days);
    b.daysLeft = days;
    EXPECT_EQ(UpcomingRowTexts(b).value(2), QLatin1String(text)) << days;
  }
}

}  // namespace
}  // namespace notes::test
