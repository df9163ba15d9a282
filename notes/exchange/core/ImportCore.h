#pragma once
// The import without windows: the source file and its tables, the field mapping and its
// checks, and the run that appends or updates records. The windows (ImportDialogs.h) and the
// command (Import.h) sit on top.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/formats/SourceTable.h"
#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes {

// The table and companion name of a 2.x file.
inline const QString k2xContacts = QStringLiteral("通讯录");
inline const QString k2xNumber = QStringLiteral("编号");
inline const QString k2xPhotos = QStringLiteral("图片");
inline const QString k2xPhotoId = QStringLiteral("ID");
inline const QString k2xPhoto = QStringLiteral("相片");

// "book.txl" -> "book.pho" (same folder and base name).
QString CompanionPhotoPath(const QString& txlPath);

// Source column name per target field 1..23 (index 0 unused); empty: not mapped.
using FieldMapping = std::array<QString, kPhotoField + 1>;

class HeaderPlan;
using HeaderPlanPtr = std::shared_ptr<const HeaderPlan>;

// What a reader noticed about its source, for the closing message.
struct SourceNotes {
  QString encoding;      // the text encoding used, where the format has one
  QChar delimiter;       // text files: the delimiter used
  int badBytes = 0;      // bytes not valid in it, replaced
  int photoLinks = 0;    // vCard photos given by address only (not fetched)
  int brokenLines = 0;   // lines that could not be read (skipped)
  bool truncated = false;  // the source ends before what it promised
  int promised = -1;       // rows the source promised, when it says (-1: it does not)
};

// The rows of a source, one at a time, so a large file need not be held whole.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual const std::vector<SourceColumn>& columns() const = 0;
  // The next row (one value per column); false at the end.
  virtual bool next(std::vector<QVariant>& row) = 0;
  // How far the reading is, of how much (rows or bytes); total 0 when not known.
  virtual qint64 done() const = 0;
  virtual qint64 total() const = 0;
  // What the reading noticed (encoding, bad bytes, a source that ends early), complete once
  // next() returned false.
  virtual const SourceNotes& notes() const = 0;
};

// The rows of a table in memory.
class TableRows final : public RowSource {
 public:
  explicit TableRows(const SourceTable& table, SourceNotes notes = {}) : table_(table), notes_(std::move(notes)) {}
  const std::vector<SourceColumn>& columns() const override { return table_.columns; }
  bool next(std::vector<QVariant>& row) override {
    if (at_ >= table_.rows.size()) return false;
    row = table_.rows[at_++];
    return true;
  }
  qint64 done() const override { return qint64(at_); }
  qint64 total() const override { return qint64(table_.rows.size()); }
  const SourceNotes& notes() const override { return notes_; }

 private:
  const SourceTable& table_;
  SourceNotes notes_;
  size_t at_ = 0;
};

// One source file opened for import.
class ImportSource {
 public:
  // The layout the rows are meant for (vCards are read straight into its fields).
  void setLayout(const FieldLayout& layout) { layout_ = layout; }
  // Reads text in this encoding instead of the one detected (empty: detect).
  void setEncoding(const QString& encoding) { encoding_ = encoding; }
  // Splits text files at this delimiter instead of the one detected (null: detect).
  void setDelimiter(QChar delimiter) { delimiter_ = delimiter; }
  // Lists the tables of file in format (Access: its user tables; 2.x: its contact table; xBase
  // and text: the file itself, named after the file without its extension).
  EngineError open(FormatKind kind, const QString& file);
  const QStringList& tables() const { return tables_; }
  FormatKind kind() const { return kind_; }
  // Reads one table's columns (which fill the mapping dialog); its rows are read by rows(),
  // one at a time.
  EngineError load(const QString& table);
  const SourceTable& table() const { return table_; }
  // The rows of the loaded table, from the first (a new reading each call).
  std::unique_ptr<RowSource> rows() const;
  // 2.x: the photos of the companion file by record number; empty without the file.
  const QHash<QString, QByteArray>& photos() const { return photos_; }
  // The mapping a recognised source brings (vCard: every field; a known header: its
  // columns; an Access or 2.x table: the columns named as the book's fields, then those of a
  // known header); empty entries where nothing was recognised.
  FieldMapping autoMapping() const { return autoMapping_; }
  const SourceNotes& notes() const { return notes_; }

