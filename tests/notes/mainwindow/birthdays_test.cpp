// Birthdays in the main window: the Tools-menu window lists the coming birthdays with their
// solar dates and a double-click shows the record; the start-up option; the calendar export.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTreeWidget>

#include "notes/birthdays/UpcomingWindow.h"
#include "notes/dialogs/BirthdayOptions.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/shell/Settings.h"
#include "tests/notes/mainwindow/WindowFixture.h"

namespace notes::test {
namespace {

class Birthdays : public WindowFixture {
 protected:
  // Records with a birthday in field 5 ("出生日期", the layout's date field).
  void bookWithBirthdays() {
    newBookWith({{QStringLiteral("张三"), QString()}, {QStringLiteral("李四"), QString()},
                 {QStringLiteral("王五"), QStringLiteral("老王")}, {QStringLiteral("赵六"), QString()}});
    const std::pair<const char16_t*, const char16_t*> birthdays[] = {
        {u"张三", u"农历1990年腊月三十"}, {u"李四", u"1985-2-20"}, {u"王五", u"农历正月初三"}, {u"赵六", u"1990-6-1"}};
    for (const auto& [name, birthday] : birthdays) {
      Statement st = window->database()->prepare(QStringLiteral("update [txl] set [F05]=? where [F03]=?"));
      st.bindText(1, QString::fromUtf16(birthday)).bindText(2, QString::fromUtf16(name));
      ASSERT_TRUE(st.run().ok());
    }
    window->SetBirthdayToday([] { return QDate(2026, 2, 10); });
  }
  QAction* action(int id) { return window->findChild<CommandBar*>()->action(id); }
};

TEST_F(Birthdays, UpcomingWindowListsAndShowsTheRecord) {
  bookWithBirthdays();
  window->SetUiMode(1);
  ASSERT_TRUE(action(kUpcomingBirthdaysCommand)->isVisible());
  EXPECT_EQ(action(kUpcomingBirthdaysCommand)->text(), QStringLiteral("即将到来的生日(&B)..."));
  action(kUpcomingBirthdaysCommand)->trigger();
  auto* upcoming = window->findChild<UpcomingWindow*>();
  ASSERT_NE(upcoming, nullptr);
  EXPECT_TRUE(upcoming->isVisible());
  EXPECT_FALSE(upcoming->isModal());
  QTreeWidget* list = upcoming->List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  const auto row = [&](int r) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c) texts << list->topLevelItem(r)->text(c);
    return texts;
  };
  // 腊月 2025 has 29 days: the day-30 birthday falls on its last day, the eve of the new year.
  EXPECT_EQ(row(0), (QStringList{"2026-02-16", "星期一", "6 天", "张三", "农历1990年腊月三十", "35 岁"}));
  EXPECT_EQ(row(1), (QStringList{"2026-02-19", "星期四", "9 天", "王五[老王]", "农历正月初三", ""}));
  EXPECT_EQ(row(2), (QStringList{"2026-02-20", "星期五", "10 天", "李四", "1985-2-20", "41 岁"}));

  // For a look by eye: ORVIK_SCREENSHOT_DIR=/tmp/shots (under xvfb-run with QT_QPA_PLATFORM=xcb).
  if (const QString shots = qEnvironmentVariable("ORVIK_SCREENSHOT_DIR"); !shots.isEmpty()) {
    QDir().mkpath(shots);
    window->show();
    QCoreApplication::processEvents();
    upcoming->grab().save(QDir(shots).filePath(QStringLiteral("upcoming-birthdays.png")));
  }

  // A double-click shows the record in the panel.
  emit list->itemActivated(list->topLevelItem(1), 0);
  ASSERT_NE(App().CurrentRecordId, -1);
  EXPECT_EQ(window->list()->currentIndex().data().toString(), QStringLiteral("王五[老王]"));

  // Another book has other records under the same numbers: the old list only closes.
  window->CloseDataFile(false);
  newBookWith({{QStringLiteral("甲"), QString()}, {QStringLiteral("乙"), QString()}, {QStringLiteral("丙"), QString()}});
  emit list->itemActivated(list->topLevelItem(0), 0);
  EXPECT_EQ(App().CurrentRecordId, -1);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->findChild<UpcomingWindow*>(), nullptr);
}

TEST_F(Birthdays, StartUpOptionAndDays) {
  bookWithBirthdays();
  ASSERT_TRUE(SaveBirthdaySettings({true, 5}, SettingsPath()));
  EXPECT_EQ(LoadBirthdaySettings(SettingsPath()), (BirthdaySettings{true, 5}));
  // Nothing in the next 5 days: the start-up reminder stays closed (the menu still opens it).
  EXPECT_EQ(window->showUpcomingBirthdays(true), nullptr);
  ASSERT_TRUE(SaveBirthdaySettings({true, 9}, SettingsPath()));
  window->ShowUpcomingAtStart();
  QCoreApplication::processEvents();
  auto* w = window->findChild<UpcomingWindow*>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->List()->topLevelItemCount(), 2);
  w->close();
  QCoreApplication::processEvents();
  // Off: nothing at start-up.
  ASSERT_TRUE(SaveBirthdaySettings({false, 9}, SettingsPath()));
  window->ShowUpcomingAtStart();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->findChild<UpcomingWindow*>(), nullptr);
}

TEST_F(Birthdays, ExportWritesTheCalendar) {
  bookWithBirthdays();
  const QString file = path(QStringLiteral("birthdays"));
  host.answerFile(file).answerMessage(1, 12680);
  action(kExportBirthdaysCommand)->trigger();
  EXPECT_TRUE(host.allAnswered());
  QFile ics(file + QStringLiteral(".ics"));
  ASSERT_TRUE(ics.open(QIODevice::ReadOnly));
  const QByteArray text = ics.readAll();
  EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\n"));
  EXPECT_EQ(text.count("BEGIN:VEVENT"), 2 + 2 * 30);
  EXPECT_TRUE(text.contains(QStringLiteral("SUMMARY:张三 农历腊月三十").toUtf8()));
}

TEST_F(Birthdays, ExportThatCannotWriteSaysWhy) {
  bookWithBirthdays();
  const QString file = path(QStringLiteral("no/such/folder/birthdays"));
  host.answerFile(file).answerMessage(kResultOk, 12002);
  action(kExportBirthdaysCommand)->trigger();
  EXPECT_TRUE(host.allAnswered());
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".ics")));
  // The reason below the message is the interface's, not the system's English.
  EXPECT_EQ(host.asked().back().prompt, GetText(12002) + u'\n' + GetText(12882));
}

}  // namespace
}  // namespace notes::test
