#pragma once
// How the record list is found and ordered: whether fast find narrows the list while the user
// types (or only on Enter), and the list's order. Section "Find" of the settings file.

#include <QString>

namespace notes {

struct FindSettings {
  bool AsYouType = true;
  int ListOrder = 0;  // 0 as entered, 1 pinyin, 2 strokes
};

FindSettings ReadFindSettings(const QString& path);
bool WriteFindSettings(const FindSettings& settings, const QString& path);

}  // namespace notes
