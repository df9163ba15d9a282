#pragma once
// The formats the import and export commands offer, in the order of the format list.

#include <QString>
#include <vector>

namespace notes {

struct ExchangeFormat {
  QString listText;    // what the list shows
  QString formatText;  // what the format dialog hands on ("Access" for the first)
  QString filter;      // the file dialog's filter
};

enum class FormatKind { Access, Xbase, Text, Notes2x, VCard, Unknown };

// The import formats: Access, seven xBase dialects, text, 2.x, then vCard.
const std::vector<ExchangeFormat>& ImportFormats();
// The export formats: those of the import list that can be written (the xBase dialects and
// text; nothing on this platform writes Access files, and 2.x is import-only), then vCard 3.0
// and vCard 4.0.
std::vector<ExchangeFormat> ExportFormats();

// Format texts of the vCard entries.
inline const QString kVCardFormat = QStringLiteral("vCard");
inline const QString kVCard4Format = QStringLiteral("vCard 4.0");

// The name a format is told by in messages and reports (notes-cli): the format list's text
// without the engine's connect-string ";" and the file pattern ("Dbase IV", "vCard 4.0"), text
// files named in the interface language.
QString FormatName(const QString& formatText);

FormatKind KindOfFormat(const QString& formatText);
// True for the FoxPro dialects (memo file .fpt); the dBASE ones write .dbt.
bool IsFoxProFormat(const QString& formatText);

}  // namespace notes
