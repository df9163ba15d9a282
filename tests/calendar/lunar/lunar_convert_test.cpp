// Runs the built lunar-convert over the whole range, both directions.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "calendar/lunar/ChineseDate.h"
#include "calendar/lunar/SolarTerms.h"

namespace calendar {
namespace {

struct Converted {
  QStringList lines;  // standard output, one per input line
  QStringList errors;  // standard error
  int code = -1;
};

Converted RunConvert(const QByteArray& input) {
  Converted r;
  QProcess p;
  p.start(qEnvironmentVariable("ORVIK_BIN_DIR") + QStringLiteral("/lunar-convert"),
          {QStringLiteral("--simplified")});
  if (!p.waitForStarted(10000)) return r;
  p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(30000)) {
    p.kill();
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  const auto split = [](const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  };
  r.lines = split(p.readAllStandardOutput());
  r.errors = split(p.readAllStandardError());
  return r;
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
  const Converted all = RunConvert(solar);
  EXPECT_EQ(all.code, 0);
  EXPECT_TRUE(all.errors.isEmpty()) << all.errors.join(u'\n').toStdString();
  const QStringList& out = all.lines;
  ASSERT_EQ(out.size(), dates.size());
  EXPECT_EQ(out[0], QStringLiteral("1909\t11\t20\t0\t己酉年\t鸡\t冬月二十\t元旦"));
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
  const Converted lunarBack = RunConvert(lunar);
  EXPECT_EQ(lunarBack.code, 0);
  const QStringList& back = lunarBack.lines;
  ASSERT_EQ(back.size(), asked.size());
  for (int j = 0; j < asked.size(); ++j) {
    const QStringList f = out[asked[j]].split(QLatin1Char('\t'));
    ASSERT_EQ(back[j], dates[asked[j]] + '\t' + f.mid(4).join(u'\t'));
  }
}

// A line that does not convert keeps its place on standard output ("error"), says why on
// standard error, and makes the exit status 1; the good lines around it are as always.
TEST(LunarConvertTest, LinesThatDoNotConvertAreReported) {
  if (qEnvironmentVariableIsEmpty("ORVIK_BIN_DIR")) GTEST_SKIP() << "ORVIK_BIN_DIR not set";
  const std::pair<const char*, const char*> cases[] = {
      {"1909-12-31", "outside the years 1910-2070"},
      {"2071-01-01", "outside the years 1910-2070"},
      {"2023-02-29", "no such date"},
      {"not a date", "not a date (YYYY-MM-DD, or a lunar YYYYMMDD with R for a leap month)"},
      {"", "not a date (YYYY-MM-DD, or a lunar YYYYMMDD with R for a leap month)"},
      {"19090101", "lunar year outside the years 1910-2070"},
      {"20241301", "no lunar month 13"},
      {"20240100", "no lunar day 0"},
      {"20020405R", "2002 has no leap month 4"},
      {"20241230", "month 12 of 2024 has 29 days"},
  };
  QByteArray input = "2024-02-10\n";
  for (const auto& [line, why] : cases) input += QByteArray(line) + '\n';
  input += "20240101\n";
  const Converted r = RunConvert(input);
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.lines.size(), int(std::size(cases)) + 2);
  EXPECT_EQ(r.lines.front(), QStringLiteral("2024\t1\t1\t0\t甲辰年\t龙\t正月初一\t春节"));
  EXPECT_EQ(r.lines.back(), QStringLiteral("2024-02-10\t甲辰年\t龙\t正月初一\t春节"));
  ASSERT_EQ(r.errors.size(), int(std::size(cases))) << r.errors.join(u'\n').toStdString();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const auto& [line, why] = cases[i];
    EXPECT_EQ(r.lines[i + 1], QStringLiteral("error")) << line;
    EXPECT_EQ(r.errors[i], QStringLiteral("lunar-convert: line %1: \"%2\": %3")
                               .arg(i + 2)
                               .arg(QLatin1String(line), QLatin1String(why)));
  }
}

}  // namespace
}  // namespace calendar
