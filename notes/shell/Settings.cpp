#include "notes/shell/Settings.h"

// Placeholder until the settings file lands: every key reads as its default.

#include "notes/shell/AppState.h"

namespace notes {

QString ReadIniKey(const QString&, const QString&, const QString& def, const QString&) { return def; }
bool WriteIniKey(const QString&, const QString&, const QString&, const QString&) { return false; }
int IniNumber(const QString& value) { return value.toInt(); }
uint32_t IniColour(const QString&) { return 0; }
QString SettingsPath(const QString& name) { return App().ProgramFolder + name; }
void LoadSettings(AppState&) {}

}  // namespace notes
