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
        return {kEngineNoTable, QStringLiteral("the photo table lacks its columns"), 0, ErrorCause::NoTable};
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
  return {kEngineUnknownFormat, QStringLiteral("unknown format"), 0, ErrorCause::NotRecognised};
}

namespace {

// What every streamed source shares: its columns, the derived columns of a recognised header,
// and what the reading noticed. A reader says only what differs: read(row, notes) gives the
// next row (false at the end), end(notes) completes the notes once the rows are used up, and
// position() and size() tell how far the reading is.
template <typename Reader>
class StreamRows final : public RowSource {
 public:
  template <typename... Args>
  StreamRows(std::vector<SourceColumn> columns, HeaderPlanPtr plan, Args&&... args)
      : columns_(std::move(columns)), plan_(std::move(plan)), reader_(std::forward<Args>(args)...) {}
  const std::vector<SourceColumn>& columns() const override { return columns_; }
  bool next(std::vector<QVariant>& row) override {
    if (!reader_.read(row, notes_)) {
      reader_.end(notes_);
      return false;
    }
    if (plan_) plan_->apply(row);
    return true;
  }
  qint64 done() const override { return reader_.position(); }
  qint64 total() const override { return reader_.size(); }
  const SourceNotes& notes() const override { return notes_; }

 private:
  std::vector<SourceColumn> columns_;
  HeaderPlanPtr plan_;
  Reader reader_;
  SourceNotes notes_;
};

// vCards, card by card, each read straight into the book's fields.
class VCardReading {
 public:
  VCardReading(const QString& path, const QString& encoding, const FieldLayout& layout)
      : file_(path), reader_(encoding), layout_(layout) {
    reader_.setKeepOriginal(false);  // the cards become records; none is written back
    if (file_.open(QIODevice::ReadOnly)) total_ = file_.size();
  }
  bool read(std::vector<QVariant>& row, SourceNotes& notes) {
    while (!reader_.hasCard()) {
      if (finished_) return false;
      const QByteArray chunk = file_.isOpen() ? file_.read(1 << 16) : QByteArray();
      if (chunk.isEmpty()) {
        reader_.finish();
        finished_ = true;
        end(notes);
      } else {
        reader_.feed(chunk);
      }
    }
    RecordData record;
    RecordFromVCard(reader_.take(), layout_, record, {}, &cardNotes_);
    notes.photoLinks = cardNotes_.photoLinks;
    row.assign(size_t(kPhotoField), QVariant());
    for (int i = 1; i <= kFieldCount; ++i)
      if (!record.fields[size_t(i)].isEmpty()) row[size_t(i - 1)] = record.fields[size_t(i)];
    if (!record.photo.isEmpty()) row[size_t(kPhotoField - 1)] = record.photo;
    return true;
  }
  void end(SourceNotes& notes) const {
    notes.encoding = reader_.encoding().isEmpty() ? QStringLiteral("UTF-8") : reader_.encoding();
    notes.badBytes = reader_.badBytes();
    notes.brokenLines = reader_.brokenLines();
    notes.truncated = reader_.truncated();
    notes.photoLinks = cardNotes_.photoLinks;
  }
  qint64 position() const { return file_.isOpen() ? file_.pos() : 0; }
  qint64 size() const { return total_; }

 private:
  QFile file_;
  VCardReader reader_;
  FieldLayout layout_;
  CardReadNotes cardNotes_;
  qint64 total_ = 0;
  bool finished_ = false;
};

// A text file, record by record; the header names the columns, it is no row.
class TextReading {
 public:
  TextReading(const QString& path, const TextReadOptions& options, size_t width) : width_(width) {
    ok_ = reader_.open(path, options).ok();
    QStringList header;
    if (ok_) ok_ = reader_.next(header);
  }
  bool read(std::vector<QVariant>& row, SourceNotes&) {
    if (!ok_ || !reader_.next(record_)) return false;
    row.assign(width_, QVariant());
    for (size_t c = 0; c < width_ && c < size_t(record_.size()); ++c)
      if (!record_[qsizetype(c)].isEmpty()) row[c] = record_[qsizetype(c)];
    return true;
  }
  void end(SourceNotes& notes) const {
    const TextReadInfo& info = reader_.info();
    notes.encoding = info.encoding;
    notes.badBytes = info.badBytes;
    notes.delimiter = info.delimiter;
    notes.truncated = info.truncated;
  }
  qint64 position() const { return reader_.position(); }
  qint64 size() const { return reader_.size(); }

 private:
  TextFileReader reader_;
  QStringList record_;
  size_t width_ = 0;  // the file's own columns, without the derived ones
  bool ok_ = false;
};

// An xBase table, record by record.
class XbaseReading {
 public:
  XbaseReading(const QString& path, const QString& encoding) { ok_ = reader_.open(path, encoding).ok(); }
  bool read(std::vector<QVariant>& row, SourceNotes&) { return ok_ && reader_.next(row); }
  void end(SourceNotes& notes) const {
    const XbaseReadInfo& info = reader_.info();
    notes.encoding = info.encoding;
    notes.promised = int(info.promised);
    notes.truncated = info.truncated;
  }
  qint64 position() const { return reader_.position(); }
  qint64 size() const { return reader_.size(); }

