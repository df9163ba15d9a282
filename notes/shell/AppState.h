#pragma once
// Application state of notes: held once from start to exit and reachable from every window.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace notes {

constexpr int kFieldCount = 22;  // text fields F01..F22
constexpr int kPhotoField = 23;  // the picture field F23

// The settings read at start-up (see Settings.h for the file and its keys).
struct Settings {
  QString LanguageFile;
  int PhotoQuality = 0;
  int DefaultAssociate = 0;
  QString DefaultOpenFile;
  QString GeneralText = QStringLiteral("&H000000");
  QString FocusLabel = QStringLiteral("&HFF0000");
  QString FocusText = QStringLiteral("&H0000FF");
  QString TextBackground = QStringLiteral("&HFFFFFF");
  QString BackgroundBitmap;
  QString Font;
  int FontCharSet = 0;
};

// The field layout of the open file (or the built-in default). Index 0 is unused so that
// entry i belongs to field i.
struct FieldLayout {
  std::array<QString, kPhotoField + 1> FieldNames;
  std::array<int, kPhotoField + 1> FieldLengths{};
  std::array<QString, kPhotoField + 1> FieldDefaults;
  std::array<QChar, kPhotoField + 1> FieldTypes{};
  int UrlField = 21;
  int EmailField = 20;
};

struct AppState {
  QString ProgramFolder;  // always ends in the directory separator "/"
  Settings settings;
  FieldLayout layout;
  QString DataFileName;
  QString WorkingCopy;
  int32_t CurrentRecordId = -1;
  int32_t EditState = 0;
  bool FileDirty = false;
};

// The one instance.
AppState& App();

// Program version: the caption and the About box read it from here.
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

// "Orvik Notes Ver 3.0"
QString TitleText();

}  // namespace notes
