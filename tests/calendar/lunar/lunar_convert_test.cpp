// Runs the built lunar-convert over the whole range, both directions.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "calendar/lunar/ChineseDate.h"
#include "calendar/lunar/SolarTerms.h"

namespace calendar {
namespace {

QStringList RunConvert(const QByteArray& input) {
  QProcess p;
  p.start(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/lunar-convert"),
          {QStringLiteral("--simplified")});
  if (!p.waitForStarted(10000)) return {};
  p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(30000)) {
    p.kill();
    return {};
  }
  EXPECT_EQ(p.exitCode(), 0);
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

bool CalTerm(const QString& name) {
  for (int i = 0; i < kSolarTermCount; ++i)
    if (name.toStdString() == SolarTermName(i, LunarLanguage::Simplified)) return true;
  return false;
}

TEST(LunarConvertTest, WholeRangeBothWays) {
  if (qEnvironmentVariableIsEmpty("ORVIK_BIN_DIR")) GTEST_SKIP() << "ORVIK_BIN_DIR not set";
  QByteArray solar;
  QStringList dates;
  for (int y = kFirstYear; y <= kLastYear; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= SolarMonthLength(y, m); ++d) {
        const QString s = QString::asprintf("%04d-%02d-%02d", y, m, d);
        dates << s;
        solar += s.toLatin1() + "\r\n";  // CR LF lines are accepted too
      }
  solar += "1909-12-31\n2023-02-29\nnot a date\n";
  const QStringList out = RunConvert(solar);
  ASSERT_EQ(out.size(), dates.size() + 3);
  EXPECT_EQ(out[0], QStringLiteral("1909\t11\t20\t0\t己酉年\t鸡\t冬月二十\t元旦"));
  EXPECT_EQ(out.mid(dates.size()), (QStringList{"error", "error", "error"}));
  // The day's festivals and solar term follow the other texts.
  const auto line = [&](const char* date) { return out[dates.indexOf(QLatin1String(date))]; };
  EXPECT_EQ(line("2024-02-10"), QStringLiteral("2024\t1\t1\t0\t甲辰年\t龙\t正月初一\t春节"));
  EXPECT_EQ(line("2026-12-22"), QStringLiteral("2026\t11\t14\t0\t丙午年\t马\t冬月十四\t冬至"));
  EXPECT_EQ(line("2024-02-11"), QStringLiteral("2024\t1\t2\t0\t甲辰年\t龙\t正月初二"));
  int terms = 0;
  for (const QString& l : out.mid(0, dates.size()))
    for (const QString& f : l.split(u'\t').mid(7)) terms += f.size() == 2 && CalTerm(f) ? 1 : 0;
  EXPECT_EQ(terms, 161 * 24);

  // Feed every lunar date back in and expect the Gregorian dates again.
  QByteArray lunar;
  QList<int> asked;
  for (int i = 0; i < dates.size(); ++i) {
    const QStringList f = out[i].split(QLatin1Char('\t'));
    ASSERT_GE(f.size(), 7) << out[i].toStdString();
    if (f[0].toInt() < kFirstYear) continue;
    lunar += QString::asprintf("%04d%02d%02d%s\n", f[0].toInt(), f[1].toInt(), f[2].toInt(),
                               f[3] == QLatin1String("1") ? "R" : "")
                 .toLatin1();
    asked << i;
  }
  lunar += "20020405R\n20241230\n";  // no leap fourth month in 2002; 腊月 2024 has 29 days
  const QStringList back = RunConvert(lunar);
  ASSERT_EQ(back.size(), asked.size() + 2);
  for (int j = 0; j < asked.size(); ++j) {
    const QStringList f = out[asked[j]].split(QLatin1Char('\t'));
    ASSERT_EQ(back[j], dates[asked[j]] + '\t' + f.mid(4).join(u'\t'));
  }
  EXPECT_EQ(back.mid(asked.size()), (QStringList{"error", "error"}));
}

}  // namespace
}  // namespace calendar
