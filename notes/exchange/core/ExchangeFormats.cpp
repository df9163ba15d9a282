#include "notes/exchange/core/ExchangeFormats.h"

#include "notes/shell/Language.h"

namespace notes {

const std::vector<ExchangeFormat>& ImportFormats() {
  static const std::vector<ExchangeFormat> formats = [] {
    const QString xbase = QStringLiteral("Xbase (*.dbf)|*.dbf");
    std::vector<ExchangeFormat> f;
    f.push_back({QStringLiteral("Microsoft Access"), QStringLiteral("Access"),
                 QStringLiteral("Microsoft Access (*.mdb)|*.mdb")});
    for (const char* name : {"Dbase III;", "Dbase IV;", "Dbase 5.0;", "FoxPro 2.0;", "FoxPro 2.5;",
                             "FoxPro 2.6;", "FoxPro 3.0;"})
      f.push_back({QLatin1String(name), QLatin1String(name), xbase});
    f.push_back({QStringLiteral("Text;"), QStringLiteral("Text;"),
                 QStringLiteral("Text Files (*.csv;*.txt;*.tsv)|*.csv;*.txt;*.tsv")});
    f.push_back({QStringLiteral("Orvik Notes 2.x"), QStringLiteral("Orvik Notes 2.x"),
                 QStringLiteral("Orvik Notes 2.x Files (*.txl)|*.txl")});
    f.push_back({QStringLiteral("vCard (*.vcf)"), kVCardFormat, QStringLiteral("vCard (*.vcf)|*.vcf")});
    return f;
  }();
  return formats;
}

std::vector<ExchangeFormat> ExportFormats() {
  const auto& all = ImportFormats();
  std::vector<ExchangeFormat> out(all.begin() + 1, all.begin() + 9);
  // Text files are written as .txt, the extension the name gets when it has none.
  out.back().filter = QStringLiteral("Text Files (*.txt)|*.txt");
  out.push_back(all.back());
  out.push_back({QStringLiteral("vCard 4.0 (*.vcf)"), kVCard4Format, QStringLiteral("vCard (*.vcf)|*.vcf")});
  return out;
}

QString FormatName(const QString& formatText) {
  if (KindOfFormat(formatText) == FormatKind::Text) return GetText(13880);
  for (const auto& list : {ImportFormats(), ExportFormats()})
    for (const ExchangeFormat& f : list)
      if (f.formatText == formatText) {
        QString name = f.listText;
        if (name.endsWith(u';')) name.chop(1);
        if (const qsizetype pattern = name.indexOf(QLatin1String(" (*.")); pattern > 0) name.truncate(pattern);
        return name;
      }
  return formatText;
}

FormatKind KindOfFormat(const QString& formatText) {
  if (formatText == QStringLiteral("Access")) return FormatKind::Access;
  if (formatText == QStringLiteral("Text;")) return FormatKind::Text;
  if (formatText == QStringLiteral("Orvik Notes 2.x")) return FormatKind::Notes2x;
  if (formatText == kVCardFormat || formatText == kVCard4Format) return FormatKind::VCard;
  if (formatText.startsWith(QStringLiteral("Dbase")) || formatText.startsWith(QStringLiteral("FoxPro")))
    return FormatKind::Xbase;
  return FormatKind::Unknown;
}

bool IsFoxProFormat(const QString& formatText) { return formatText.startsWith(QStringLiteral("FoxPro")); }

}  // namespace notes
