#include "notes/exchange/ExchangeFormats.h"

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
    f.push_back(
        {QStringLiteral("Text;"), QStringLiteral("Text;"), QStringLiteral("Text Files (*.txt)|*.txt")});
    f.push_back({QStringLiteral("Orvik Notes 2.x"), QStringLiteral("Orvik Notes 2.x"),
                 QStringLiteral("Orvik Notes 2.x Files (*.txl)|*.txl")});
    return f;
  }();
  return formats;
}

std::vector<ExchangeFormat> ExportFormats() {
  const auto& all = ImportFormats();
  return std::vector<ExchangeFormat>(all.begin() + 1, all.end() - 1);
}

FormatKind KindOfFormat(const QString& formatText) {
  if (formatText == QStringLiteral("Access")) return FormatKind::Access;
  if (formatText == QStringLiteral("Text;")) return FormatKind::Text;
  if (formatText == QStringLiteral("Orvik Notes 2.x")) return FormatKind::Notes2x;
  if (formatText.startsWith(QStringLiteral("Dbase")) || formatText.startsWith(QStringLiteral("FoxPro")))
    return FormatKind::Xbase;
  return FormatKind::Unknown;
}

bool IsFoxProFormat(const QString& formatText) { return formatText.startsWith(QStringLiteral("FoxPro")); }

}  // namespace notes
