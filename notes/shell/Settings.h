#pragma once
// The settings file "txl.ini" in the program folder: sections and keys, read and written one
// key at a time. Names are matched without regard to case; writing one key keeps every other line.
// Language files use the same format and the same reader.

#include <QList>
#include <QString>
#include <utility>
#include <cstdint>
#include <ctime>

class QColor;

namespace notes {

struct AppState;
struct Settings;

// Longest value ReadIniKey returns, in bytes of the legacy code page (the old reader's buffer
// held 1023 bytes with the terminator).
constexpr int kIniValueMaxBytes = 1022;

// Value of key in section of the file at path, or def when the file, section or key is missing.
// Blanks around the value are dropped; at most kIniValueMaxBytes bytes of value (in the legacy
// code page) are returned, and the cut never splits a character. A file that is not valid UTF-8
// is read in the legacy code page.
QString ReadIniKey(const QString& section, const QString& key, const QString& def, const QString& path);

// The wall clock a kept file's time stamps are compared with (seconds since the epoch): a kept
// copy is trusted once both stamps are a few seconds old. Tests move it forward rather than wait;
// nullptr restores the system clock. Returns the previous one.
using IniClock = time_t (*)();
IniClock SetIniClock(IniClock clock);

// Creates the file (and its folder) or section when missing and replaces the key's value; every
// other line keeps its bytes. Line breaks in value become blanks, so a value cannot add keys.
// Returns success.
bool WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& path);
// Several keys of one section in one write. The file is left untouched when its bytes would not
// change.
bool WriteIniKeys(const QString& section, const QList<std::pair<QString, QString>>& keys, const QString& path);

// The same two operations on the bytes of a file, without touching the disk (the file functions
// above are these plus reading and an atomic write).
QString IniValueIn(const QByteArray& fileBytes, const QString& section, const QString& key,
                   const QString& def);
QByteArray IniWithKey(const QByteArray& fileBytes, const QString& section, const QString& key,
                      const QString& value);

// The longest leading decimal number of a value, after every "%" became "$" ("2%" gives 2);
// 0 when there is none.
int IniNumber(const QString& value);

// A colour text in the old literal syntax ("&HFF0000" hexadecimal, "255" decimal) as 0x00BBGGRR.
uint32_t IniColour(const QString& value);
// The "&H" text written back for a colour ("&HFF0000" for blue).
QString IniColourText(uint32_t bgr);
// 0x00BBGGRR and Qt's colour.
QColor ColourFromBgr(uint32_t bgr);
uint32_t BgrFromColour(const QColor& colour);

// The path of an existing file in folder whose name equals name without regard to case, or an
// empty text when there is none (so "txl.ini" finds "Txl.ini" on a case-sensitive file system).
QString FindFileNoCase(const QString& folder, const QString& name);

// The folder whose "txl.ini" is the settings file: the program folder, unless the environment
// names another in ORVIK_SETTINGS_DIR (tests and benchmarks give each run its own, so no run
// sees the window position or recent files an earlier one left).
QString SettingsFolder(const QString& programFolder);

// Path of the settings file: SettingsFolder(ProgramFolder) + "txl.ini", or the per-user
// configuration folder when that folder cannot be written. name is "txl.ini" or "Txl.ini": one
// file either way.
QString SettingsPath(const QString& name = QStringLiteral("txl.ini"));
// The same for a given program folder (ends in "/"). In the per-user folder a settings file
// that ships in the program folder is copied on first use, so its values carry over.
QString SettingsPathIn(const QString& programFolder, const QString& name = QStringLiteral("txl.ini"));

// The two groups of keys the dialogs write back, in the order the old program wrote them, numbers
// as plain decimal text and colours in the "&H" form they are read in. Options: DefaultAssociate,
// LanguageFile, DefaultOpenFile, PhotoQuality, Font, FontCharSet. Colours (field-layout dialog):
// GeneralText, FocusLabel, FocusText, TextBackground, BackgroundBitmap. Return success.
bool WriteOptionSettings(const Settings& settings, const QString& path);
bool WriteColourSettings(const Settings& settings, const QString& path);

// Reads every key of the settings into state.settings in the documented order, then applies the
// stored interface font (a face that is not installed is replaced in memory, not in the file).
void LoadSettings(AppState& state);

}  // namespace notes
