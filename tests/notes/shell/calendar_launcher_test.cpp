#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "notes/shell/CalendarLauncher.h"

namespace notes {
namespace {

TEST(CalendarLauncherTest, MissingOrStartedHidden) {
  EXPECT_EQ(CalendarExecutableName(), QStringLiteral("calendar"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(LaunchCalendar(dir.path()), CalendarLaunch::Missing);

  // A file of that name that cannot run counts as missing too.
  const QString exe = dir.filePath(CalendarExecutableName());
  QFile f(exe);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt.part\"\n"
      "mv \"$(dirname \"$0\")/args.txt.part\" \"$(dirname \"$0\")/args.txt\"\n");
  f.close();
  EXPECT_EQ(LaunchCalendar(dir.path()), CalendarLaunch::Missing);

  // A stand-in calendar records the arguments it was started with.
  ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_EQ(LaunchCalendar(dir.path() + QLatin1Char('/')), CalendarLaunch::Started);
  const QString args = dir.filePath(QStringLiteral("args.txt"));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(args), 10000);
  QFile a(args);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll().trimmed(), QByteArray("--hidden"));
}

}  // namespace
}  // namespace notes
