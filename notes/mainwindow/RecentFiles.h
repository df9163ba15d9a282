#pragma once
// The recent-file list of the File menu, kept in section RecentFiles of the settings file:
// keys "1" (most recent) to "6"; the menu is rebuilt from keys 1 to 5.

#include <QStringList>

namespace notes {

constexpr int kRecentKeysWritten = 6;
constexpr int kRecentKeysRead = 5;

// Keys 1..5 of the settings file, the empty ones skipped, most recent first.
QStringList LoadRecentFiles();

// A named file was closed: it goes to the top, a copy of it further down (compared without
// regard to case) goes away, at most six entries stay; the keys are written. Returns the new list.
QStringList RecordRecentFile(const QStringList& current, const QString& path);

}  // namespace notes
