#pragma once
// The language file notes is set to use, read for the calendar's own section. Both programs ship
// in one folder: notes names the file in its settings ([Default] LanguageFile of txl.ini) and the
// calendar takes its texts from that file's [Calendar] section, falling back to its built-in table
// for every entry the file leaves out or empty.

#include <QHash>
#include <QString>
#include <QStringList>

namespace calendar {

// notes' settings file for a program folder: txl.ini there (or in the folder ORVIK_SETTINGS_DIR
// names, as notes does; in any letter case) while that folder is writable, otherwise notes' per-user copy ($XDG_CONFIG_HOME/Orvik/orvik-notes/txl.ini), or
// the shipped one while notes has not made that copy yet. Empty when there is none.
QString NotesSettingsPath(const QString& programFolder);

struct LanguageFileTexts {
  QString language;          // [System] Language, e.g. "English"; empty without a file
  QHash<int, QString> texts;  // [Calendar] entries that are not empty
};

// What the language file chosen for programFolder holds for the calendar; nothing when no file is
// chosen or the chosen one is missing.
LanguageFileTexts ReadLanguageFileTexts(const QString& programFolder);

// Makes CalText use the language file chosen for programFolder (an empty folder: none). True
// when the texts differ from the ones in use before.
bool UseLanguageFileOf(const QString& programFolder);

// What to watch for a change of the language chosen for programFolder: notes' settings, the
// language file they name, and the folders holding them (files there are replaced, not
// rewritten). Only paths that exist.
QStringList LanguageWatchPaths(const QString& programFolder);

// The texts in use, as UseLanguageFileOf left them.
const LanguageFileTexts& LanguageFile();

}  // namespace calendar
