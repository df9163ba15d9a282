#include "notes/shell/FindSettings.h"

#include "notes/shell/Settings.h"

namespace notes {
namespace {
const QString kSection = QStringLiteral("Find");
}

FindSettings ReadFindSettings(const QString& path) {
  FindSettings s;
  s.AsYouType = IniNumber(ReadIniKey(kSection, QStringLiteral("AsYouType"), QStringLiteral("1"), path)) != 0;
  const int order = IniNumber(ReadIniKey(kSection, QStringLiteral("ListOrder"), QStringLiteral("0"), path));
  s.ListOrder = order >= 0 && order <= 2 ? order : 0;  // any other value means as entered
  return s;
}

bool WriteFindSettings(const FindSettings& s, const QString& path) {
  bool ok = WriteIniKey(kSection, QStringLiteral("AsYouType"), QString::number(s.AsYouType ? 1 : 0), path);
  ok &= WriteIniKey(kSection, QStringLiteral("ListOrder"), QString::number(s.ListOrder), path);
  return ok;
}

}  // namespace notes