 private:
  XbaseTableReader reader_;
  bool ok_ = false;
};

// An Access table, row by row.
class AccessReading {
 public:
  AccessReading(const QString& path, const QString& table, bool photosTruncated)
      : photosTruncated_(photosTruncated) {
    error_ = reader_.open(path, table);
  }
  bool read(std::vector<QVariant>& row, SourceNotes&) {
    if (error_ || !reader_.next(row)) return false;
    ++read_;
    return true;
  }
  // The table's header promises its rows: fewer means the file was cut short, and so does a
  // reader's answer that breaks off. A photo file cut short loses photos of rows that look whole.
  void end(SourceNotes& notes) const {
    notes.promised = int(reader_.promised());
    notes.truncated = photosTruncated_ || bool(error_) || bool(reader_.error()) ||
                      (reader_.promised() >= 0 && reader_.promised() > read_);
  }
  qint64 position() const { return reader_.position(); }
  qint64 size() const { return reader_.size(); }

 private:
  AccessTableReader reader_;
  bool photosTruncated_ = false;
  EngineError error_;
  qint64 read_ = 0;
};

}  // namespace

EngineError ImportSource::loadVCards() {
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) return FileError(f, kEngineUnknownFormat);
  // Each card becomes a row whose columns are the book's own fields: the mapping is given.
  table_.name = tables_.value(0);
  for (int i = 1; i <= kPhotoField; ++i) {
    const ColumnKind kind = i == kPhotoField ? ColumnKind::LongBinary : ColumnKind::Text;
    table_.columns.push_back({layout_.FieldNames[size_t(i)], kind, 0});
    autoMapping_[size_t(i)] = layout_.FieldNames[size_t(i)];
  }
  // A file without a single card is no vCard file.
  VCardReader probe(encoding_);
  probe.setKeepOriginal(false);
  bool any = false;
  // In small pieces: the first card is near the start, and all after it are read again later.
  for (int i = 0; i < 4096 && !f.atEnd() && !any; ++i) {
    probe.feed(f.read(1 << 12));
    any = probe.hasCard();
  }
  if (!any) {
    probe.finish();
    any = probe.hasCard();
  }
  if (!any) return {kEngineUnknownFormat, QStringLiteral("no vCard in the file"), 0, ErrorCause::NotRecognised};
  return {};
}

EngineError ImportSource::loadText() {
  TextFileReader reader;
  if (EngineError e = reader.open(file_, {encoding_, delimiter_})) return e;
  QStringList header;
  if (!reader.next(header)) return {kEngineUnknownFormat, QStringLiteral("no header row"), 0, ErrorCause::NotRecognised};
  table_ = ReadTextTable(QByteArray(), tables_.value(0));
  table_.columns = TextColumns(header);
  notes_.encoding = reader.info().encoding;
  notes_.delimiter = reader.info().delimiter;
  auto plan = std::make_shared<HeaderPlan>(HeaderPlan::make(table_.columns, layout_));
  autoMapping_ = plan->mapping;
  for (const SourceColumn& c : plan->derivedColumns) table_.columns.push_back(c);
  plan_ = std::move(plan);
  return {};
}

std::unique_ptr<RowSource> ImportSource::rows() const {
  switch (kind_) {
    case FormatKind::VCard:
      return std::make_unique<StreamRows<VCardReading>>(table_.columns, nullptr, file_, encoding_, layout_);
    case FormatKind::Text: {
      const size_t width = table_.columns.size() - (plan_ ? plan_->derivedColumns.size() : 0);
      return std::make_unique<StreamRows<TextReading>>(table_.columns, plan_, file_,
                                                       TextReadOptions{encoding_, delimiter_}, width);
    }
    case FormatKind::Xbase:
      return std::make_unique<StreamRows<XbaseReading>>(table_.columns, plan_, file_, encoding_);
    case FormatKind::Access:
    case FormatKind::Notes2x:
      return std::make_unique<StreamRows<AccessReading>>(table_.columns, plan_, file_, tableName_,
                                                         photosTruncated_);
    default:
      return std::make_unique<TableRows>(table_, notes_);
  }
}

