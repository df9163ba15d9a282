#pragma once
// Record-level operations on table txl of an open book: the record list, reading one record,
// writing one back (trimmed and cut to the field lengths), deleting records.

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

#include "notes/shell/AppState.h"
#include "notes/store/engine/Database.h"

namespace notes {

// One row of txl. fields[i] is field i (1..22); fields[0] is unused.
struct RecordData {
  int id = -1;  // F00; -1 for a record not stored yet
  std::array<QString, kFieldCount + 1> fields;
  QByteArray photo;  // the JPEG file's bytes, empty for none
};

// The record list's text: F03, followed by "[" F01 "]" when F01 is not empty.
QString ListText(const QString& f03, const QString& f01);

// Whether a record other than exceptId (-1: any record) has the list text text, letter case
// aside, anywhere in the table: the list may show only a part of the book.
EngineError FindListText(Database& db, const QString& text, int exceptId, bool& found);

struct ListItem {
  int id;  // F00
  QString text;
};

// The list entries of a record source: the table name "txl" or an SQL text such as
// "Select * from txl where ..." (the program's dialect), in the order the source gives them.
EngineError ListRecords(Database& db, const QString& source, std::vector<ListItem>& out);

// Reads the record whose F00 is id; found is false when there is none (not an error).
EngineError ReadRecord(Database& db, int id, RecordData& out, bool* found = nullptr);

// ReadRecord for many records: one prepared statement, its columns found once.
class RecordReader {
 public:
  explicit RecordReader(Database& db);
  EngineError read(int id, RecordData& out, bool* found = nullptr);

 private:
  Statement select_;
  EngineError prepareError_;
  std::array<int, kPhotoField + 1> column_{};  // position of F01..F23 in the row, -1 when absent
};

// Writes record: a new row when record.id < 0 (record.id receives the new F00), else the row
// record.id. Every text is trimmed and cut to its field length in legacy-code-page bytes
// (layout.FieldLengths, never more than the column's own size), and an empty name is stored
// as "***"; record.fields then holds what was stored. The duplicate test on the list text is
// the caller's, who knows which list is shown.
EngineError WriteRecord(Database& db, const FieldLayout& layout, RecordData& record);

// Writes only the columns marked in changed (index = field number 1..23, 23 the photo) of the
// existing row record.id, trimmed and cut as WriteRecord does; every other column keeps its
// stored bytes. An empty name among them is stored as "***". Nothing marked: nothing written.
EngineError WriteChangedFields(Database& db, const FieldLayout& layout, RecordData& record,
                               const std::array<bool, kPhotoField + 1>& changed);

// The same for many records in a row (import, generators): column sizes and statements are
// prepared once. Wrap the writes in a Transaction for speed.
class RecordWriter {
 public:
  RecordWriter(Database& db, const FieldLayout& layout);
  EngineError write(RecordData& record);

 private:
  Database& db_;
  std::array<int, kFieldCount + 1> limits_{};
  Statement insert_, update_;
  EngineError prepareError_;
};

// Deletes the rows with these F00s (in one transaction); deleted receives how many existed.
EngineError DeleteRecords(Database& db, const std::vector<int>& ids, int* deleted = nullptr);

// Row count of a record source (as ListRecords would list).
EngineError CountRecords(Database& db, const QString& source, int& count);

}  // namespace notes
