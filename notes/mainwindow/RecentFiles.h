#pragma once
// The recent-file list of the File menu, kept in section RecentFiles of the settings file:
// keys "1" (most recent) to "6"; the menu is rebuilt from keys 1 to 5.

#include <QStringList>

namespace notes {

constexpr int kRecentKeysWritten = 6;
constexpr int kRecentKeysRead = 5;

// Keys 1..5 of the settings file, the empty ones skipped, most recent first.
QStringList LoadRecentFiles();

// A named file was closed: it goes to the top as an absolute, canonical path; the same file
// further down (compared exactly, as the file system does, after making the older entries
// canonical too) goes away; at most six entries stay; the keys are written. Returns the new list.
QStringList RecordRecentFile(const QStringList& current, const QString& path);

// The absolute path of a file with symbolic links, "." and ".." resolved (relative paths count
// from the current folder); a file that does not exist keeps its cleaned absolute path.
QString CanonicalPath(const QString& path);

}  // namespace notes