 private:
  EngineError loadVCards();
  EngineError loadText();
  HeaderPlanPtr plan_;
  FieldLayout layout_ = App().layout;
  QString encoding_;
  QChar delimiter_;
  FieldMapping autoMapping_;
  SourceNotes notes_;
  FormatKind kind_ = FormatKind::Unknown;
  QString file_;
  QStringList tables_;
  SourceTable table_;
  QHash<QString, QByteArray> photos_;
  bool photosTruncated_ = false;
  QString tableName_;
};

// Why a mapping cannot be imported: the message and its argument(s).
struct MappingProblem {
  int textId = 0;      // 12011 name missing, 12012 wrong type (then followedBy)
  QString arg;         // %1 of textId
  int followedBy = 0;  // 12013 (with followedArg) or 12014
  QString followedArg;
  int style = 0;  // 64 information, 16 critical
};

// Field 3 must be mapped; text fields take no binary, GUID or long-binary column; the photo
// only a long-binary one.
std::optional<MappingProblem> CheckMapping(const SourceTable& table, const FieldMapping& mapping,
                                           const FieldLayout& layout);

// The duplicate choice: 1 skip, 2 update; plus 10 for "apply to all"; 0 (the question was
// closed) skips this row only.
using DuplicateQuestion = std::function<int(const QString& listText)>;

struct ImportStats {
  int read = 0;     // source rows read
  int written = 0;  // added or updated
  int skipped = 0;
  int cut = 0;      // values longer than their field (cut; the whole text went to the remarks)
  EngineError error;  // the write that ended the import; what was written before stays
                      // (3426: cancelled, or the rows of a source that ends early declined:
                      // then nothing stays)
  SourceNotes notes;  // what the reading noticed
};

// Asked when the source ended before what it promised: true keeps the rows read.
using PartialQuestion = std::function<bool(const SourceNotes& notes, int read)>;

// Appends the rows of table to txl through the mapping. Each text is trimmed and cut to its
// field's length, and a value that had to be cut is kept whole in the remarks (field 22) under
// its field's label; an empty name becomes "***"; a row whose list text is already in the book
// (without regard to case) asks ask() unless an earlier answer applies to all. An updated
// record gets all 22 fields from the row (unmapped ones emptied) and keeps its photo unless the
// row brings one. photos (2.x) supplies the photo by the row's "编号" when the photo is not
// mapped. progress gets how far the reading is; when it returns false the import is cancelled:
// error is 3426 and the book is left as it was. A source that ends early (notes.truncated)
// keeps its rows only when keepPartial says so (without it: never).
ImportStats ImportRows(Database& db, const FieldLayout& layout, RowSource& rows, const FieldMapping& mapping,
                       const DuplicateQuestion& ask, const QHash<QString, QByteArray>* photos = nullptr,
                       const std::function<bool(qint64 done, qint64 total)>& progress = {},
                       const PartialQuestion& keepPartial = {});
// The same over a table in memory.
ImportStats ImportRows(Database& db, const FieldLayout& layout, const SourceTable& table,
                       const FieldMapping& mapping, const DuplicateQuestion& ask,
                       const QHash<QString, QByteArray>* photos = nullptr,
                       const std::function<bool(qint64 done, qint64 total)>& progress = {},
                       const PartialQuestion& keepPartial = {});

// The label a field's value gets in the remarks: its name without the inner ideographic
// blanks that align the captions ("姓　　名" -> "姓名"), "_" as a blank.
QString RemarkLabel(const FieldLayout& layout, int field);

// The message of an engine error during an import: 12015, 12017, 12003 or 12016.
int ImportErrorMessage(const EngineError& error);

}  // namespace notes
