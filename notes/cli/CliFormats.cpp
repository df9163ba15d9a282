#include "notes/cli/CliFormats.h"

#include <QFileInfo>
#include <utility>
#include <vector>

#include "notes/exchange/core/ExchangeFormats.h"

namespace notes::cli {

namespace {
using Names = std::vector<std::pair<const char*, const char*>>;

const Names& CommonNames() {
  static const Names n = {
      {"dbase3", "Dbase III;"}, {"dbase4", "Dbase IV;"},   {"dbase5", "Dbase 5.0;"},
      {"foxpro20", "FoxPro 2.0;"}, {"foxpro25", "FoxPro 2.5;"}, {"foxpro26", "FoxPro 2.6;"},
      {"foxpro30", "FoxPro 3.0;"}, {"dbf", "Dbase III;"},  {"text", "Text;"},
      {"csv", "Text;"},          {"tsv", "Text;"},         {"txt", "Text;"},
      {"vcard", "vCard"},        {"vcf", "vCard"}};
  return n;
}

QString Lookup(const QString& name, bool import) {
  const QString n = name.toLower();
  if (import && (n == QLatin1String("access") || n == QLatin1String("mdb") || n == QLatin1String("accdb")))
    return QStringLiteral("Access");
  if (import && (n == QLatin1String("2x") || n == QLatin1String("txl"))) return QStringLiteral("Orvik Notes 2.x");
  // The export's names of the versions: the import reads every version as one format.
  if (n == QLatin1String("vcard4") || n == QLatin1String("vcard40")) return import ? kVCardFormat : kVCard4Format;
  if (n == QLatin1String("vcard3")) return kVCardFormat;
  for (const auto& [key, text] : CommonNames())
    if (n == QLatin1String(key)) return QString::fromUtf8(text);
  // The format texts themselves ("Dbase IV;") are accepted as well.
  for (const ExchangeFormat& f : import ? ImportFormats() : ExportFormats())
    if (f.formatText.compare(name, Qt::CaseInsensitive) == 0) return f.formatText;
  return {};
}
}  // namespace

QString ImportFormatText(const QString& name, const QString& path) {
  if (!name.isEmpty()) return Lookup(name, true);
  return Lookup(QFileInfo(path).suffix(), true);
}

QString ExportFormatText(const QString& name, const QString& path) {
  if (!name.isEmpty()) return Lookup(name, false);
  return Lookup(QFileInfo(path).suffix(), false);
}

QString ImportFormatNames() {
  return QStringLiteral("vcard, csv (also text, tsv, txt), dbase3, dbase4, dbase5, foxpro20, foxpro25, "
                        "foxpro26, foxpro30, access, 2x");
}

QString ExportFormatNames() {
  return QStringLiteral("vcard (3.0), vcard4, csv (also text), dbase3, dbase4, dbase5, foxpro20, foxpro25, "
                        "foxpro26, foxpro30");
}

}  // namespace notes::cli
