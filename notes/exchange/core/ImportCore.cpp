#include "notes/exchange/core/ImportCore.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>

#include "notes/exchange/core/HeaderMapping.h"
#include "notes/exchange/core/VCardMapping.h"
#include "notes/exchange/formats/AccessFile.h"
#include "notes/exchange/formats/VCard.h"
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
  photosTruncated_ = false;
  table_ = {};
  switch (kind) {
    case FormatKind::Access:
      return ListAccessTables(file, tables_);
    case FormatKind::Notes2x: {
      tables_ << k2xContacts;
      const QString pho = CompanionPhotoPath(file);
      if (!QFileInfo::exists(pho)) return {};
      SourceTable photos;
      qint64 promised = -1;
      if (EngineError e = ReadAccessTable(pho, k2xPhotos, photos, &promised)) return e;
      photosTruncated_ = promised > qint64(photos.rows.size());
      const int id = photos.columnIndex(k2xPhotoId), bytes = photos.columnIndex(k2xPhoto);
      if (id < 0 || bytes < 0)
        return {kEngineNoTable, QStringLiteral("the photo table lacks its columns"), 0};
      for (const auto& row : photos.rows)
        if (row[size_t(bytes)].typeId() == QMetaType::QByteArray)
          photos_.insert(ValueText(row[size_t(id)]), row[size_t(bytes)].toByteArray());
      return {};
    }
    case FormatKind::Xbase:
    case FormatKind::Text:
    case FormatKind::VCard: {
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

EngineError ImportSource::loadVCards() {
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) return {kEngineUnknownFormat, f.errorString(), 0};
  // Each card becomes a row whose columns are the book's own fields: the mapping is given.
  table_.name = tables_.value(0);
  for (int i = 1; i <= kPhotoField; ++i) {
    const ColumnKind kind = i == kPhotoField ? ColumnKind::LongBinary : ColumnKind::Text;
    table_.columns.push_back({layout_.FieldNames[size_t(i)], kind, 0});
    autoMapping_[size_t(i)] = layout_.FieldNames[size_t(i)];
  }
  VCardReader reader(encoding_);
  CardReadNotes cardNotes;
  auto drain = [&] {
    while (reader.hasCard()) {
      RecordData record;
      RecordFromVCard(reader.take(), layout_, record, {}, &cardNotes);
      std::vector<QVariant> row(static_cast<size_t>(kPhotoField));
      for (int i = 1; i <= kFieldCount; ++i)
        if (!record.fields[size_t(i)].isEmpty()) row[size_t(i - 1)] = record.fields[size_t(i)];
      if (!record.photo.isEmpty()) row[size_t(kPhotoField - 1)] = record.photo;
      table_.rows.push_back(std::move(row));
    }
  };
  while (!f.atEnd()) {
    reader.feed(f.read(1 << 16));
    drain();
  }
  reader.finish();
  drain();
  notes_.encoding = reader.encoding();
  notes_.badBytes = reader.badBytes();
  notes_.brokenLines = reader.brokenLines();
  notes_.truncated = reader.truncated();
  notes_.photoLinks = cardNotes.photoLinks;
  if (table_.rows.empty() && !notes_.truncated) return {kEngineUnknownFormat, QStringLiteral("no vCard in the file"), 0};
  return {};
}

EngineError ImportSource::load(const QString& table) {
  table_ = {};
  autoMapping_ = {};
  notes_ = {};
  EngineError e;
  switch (kind_) {
    case FormatKind::Access:
    case FormatKind::Notes2x: {
      qint64 promised = -1;
      e = ReadAccessTable(file_, table, table_, &promised);
      if (promised >= 0) {
        notes_.promised = int(promised);
        notes_.truncated = promised > qint64(table_.rows.size());
      }
      // A photo file cut short loses photos of rows that look whole.
      if (kind_ == FormatKind::Notes2x) notes_.truncated = notes_.truncated || photosTruncated_;
      break;
    }
    case FormatKind::Xbase: {
      XbaseReadInfo info;
      e = ReadXbaseFile(file_, table_, encoding_, &info);
      notes_.encoding = info.encoding;
      notes_.promised = int(info.promised);
      notes_.truncated = info.truncated;
      break;
    }
    case FormatKind::Text: {
      TextReadInfo info;
      e = ReadTextFile(file_, table_, {encoding_, delimiter_}, &info);
      notes_.encoding = info.encoding;
      notes_.badBytes = info.badBytes;
      notes_.delimiter = info.delimiter;
      notes_.truncated = info.truncated;
      break;
    }
    case FormatKind::VCard:
      e = loadVCards();
      break;
    case FormatKind::Unknown:
      e = {kEngineUnknownFormat, QStringLiteral("unknown format"), 0};
  }
  if (e) {
    table_ = {};
    return e;
  }
  if (kind_ == FormatKind::Text || kind_ == FormatKind::Xbase)
    autoMapping_ = RecogniseHeader(table_, layout_).mapping;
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
                       const QHash<QString, QByteArray>* photos,
                       const std::function<bool(int done, int total)>& progress) {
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
  const int total = int(table.rows.size());
  for (const auto& row : table.rows) {
    if (progress && !progress(stats.read, total)) {
      // Cancelled: nothing of this import stays.
      transaction.rollback();
      return {stats.read, 0, 0, 0, {kEngineCancelled, QStringLiteral("cancelled"), 0}};
    }
    ++stats.read;
    RecordData record;
    QStringList whole;  // values cut to their field, kept whole for the remarks
    for (int i = 1; i <= kFieldCount; ++i) {
      const int c = column[size_t(i)];
      if (c < 0) continue;
      const QString text = TrimBlanks(ValueText(row[size_t(c)]));
      record.fields[size_t(i)] = TrimAndCut(text, layout.FieldLengths[size_t(i)]);
      if (record.fields[size_t(i)] != text && i != kFieldCount) {
        ++stats.cut;
        whole << RemarkLabel(layout, i) + QStringLiteral("：") + text;
      }
    }
    if (!whole.isEmpty()) {
      QString& remarks = record.fields[kFieldCount];
      const QString text = remarks.isEmpty() ? whole.join(u'\n') : remarks + u'\n' + whole.join(u'\n');
      remarks = TrimAndCut(text, layout.FieldLengths[kFieldCount]);
      if (remarks != text) ++stats.cut;
    } else if (column[kFieldCount] >= 0 && record.fields[kFieldCount] != TrimBlanks(ValueText(row[size_t(column[kFieldCount])]))) {
      ++stats.cut;  // the remarks themselves were too long: nowhere else to keep them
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

QString RemarkLabel(const FieldLayout& layout, int field) {
  QString name = layout.FieldNames[size_t(field)];
  name.remove(QChar(0x3000));
  name.replace(u'_', u' ');
  return name.trimmed();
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
