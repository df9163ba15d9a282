// Pictures of the window for a look by eye: set ORVIK_SCREENSHOT_DIR (and run under a real X
// server, e.g. xvfb-run) to get PNGs of a leap-month page, a new-year page and the search panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "calendar/app/CalendarText.h"
#include "calendar/app/CalendarWindow.h"
#include "calendar/app/FltBtn.h"

namespace calendar {
namespace {

TEST(CalendarScreenshot, Pages) {
  const QString dir = qEnvironmentVariable("ORVIK_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "ORVIK_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  SetCurrentLanguage(LunarLanguage::Simplified);
  CalendarWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const auto shoot = [&](const char* file) {
    QTest::qWait(50);
    EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QLatin1String(file))));
  };
  w.SetDisplayed({2020, 5});
  shoot("leap-2020-05.png");
  w.SetDisplayed({2026, 2});
  shoot("newyear-2026-02.png");
  w.SetDisplayed({2026, 12});
  shoot("terms-2026-12.png");  // 大雪 on the 7th, 冬至 on the 22nd
  w.SetShowMarks(false);
  shoot("terms-off-2026-12.png");
  w.SetShowMarks(true);
  SetCurrentLanguage(LunarLanguage::Traditional);
  w.SetDisplayed({2023, 1});
  shoot("newyear-2023-01-traditional.png");
  SetCurrentLanguage(LunarLanguage::Simplified);
  w.SetDisplayed({2023, 3});
  auto* b6 = w.findChild<FltBtn*>(QStringLiteral("FltBtn6"));
  QTest::mousePress(b6, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseRelease(b6, Qt::LeftButton, {}, QPoint(3, 3));
  w.findChild<QLineEdit*>(QStringLiteral("SD0"))->setText(QStringLiteral("2023"));
  w.findChild<QLineEdit*>(QStringLiteral("SD1"))->setText(QStringLiteral("2"));
  w.findChild<QLineEdit*>(QStringLiteral("SD2"))->setText(QStringLiteral("1"));
  w.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
  w.SearchDate();
  shoot("search-2023-03.png");
  QTest::mouseDClick(w.findChild<QWidget*>(QStringLiteral("LYear")), Qt::LeftButton);
  shoot("year-entry.png");
  QTest::mouseDClick(w.findChild<QWidget*>(QStringLiteral("LMonth")), Qt::LeftButton);
  shoot("month-entry.png");
}

}  // namespace
}  // namespace calendar
