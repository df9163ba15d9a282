#pragma once
// The settings file "txl.ini" in the program folder: sections and keys, read and written one
// key at a time. Names are matched without regard to case; writing one key keeps every other line.

#include <QString>
#include <cstdint>

namespace notes {

struct AppState;

// Value of key in section of the file at path, or def when the file, section or key is missing.
// At most 1022 bytes of value (in the legacy code page) are returned; a cut never splits a
// character.
QString ReadIniKey(const QString& section, const QString& key, const QString& def, const QString& path);

// Creates the file or section when missing and replaces the key's value. Returns success.
bool WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& path);

// The longest leading decimal number of a value ("2%" gives 2); 0 when there is none.
int IniNumber(const QString& value);

// A colour text in the old literal syntax ("&HFF0000" hexadecimal, "255" decimal) as 0x00BBGGRR.
uint32_t IniColour(const QString& value);

// Path of the settings file: ProgramFolder + "txl.ini", or the per-user configuration folder
// when the program folder cannot be written. name is "txl.ini" or "Txl.ini": one file either way.
QString SettingsPath(const QString& name = QStringLiteral("txl.ini"));

// Reads every key of the settings into state.settings in the documented order, then applies the
// stored interface font.
void LoadSettings(AppState& state);

}  // namespace notes