EngineError ImportSource::load(const QString& table) {
  table_ = {};
  autoMapping_ = {};
  notes_ = {};
  plan_.reset();
  EngineError e;
  switch (kind_) {
    case FormatKind::Access:
    case FormatKind::Notes2x: {
      // Only the columns here: the rows are read one at a time by rows().
      AccessTableReader reader;
      e = reader.open(file_, table);
      if (e) break;
      table_.name = table;
      table_.columns = reader.columns();
      tableName_ = table;
      // Columns named as the book's fields map themselves, as a known header does.
      auto plan = std::make_shared<HeaderPlan>(HeaderPlan::make(table_.columns, layout_));
      autoMapping_ = MapTableColumns(table_.columns, layout_, *plan);
      for (const SourceColumn& c : plan->derivedColumns) table_.columns.push_back(c);
      plan_ = std::move(plan);
      break;
    }
    case FormatKind::Xbase: {
      // Only the header here: the records are read one at a time by rows().
      XbaseTableReader reader;
      e = reader.open(file_, encoding_);
      if (e) break;
      table_.name = tables_.value(0);
      table_.columns = reader.columns();
      notes_.encoding = reader.info().encoding;
      notes_.promised = int(reader.info().promised);
      auto plan = std::make_shared<HeaderPlan>(HeaderPlan::make(table_.columns, layout_));
      autoMapping_ = plan->mapping;
      if (plan->dialect == HeaderDialect::Unknown) autoMapping_ = MapByBookShape(table_.columns, layout_);
      for (const SourceColumn& c : plan->derivedColumns) table_.columns.push_back(c);
      plan_ = std::move(plan);
      break;
    }
    case FormatKind::Text:
      e = loadText();
      break;
    case FormatKind::VCard:
      e = loadVCards();
      break;
    case FormatKind::Unknown:
      e = {kEngineUnknownFormat, QStringLiteral("unknown format"), 0, ErrorCause::NotRecognised};
  }
  if (e) {
    table_ = {};
    return e;
  }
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
                       const std::function<bool(qint64 done, qint64 total)>& progress,
                       const PartialQuestion& keepPartial) {
  TableRows rows(table);
  return ImportRows(db, layout, rows, mapping, ask, photos, progress, keepPartial);
}

ImportStats ImportRows(Database& db, const FieldLayout& layout, RowSource& rows, const FieldMapping& mapping,
                       const DuplicateQuestion& ask, const QHash<QString, QByteArray>* photos,
                       const std::function<bool(qint64 done, qint64 total)>& progress,
                       const PartialQuestion& keepPartial) {
  ImportStats stats;
  auto columnIndex = [&](const QString& name) {
    const auto& cols = rows.columns();
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
  };
  std::array<int, kPhotoField + 1> column;
  for (int i = 1; i <= kPhotoField; ++i)
    column[size_t(i)] = mapping[size_t(i)].isEmpty() ? -1 : columnIndex(mapping[size_t(i)]);
  const int numberColumn = photos ? columnIndex(k2xNumber) : -1;
  auto value = [](const std::vector<QVariant>& row, int c) -> QVariant {
    return c >= 0 && size_t(c) < row.size() ? row[size_t(c)] : QVariant();
  };

  // The book's list texts, folded, to their records: the test every saved record passes.
  std::vector<ListItem> items;
  if ((stats.error = ListRecords(db, QStringLiteral("txl"), items))) return stats;
  QHash<QString, int> existing;
  existing.reserve(qsizetype(items.size()));
  for (const ListItem& item : items) existing.insert(item.text.toCaseFolded(), item.id);

  Transaction transaction(db);
  if ((stats.error = transaction.error())) return stats;
  RecordWriter writer(db, layout);
  RecordReader reader(db);
  int choice = 0;
  std::vector<QVariant> row;
  auto cancelled = [&] {
    // Nothing of this import stays.
    transaction.rollback();
    ImportStats none;
    none.read = stats.read;
    none.notes = rows.notes();
    none.error = {kEngineCancelled, QStringLiteral("cancelled"), 0};
    return none;
  };
  while (rows.next(row)) {
    if (progress && !progress(rows.done(), rows.total())) return cancelled();
    ++stats.read;
    RecordData record;
    QStringList whole;  // values cut to their field, kept whole for the remarks
    for (int i = 1; i <= kFieldCount; ++i) {
      const int c = column[size_t(i)];
      if (c < 0) continue;
      const QString text = TrimBlanks(ValueText(value(row, c)));
      record.fields[size_t(i)] = LegacyByteCut(text, layout.FieldLengths[size_t(i)]);  // trimmed already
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
    } else if (column[kFieldCount] >= 0 &&
               record.fields[kFieldCount] != TrimBlanks(ValueText(value(row, column[kFieldCount])))) {
      ++stats.cut;  // the remarks themselves were too long: nowhere else to keep them
    }
    if (record.fields[3].isEmpty()) record.fields[3] = QStringLiteral("***");
    const QString listText = ListText(record.fields[3], record.fields[1]);
    const QString key = listText.toCaseFolded();

    bool havePhoto = false;
    if (const int c = column[kPhotoField]; c >= 0 && value(row, c).typeId() == QMetaType::QByteArray) {
      record.photo = value(row, c).toByteArray();
      havePhoto = !record.photo.isEmpty();
    } else if (numberColumn >= 0) {
      const auto it = photos->constFind(ValueText(value(row, numberColumn)));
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
  stats.notes = rows.notes();
  // A source that ends early is never imported as if it were whole: only when asked to.
  if (stats.error.ok() && stats.notes.truncated && !(keepPartial && keepPartial(stats.notes, stats.read)))
    return cancelled();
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
    case kAccessReaderMissing:
      return 12870;
    default:
      return 12016;
  }
}

}  // namespace notes
