#include "notes/exchange/core/ExportCore.h"

#include <QSaveFile>
#include <vector>

#include "notes/exchange/core/VCardMapping.h"
#include "notes/exchange/formats/VCard.h"
#include "notes/store/Records.h"

#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"
#include "notes/store/DataFile.h"

namespace notes {

QString WithFilterExtension(const QString& name, const QString& filter) {
  const QString ext = filter.right(4);
  if (name.right(4).toUpper() == ext.toUpper()) return name;
  return name + ext;
}

ExportStats ExportRecords(Database& db, const FieldLayout& layout, const QString& whereClause,
                          const QString& formatText, const QString& path,
                          const std::function<bool(int, int)>& progress) {
  ExportStats stats;
  const FormatKind kind = KindOfFormat(formatText);
  if (kind != FormatKind::Text && kind != FormatKind::Xbase && kind != FormatKind::VCard) {
    stats.error = EngineError::Other(QStringLiteral("this format cannot be written"));
    return stats;
  }
  const QString source = QStringLiteral("Select * from txl") + whereClause;
  int total = 0;
  {
    Statement count = db.prepare(QStringLiteral("Select count(*) from (%1)").arg(source), &stats.error);
    if (stats.error) return stats;
    if (count.step() != Statement::Step::Row) {
      stats.error = count.error();
      return stats;
    }
    total = int(count.integer(0));
  }
  Statement st = db.prepare(source, &stats.error);
  if (stats.error) return stats;
  std::array<int, kPhotoField + 1> column{};
  for (int i = 1; i <= kPhotoField; ++i) column[size_t(i)] = st.columnIndex(FieldColumn(i));
  const bool dbase3 = formatText == QStringLiteral("Dbase III;");
  const bool withPhoto = kind != FormatKind::Text && !dbase3;

  if (kind == FormatKind::VCard) {
    // One card per record, written as it is read: nothing of the result is held in memory.
    const VCardVersion version = formatText == kVCard4Format ? VCardVersion::V40 : VCardVersion::V30;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
      stats.error = FileError(out);
      return stats;
    }
    Statement::Step step;
    while ((step = st.step()) == Statement::Step::Row) {
      RecordData record;
      for (int i = 1; i <= kFieldCount; ++i) record.fields[size_t(i)] = st.text(column[size_t(i)]);
      if (!st.isNull(column[kPhotoField])) record.photo = st.blob(column[kPhotoField]);
      if (out.write(WriteVCard(VCardFromRecord(record, layout, version))) < 0) break;
      ++stats.written;
      if (progress && !progress(stats.written, total)) {
        out.cancelWriting();
        stats.written = 0;
        stats.error = {kEngineCancelled, QStringLiteral("cancelled"), 0};
        return stats;
      }
    }
    if (step == Statement::Step::Error) stats.error = st.error();
    else if (!out.commit()) stats.error = FileError(out);
    if (stats.error) stats.written = 0;
    return stats;
  }

  // Rows are written as they are read: nothing of the result is held in memory, and the files
  // replace the old ones only once complete.
  CsvWriter text;
  XbaseWriter xbase;
  if (kind == FormatKind::Text) {
    QStringList header;
    for (int i = 1; i <= kFieldCount; ++i) header << layout.FieldNames[size_t(i)];
    stats.error = text.open(path, header);
  } else {
    const XbaseFlavor flavor = IsFoxProFormat(formatText) ? XbaseFlavor::Fox
                               : dbase3                   ? XbaseFlavor::Dbase3
                                                          : XbaseFlavor::Dbase;
    std::vector<XbaseField> fields;
    for (int i = 1; i < kFieldCount; ++i)
      fields.push_back({layout.FieldNames[size_t(i)], 'C', layout.FieldLengths[size_t(i)]});
    fields.push_back({layout.FieldNames[kFieldCount], 'M', 10});
    if (withPhoto) fields.push_back({QStringLiteral("Photo"), flavor == XbaseFlavor::Fox ? 'G' : 'B', 10});
    stats.error = xbase.open(path, flavor, fields);
  }
  auto abandon = [&](EngineError e) {
    text.cancel();
    xbase.cancel();
    stats.written = 0;
    stats.error = e;
    return stats;
  };
  if (stats.error) return abandon(stats.error);
  Statement::Step step;
  while ((step = st.step()) == Statement::Step::Row) {
    if (kind == FormatKind::Xbase) {
      XbaseRow row;
      row.reserve(kPhotoField);
      for (int i = 1; i <= kFieldCount; ++i) row.push_back(st.text(column[size_t(i)]));
      if (withPhoto)
        row.push_back(st.isNull(column[kPhotoField]) ? QVariant() : QVariant(st.blob(column[kPhotoField])));
      if (EngineError e = xbase.add(row)) return abandon(e);
    } else {
      QStringList row;
      for (int i = 1; i <= kFieldCount; ++i) row << st.text(column[size_t(i)]);
      if (EngineError e = text.add(row)) return abandon(e);
    }
    ++stats.written;
    if (progress && !progress(stats.written, total)) return abandon({kEngineCancelled, QStringLiteral("cancelled"), 0});
  }
  if (step == Statement::Step::Error) return abandon(st.error());
  stats.error = kind == FormatKind::Text ? text.commit() : xbase.commit();
  stats.unencodable = xbase.unencodable();
  if (stats.error) stats.written = 0;
  return stats;
}

}  // namespace notes
