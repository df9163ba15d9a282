#pragma once

namespace calendar {
// The calendar program: one instance per user; "--hidden" starts it in the tray only.
int RunCalendar(int argc, char** argv);
}  // namespace calendar
