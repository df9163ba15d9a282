#pragma once
// Starting the companion calendar program (command 503). The calendar shows itself when it is
// already running, so notes only starts it, hidden, and does not wait.

#include <QString>

namespace notes {

// The calendar's file name on this platform: "Calendar.exe" on Windows, "calendar" elsewhere.
QString CalendarExecutableName();

enum class CalendarLaunch { Started, Missing };

// Starts CalendarExecutableName() from programFolder with the calendar's hidden switch, detached.
// Missing when there is no such executable file there or it cannot be started; the caller then
// shows message 12033 with the executable name.
CalendarLaunch LaunchCalendar(const QString& programFolder);

// The switch that stands for the hidden show command.
inline constexpr const char* kCalendarHiddenSwitch = "--hidden";

}  // namespace notes
