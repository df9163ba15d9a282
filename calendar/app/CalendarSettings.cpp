#include "calendar/app/CalendarSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace calendar {
namespace {

constexpr const char* kShowMarksKey = "Page/ShowTermsAndFestivals";

QString settingsPath() {
  // One place whatever the program's name (the tests run under their own).
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orvik");
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("calendar.ini"));
}

}  // namespace

bool LoadShowMarks() {
  const QSettings settings(settingsPath(), QSettings::IniFormat);
  return settings.value(QLatin1String(kShowMarksKey), true).toBool();
}

void SaveShowMarks(bool on) {
  QSettings settings(settingsPath(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kShowMarksKey), on);
  settings.sync();
}

}  // namespace calendar
