// The calendar speaks the language notes is set to: the language file named in notes' settings
// beside both programs, its [Calendar] section over the built-in table.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>

#include "calendar/app/CalendarCore.h"
#include "calendar/app/CalendarLanguage.h"
#include "calendar/app/CalendarText.h"
#include "calendar/app/CalendarWindow.h"

namespace calendar {
namespace {

const QLocale kChina(QLocale::Chinese, QLocale::China);

class CalendarLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentLanguage(LunarLanguage::Simplified);
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override { UseLanguageFileOf(QString()); }
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void shipEnglish() {
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/English.lng"),
                            QDir(folder.path()).filePath(QStringLiteral("English.lng"))));
  }
  QTemporaryDir folder;
};

TEST_F(CalendarLanguageTest, TheLanguageFileNamedInNotesSettingsGivesTheTexts) {
  shipEnglish();
  // The name as the settings hold it, in another letter case, as notes finds it.
  write(QStringLiteral("Txl.INI"), "[Default]\nLanguageFile=english.LNG\n");
  UseLanguageFileOf(folder.path());
  EXPECT_EQ(CalText(130), QStringLiteral("Orvik Calendar"));
  EXPECT_EQ(CalText(113, LunarLanguage::Traditional), QStringLiteral("The year is out of range."));
  EXPECT_EQ(TextGroup(CalText(107), 5, 3), QStringLiteral("Fri"));
  // The names inside the lunar dates stay the engine's own; as a caption the file's word shows.
  EXPECT_EQ(CalText(101), QStringLiteral("甲乙丙丁戊己庚辛壬癸"));
  EXPECT_EQ(CalText(117), QStringLiteral("年"));
  EXPECT_EQ(CalCaption(117), QStringLiteral("year"));
  EXPECT_EQ(CalCaption(130), CalText(130));
  EXPECT_EQ(TodayLine(QDate(2002, 5, 3), LunarLanguage::Simplified, DateLocale(LunarLanguage::Simplified, kChina)),
            QStringLiteral("Today: May 3, 2002 Fri  Lunar: 壬午年(马)三月廿一"));
  // A month page that starts a lunar month: its length follows the month's name with a blank.
  EXPECT_EQ(BuildMonthPage(2002, 5, LunarLanguage::Simplified).label2, QStringLiteral("壬午年三月 29 days"));

  CalendarWindow window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvik Calendar"));
}

// Where the environment names another settings folder for notes, the calendar reads notes'
// settings there too; the language files stay beside the programs.
TEST_F(CalendarLanguageTest, NotesSettingsInTheFolderTheEnvironmentNames) {
  shipEnglish();
  write(QStringLiteral("txl.ini"), "[Default]\nLanguageFile=\n");
  QTemporaryDir settings;
  ASSERT_TRUE(settings.isValid());
  QFile ini(QDir(settings.path()).filePath(QStringLiteral("txl.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Default]\nLanguageFile=English.lng\n");
  ini.close();
  qputenv("ORVIK_SETTINGS_DIR", QFile::encodeName(settings.path()));
  UseLanguageFileOf(folder.path());
  qunsetenv("ORVIK_SETTINGS_DIR");
  EXPECT_EQ(CalText(130), QStringLiteral("Orvik Calendar"));
  UseLanguageFileOf(folder.path());
  EXPECT_EQ(CalText(130), QStringLiteral("Orvik日历"));
}

TEST_F(CalendarLanguageTest, WithoutAFileOrAnEntryTheBuiltInTextStays) {
  const struct {
    const char* settings;
    const char* file;  // written as Mine.lng
    QString expected130;
  } cases[] = {
      {nullptr, nullptr, QStringLiteral("Orvik日历")},                                   // no settings
      {"[Default]\nLanguageFile=\n", "[Calendar]\n130=Mine\n", QStringLiteral("Orvik日历")},  // none chosen
      {"[Default]\nLanguageFile=Gone.lng\n", "[Calendar]\n130=Mine\n", QStringLiteral("Orvik日历")},
      {"[Default]\nLanguageFile=Mine.lng\n", "[Calendar]\n130=\n", QStringLiteral("Orvik日历")},  // left empty
      {"[Default]\nLanguageFile=Mine.lng\n", "[Menu]\n130=Elsewhere\n", QStringLiteral("Orvik日历")},
      {"[default]\r\nlanguagefile = Mine.lng\r\n", "\xEF\xBB\xBF[CALENDAR]\r\n130 = Mine \r\n", QStringLiteral("Mine")},
  };
  for (const auto& c : cases) {
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    if (c.settings) write(QStringLiteral("txl.ini"), c.settings);
    if (c.file) write(QStringLiteral("Mine.lng"), c.file);
    UseLanguageFileOf(folder.path());
    EXPECT_EQ(CalText(130), c.expected130) << (c.settings ? c.settings : "-") << (c.file ? c.file : "-");
    EXPECT_EQ(CalText(113), QStringLiteral("年份超出范围，无法查询！"));
  }
}

TEST_F(CalendarLanguageTest, TheConverterPanelHoldsItsControlsInEveryLanguage) {
  // The panel's places suit the built-in texts; English ones are longer and must neither run
  // into each other nor be cut by the panel or the window, also after a change while it runs.
  shipEnglish();
  const auto use = [this](bool english) {
    write(QStringLiteral("txl.ini"), english ? "[Default]\nLanguageFile=English.lng\n" : "[Default]\n");
    UseLanguageFileOf(folder.path());
  };
  const auto holds = [](const CalendarWindow& window) {
    const auto* panel = window.findChild<QFrame*>(QStringLiteral("Frame3"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(window.rect().contains(panel->geometry())) << panel->geometry().width();
    const QWidget* boxes[] = {panel, panel->findChild<QWidget*>(QStringLiteral("Frame4"))};
    for (const QWidget* box : boxes) {
      ASSERT_NE(box, nullptr);
      const QList<QWidget*> controls = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a = controls[i]->geometry();
        EXPECT_TRUE(box->rect().contains(a)) << controls[i]->objectName().toStdString();
        for (qsizetype j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(a.intersects(controls[j]->geometry()))
              << controls[i]->objectName().toStdString() << " / " << controls[j]->objectName().toStdString();
      }
    }
  };
  use(false);
  CalendarWindow window;
  holds(window);
  const QRect builtIn = window.findChild<QFrame*>(QStringLiteral("Frame3"))->geometry();

  use(true);
  {
    SCOPED_TRACE("English from the start");
    CalendarWindow english;
    holds(english);
    EXPECT_EQ(english.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("year"));
  }
  {
    SCOPED_TRACE("English while it runs");
    window.ApplyLanguage();
    holds(window);
  }
  use(false);
  window.ApplyLanguage();
  holds(window);
  EXPECT_EQ(window.findChild<QFrame*>(QStringLiteral("Frame3"))->geometry(), builtIn);
}

}  // namespace
}  // namespace calendar
