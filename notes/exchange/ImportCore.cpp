#include "notes/exchange/ImportCore.h"

#include <QDir>
#include <QFileInfo>

#include "notes/exchange/formats/AccessFile.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/XbaseFile.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/Records.h"

namespace notes {

QString CompanionPhotoPath(const QString& txlPath) {
  const QFileInfo info(txlPath);
  const QString base = info.fileName().contains(u'.') ? info.completeBaseName() : info.fileName();
  return info.dir().filePath(base + QStringLiteral(".pho"));
}

EngineError ImportSource::open(FormatKind kind, const QString& file) {
  kind_ = kind;
  file_ = file;
  tables_.clear();
  photos_.clear();
  table_ = {};
  switch (kind) {
    case FormatKind::Access:
      return ListAccessTables(file, tables_);
    case FormatKind::Notes2x: {
      tables_ << k2xContacts;
      const QString pho = CompanionPhotoPath(file);
      if (!QFileInfo::exists(pho)) return {};
      SourceTable photos;
      if (EngineError e = ReadAccessTable(pho, k2xPhotos, photos)) return e;
      const int id = photos.columnIndex(k2xPhotoId), bytes = photos.columnIndex(k2xPhoto);
      if (id < 0 || bytes < 0)
        return {kEngineNoTable, QStringLiteral("the photo table lacks its columns"), 0};
      for (const auto& row : photos.rows)
        if (row[size_t(bytes)].typeId() == QMetaType::QByteArray)
          photos_.insert(ValueText(row[size_t(id)]), row[size_t(bytes)].toByteArray());
      return {};
    }
    case FormatKind::Xbase:
    case FormatKind::Text: {
      // The file is the one table, named without its extension (the whole name without ".").
      const QFileInfo info(file);
      tables_ << (info.fileName().contains(u'.') ? info.completeBaseName() : info.fileName());
      return {};
    }
    case FormatKind::Unknown:
      break;
  }
  return {kEngineUnknownFormat, QStringLiteral("unknown format"), 0};
}

EngineError ImportSource::load(const QString& table) {
  table_ = {};
  EngineError e;
  switch (kind_) {
    case FormatKind::Access:
    case FormatKind::Notes2x:
      e = ReadAccessTable(file_, table, table_);
      break;
    case FormatKind::Xbase:
      e = ReadXbaseFile(file_, table_);
      break;
    case FormatKind::Text:
      e = ReadTextFile(file_, table_);
      break;
    case FormatKind::Unknown:
      e = {kEngineUnknownFormat, QStringLiteral("unknown format"), 0};
  }
  if (e) table_ = {};
  return e;
}

std::optional<MappingProblem> CheckMapping(const SourceTable& table, const FieldMapping& mapping,
                                           const FieldLayout& layout) {
  if (mapping[3].isEmpty()) return MappingProblem{12011, layout.FieldNames[3], 0, {}, 64};
  auto kindOf = [&](const QString& column) {
    const int c = table.columnIndex(column);
    return c < 0 ? ColumnKind::Text : table.columns[size_t(c)].kind;
  };
  for (int i = 1; i <= kFieldCount; ++i) {
    if (mapping[size_t(i)].isEmpty()) continue;
    const ColumnKind k = kindOf(mapping[size_t(i)]);
    if (k == ColumnKind::Binary || k == ColumnKind::Guid || k == ColumnKind::LongBinary)
      return MappingProblem{12012, mapping[size_t(i)], 12013, layout.FieldNames[size_t(i)], 16};
  }
  const QString& photo = mapping[kPhotoField];
  if (!photo.isEmpty() && kindOf(photo) != ColumnKind::LongBinary)
    return MappingProblem{12012, photo, 12014, {}, 16};
  return std::nullopt;
}

ImportStats ImportRows(Database& db, const FieldLayout& layout, const SourceTable& table,
                       const FieldMapping& mapping, const DuplicateQuestion& ask,
                       const QHash<QString, QByteArray>* photos) {
  ImportStats stats;
  std::array<int, kPhotoField + 1> column;
  for (int i = 1; i <= kPhotoField; ++i)
    column[size_t(i)] = mapping[size_t(i)].isEmpty() ? -1 : table.columnIndex(mapping[size_t(i)]);
  const int numberColumn = photos ? table.columnIndex(k2xNumber) : -1;

  // The book's list texts, folded, to their records: the test every saved record passes.
  std::vector<ListItem> items;
  if ((stats.error = ListRecords(db, QStringLiteral("txl"), items))) return stats;
  QHash<QString, int> existing;
  existing.reserve(qsizetype(items.size() + table.rows.size()));
  for (const ListItem& item : items) existing.insert(item.text.toCaseFolded(), item.id);

  Transaction transaction(db);
  if ((stats.error = transaction.error())) return stats;
  RecordWriter writer(db, layout);
  RecordReader reader(db);
  int choice = 0;
  for (const auto& row : table.rows) {
    RecordData record;
    for (int i = 1; i <= kFieldCount; ++i) {
      const int c = column[size_t(i)];
      if (c >= 0)
        record.fields[size_t(i)] = TrimAndCut(ValueText(row[size_t(c)]), layout.FieldLengths[size_t(i)]);
    }
    if (record.fields[3].isEmpty()) record.fields[3] = QStringLiteral("***");
    const QString listText = ListText(record.fields[3], record.fields[1]);
    const QString key = listText.toCaseFolded();

    bool havePhoto = false;
    if (const int c = column[kPhotoField]; c >= 0 && row[size_t(c)].typeId() == QMetaType::QByteArray) {
      record.photo = row[size_t(c)].toByteArray();
      havePhoto = !record.photo.isEmpty();
    } else if (numberColumn >= 0) {
      const auto it = photos->constFind(ValueText(row[size_t(numberColumn)]));
      if (it != photos->constEnd()) {
        record.photo = *it;
        havePhoto = !record.photo.isEmpty();
      }
    }

    if (const auto found = existing.constFind(key); found != existing.constEnd()) {
      if (choice < 10) choice = ask ? ask(listText) : 1;
      // A closed question changes nothing: the row is skipped and the next duplicate asks again.
      const bool skip = choice % 10 == 1 || choice == 0;
      if (skip) {
        ++stats.skipped;
        continue;
      }
      record.id = *found;
      if (!havePhoto) {
        // The old row edit left the photo alone unless the source brought one.
        RecordData old;
        if ((stats.error = reader.read(record.id, old))) break;
        record.photo = old.photo;
      }
    }
    if ((stats.error = writer.write(record))) break;
    existing.insert(key, record.id);
    ++stats.written;
  }
  // Records written before a failure stay in the book.
  if (EngineError e = transaction.commit(); e && stats.error.ok()) {
    stats.error = e;
    stats.written = 0;
  }
  return stats;
}

int ImportErrorMessage(const EngineError& error) {
  switch (error.number) {
    case kEngineBadPassword:
      return 12015;
    case kEngineDamaged:
      return 12017;
    case kEngineNoTable:
    case kEngineUnknownFormat:
      return 12003;
    default:
      return 12016;
  }
}

}  // namespace notes
