#include "calendar/app/CalendarMain.h"

#include <QApplication>
#include <QFont>

#include "calendar/app/CalendarApp.h"
#include "calendar/app/CalendarLanguage.h"
#include "calendar/app/QuitSignals.h"
#include "calendar/app/SingleInstance.h"

namespace calendar {

int RunCalendar(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("calendar"));
  QApplication::setQuitOnLastWindowClosed(false);
  // The language notes is set to, from the language file named in its settings.
  UseLanguageFileOf(QApplication::applicationDirPath());

  bool hidden = false;
  for (const QString& arg : QApplication::arguments().mid(1))
    if (arg == QLatin1String(kHiddenSwitch)) hidden = true;

  const QString name = DefaultServerName();
  StartupLock lock(name);
  // A running calendar shows itself; this start ends whether or not it answered.
  if (SendCommand(name, QString::fromLatin1(kShowCommand)) != SendResult::NoServer) return 0;

  // The desktop's default font at 9 points for the window and every control.
  QFont font = QApplication::font();
  font.setPointSize(9);
  QApplication::setFont(font);

  CalendarApp calendarApp({hidden, std::nullopt, name});
  calendarApp.FollowLanguageOf(QApplication::applicationDirPath());
  // A logout, kill or Ctrl+C ends the calendar the way its Exit does.
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::QuitRequested, &app, [&calendarApp] {
    calendarApp.Shutdown();
    QApplication::quit();
  });
  calendarApp.Start();
  lock.Release();
  QObject::connect(&calendarApp, &CalendarApp::Finished, &app, &QApplication::quit);
  // The session manager's end of session arrives as a quit of the application.
  QObject::connect(&app, &QApplication::aboutToQuit, &calendarApp, &CalendarApp::Shutdown);
  return app.exec();
}

}  // namespace calendar
