// The birthday calendar, read back by an independent reader (python3-icalendar, run with
// Debian's own python3) as a calendar program would import it.
#include "notes/birthdays/core/IcsExport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

namespace notes {
namespace {

const char kReader[] = R"(
import sys, datetime, icalendar
from dateutil import rrule
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for ev in cal.walk('VEVENT'):
    rule = ev.get('RRULE')
    start = ev.decoded('DTSTART')
    text = ';'.join(sorted(rule.to_ical().decode().split(';'))) if rule else ''
    # Where a calendar program puts the yearly event in 2027.
    nxt = ''
    if rule:
        first = datetime.datetime.combine(start, datetime.time())
        nxt = rrule.rrulestr(rule.to_ical().decode(), dtstart=first).after(datetime.datetime(2027, 1, 1), inc=True).date().isoformat()
    print('%s|%s|%s|%s|%s' % (ev.get('SUMMARY'), start.isoformat(), ev.decoded('DTEND').isoformat(), text, nxt))
)";

QStringList ReadWithIcalendar(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
  if (!p.waitForFinished(60000)) return {QStringLiteral("timeout")};
  const QString err = QString::fromUtf8(p.readAllStandardError());
  if (p.exitCode() != 0) return {QStringLiteral("error: ") + err};
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

bool HaveIcalendar() {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import icalendar")});
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(IcsTest, ImportsWithTheRightDates) {
  if (!HaveIcalendar()) GTEST_SKIP() << "python3-icalendar is not installed (scripts/install-deps)";
  const std::vector<BirthdayEntry> entries = {
      {1, QStringLiteral("张三"), QStringLiteral("农历1990年八月十五")},
      {2, QStringLiteral("李四, \"小李\"; 同事"), QStringLiteral("1985-3-20")},
      {3, QStringLiteral("王五"), QStringLiteral("1992-2-29")},
      {4, QStringLiteral("赵六"), QStringLiteral("农历腊月三十")},
      {5, QStringLiteral("钱七"), QStringLiteral("5-4")},
      {6, QStringLiteral("孙八"), QStringLiteral("不知道")},
  };
  IcsOptions options;
  options.today = QDate(2026, 2, 10);
  options.stamp = QDateTime(QDate(2026, 2, 10), QTime(8, 0), Qt::UTC);
  options.solarTitle = QStringLiteral("%1 生日");
  const IcsResult r = BirthdayCalendar(entries, options);
  EXPECT_EQ(r.birthdays, 5);
  EXPECT_EQ(r.events, 3 + 2 * kLunarExportYears);
  // Every line ends in CRLF and none is longer than 75 octets.
  for (const QByteArray& line : r.text.split('\n')) {
    if (line.isEmpty()) continue;
    EXPECT_TRUE(line.endsWith('\r'));
    EXPECT_LE(line.size() - 1, 75);
  }

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("birthdays.ics"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(r.text);
  f.close();
  const QStringList events = ReadWithIcalendar(path);
  ASSERT_EQ(events.size(), r.events) << events.join(u'\n').toStdString();

  QStringList mid, zhao;
  for (const QString& e : events) {
    if (e.startsWith(QStringLiteral("张三 农历八月十五|"))) mid << e.section(u'|', 1, 1);
    if (e.startsWith(QStringLiteral("赵六 农历腊月三十|"))) zhao << e.section(u'|', 1, 1);
  }
  ASSERT_EQ(mid.size(), kLunarExportYears);
  EXPECT_EQ(mid.front(), QStringLiteral("2026-09-25"));  // 中秋 2026
  EXPECT_EQ(mid[1], QStringLiteral("2027-09-15"));
  EXPECT_EQ(mid.back(), QStringLiteral("2055-10-05"));
  ASSERT_EQ(zhao.size(), kLunarExportYears);
  EXPECT_EQ(zhao[0], QStringLiteral("2026-02-16"));  // 腊月 2025 has 29 days: its last day
  EXPECT_EQ(zhao[1], QStringLiteral("2027-02-05"));  // 腊月 2026 has 30
  EXPECT_TRUE(events.contains(QStringLiteral("李四, \"小李\"; 同事 生日|1985-03-20|1985-03-21|FREQ=YEARLY|2027-03-20")))
      << events.filter(QStringLiteral("李四")).join(u'\n').toStdString();
  EXPECT_TRUE(events.contains(QStringLiteral("王五 生日|1992-02-29|1992-03-01|BYMONTH=2;BYMONTHDAY=-1;FREQ=YEARLY|2027-02-28")))
      << events.filter(QStringLiteral("王五")).join(u'\n').toStdString();
  EXPECT_TRUE(events.contains(QStringLiteral("钱七 生日|2026-05-04|2026-05-05|FREQ=YEARLY|2027-05-04")));
}

TEST(IcsTest, FoldingAndEscaping) {
  EXPECT_EQ(IcsEscape(QStringLiteral("a,b;c\\d\ne")), QStringLiteral("a\\,b\\;c\\\\d\\ne"));
  const QByteArray folded = IcsFold(QStringLiteral("SUMMARY:") + QString(40, u'农'));
  const QList<QByteArray> lines = folded.split('\n');
  ASSERT_GE(lines.size(), 3);
  for (const QByteArray& l : lines) {
    if (l.isEmpty()) continue;
    EXPECT_LE(l.size() - 1, 75);
    EXPECT_TRUE(QString::fromUtf8(l).toUtf8() == l) << "a character split across lines";
  }
}

}  // namespace
}  // namespace notes
