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
#include <optional>

#include "notes/exchange/ExchangeFormats.h"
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

// One source file opened for import.
class ImportSource {
 public:
  // Lists the tables of file in format (Access: its user tables; 2.x: its contact table; xBase
  // and text: the file itself, named after the file without its extension).
  EngineError open(FormatKind kind, const QString& file);
  const QStringList& tables() const { return tables_; }
  FormatKind kind() const { return kind_; }
  // Reads one table whole (its columns then fill the mapping dialog).
  EngineError load(const QString& table);
  const SourceTable& table() const { return table_; }
  // 2.x: the photos of the companion file by record number; empty without the file.
  const QHash<QString, QByteArray>& photos() const { return photos_; }

 private:
  FormatKind kind_ = FormatKind::Unknown;
  QString file_;
  QStringList tables_;
  SourceTable table_;
  QHash<QString, QByteArray> photos_;
};

// Source column name per target field 1..23 (index 0 unused); empty: not mapped.
using FieldMapping = std::array<QString, kPhotoField + 1>;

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
  int written = 0;  // added or updated
  int skipped = 0;
  EngineError error;  // the write that ended the import; what was written before stays
};

// Appends the rows of table to txl through the mapping. Each text is trimmed and cut to its
// field's length; an empty name becomes "***"; a row whose list text is already in the book
// (without regard to case) asks ask() unless an earlier answer applies to all. An updated
// record gets all 22 fields from the row (unmapped ones emptied) and keeps its photo unless the
// row brings one. photos (2.x) supplies the photo by the row's "编号" when the photo is not
// mapped.
ImportStats ImportRows(Database& db, const FieldLayout& layout, const SourceTable& table,
                       const FieldMapping& mapping, const DuplicateQuestion& ask,
                       const QHash<QString, QByteArray>* photos = nullptr);

// The message of an engine error during an import: 12015, 12017, 12003 or 12016.
int ImportErrorMessage(const EngineError& error);

}  // namespace notes
