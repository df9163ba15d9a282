#include "notes/shell/CalendarLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace notes {

QString CalendarExecutableName() {
#ifdef Q_OS_WIN
  return QStringLiteral("Calendar.exe");
#else
  return QStringLiteral("calendar");
#endif
}

CalendarLaunch LaunchCalendar(const QString& programFolder) {
  const QFileInfo exe(QDir(programFolder).filePath(CalendarExecutableName()));
  if (!exe.isFile() || !exe.isExecutable()) return CalendarLaunch::Missing;
  // The path is our own folder plus a fixed name and goes to the program directly, no shell.
  const bool ok = QProcess::startDetached(exe.absoluteFilePath(),
                                          {QString::fromLatin1(kCalendarHiddenSwitch)}, exe.absolutePath());
  return ok ? CalendarLaunch::Started : CalendarLaunch::Missing;
}

}  // namespace notes
