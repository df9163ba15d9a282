#pragma once
// The calendar's few kept choices, in Orvik/calendar.ini in the user's configuration folder
// ($XDG_CONFIG_HOME, through QStandardPaths, so tests in test mode never touch the real one).

namespace calendar {

// Solar terms and festivals in the day cells; on unless the user turned them off.
bool LoadShowMarks();
void SaveShowMarks(bool on);

}  // namespace calendar
