// The engine's year table against an independent list of every lunar year 1910-2070: new-year
// day, leap month and each month's length. A single wrong character in the table moves 30 to 90
// days; this catches it where the table's own consistency does not.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "calendar/lunar/ChineseDate.h"

namespace calendar {
namespace {

SolarDate DayOfYearToDate(int year, int dayOfYear) {
  SolarDate d{year, 1, dayOfYear};
  while (d.day > SolarMonthLength(d.year, d.month)) d.day -= SolarMonthLength(d.year, d.month++);
  return d;
}

TEST(YearTableTest, MatchesIndependentList) {
  QFile file(QStringLiteral(ORVIK_TEST_FIXTURES "/lunar/new-years.tsv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  int expectedYear = kFirstYear;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList f = line.split(u'\t');
    ASSERT_EQ(f.size(), 4) << line.toStdString();
    const int year = f[0].toInt();
    ASSERT_EQ(year, expectedYear++);
    const QStringList date = f[1].split(u'-');
    ASSERT_EQ(date.size(), 3);
    const SolarDate newYear{date[0].toInt(), date[1].toInt(), date[2].toInt()};
    const int leapMonth = f[2].toInt();
    QList<int> lengths;
    for (const QString& n : f[3].split(u',')) lengths << n.toInt();
    ASSERT_EQ(lengths.size(), leapMonth ? 13 : 12) << year;

    LunarYearInfo info;
    ASSERT_TRUE(LoadLunarYear(year, info));
    EXPECT_EQ(DayOfYearToDate(year, info.newYearOffset + 1), newYear) << "new year of " << year;
    EXPECT_EQ(info.leapMonth, leapMonth ? leapMonth : 13) << "leap month of " << year;
    QList<int> table;
    for (int m = 1; m <= 12; ++m) {
      table << info.monthLengths[m - 1];
      if (m == info.leapMonth) table << info.leapMonthLength;
    }
    EXPECT_EQ(table, lengths) << "month lengths of " << year;

    // And through the engine's own conversion: 正月初一 lands on the listed day.
    ChineseDate cd;
    cd.SetSolDate(newYear);
    ASSERT_TRUE(cd.Sol2Lun());
    EXPECT_EQ(cd.LunarYear(), year);
    EXPECT_EQ(cd.LunarMonth(), 1);
    EXPECT_EQ(cd.LunarDay(), 1);
  }
  EXPECT_EQ(expectedYear, kLastYear + 1);
}

}  // namespace
}  // namespace calendar
