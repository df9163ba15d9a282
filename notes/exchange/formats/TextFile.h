#pragma once
// Delimited text files (RFC 4180): a header row of column names, comma-separated fields, fields
// quoted with '"' when they hold a comma, a quote or a line break. Read: UTF-8 with or without
// BOM, UTF-16 with BOM or without (told by its zero bytes), else the legacy code page.
// Written: UTF-8 with BOM, CR LF.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QSaveFile>
#include <memory>
#include <optional>
#include <vector>

#include "notes/exchange/formats/SourceTable.h"
#include "notes/store/engine/EngineError.h"

namespace notes {

struct DecodedText {
  QString text;
  QString encoding;  // "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030", "Big5" or the forced name
  int badBytes = 0;  // bytes not valid in that encoding, each replaced by U+FFFD
};

// The text of a file's bytes. A byte-order mark decides (UTF-8, UTF-16 LE/BE), or UTF-16's zero
// bytes where it has none; otherwise valid
// UTF-8 is UTF-8, and UTF-8 with a few bad bytes stays UTF-8 with those bytes replaced (and
// counted); otherwise GB18030 (GBK) and Big5 are told apart by how plausible the decoded text
// is. forcedEncoding (a name the decoders know) overrides the detection.
DecodedText DecodeText(const QByteArray& bytes, const QString& forcedEncoding = {});
// The encodings a user can choose instead of the detected one.
QStringList TextEncodings();

// The text of a file's bytes, as DecodeText detects it.
QString DecodeTextFile(const QByteArray& bytes);

// The delimiter of the first lines: comma, TAB or semicolon, the one that splits the lines
// into the same number of fields (outside quotes); comma when none does.
QChar DetectDelimiter(const QString& text);

// Splits text into records of fields. Line ends CR LF, LF or CR; an empty last line is no
// record; an unterminated quoted field runs to the end of the text (and sets *unterminated).
std::vector<QStringList> ParseCsv(const QString& text, QChar delimiter = u',', bool* unterminated = nullptr);

struct TextReadOptions {
  QString encoding;  // empty: detect
  QChar delimiter;   // null: detect
};

struct TextReadInfo {
  QString encoding;
  int badBytes = 0;
  QChar delimiter;
  bool truncated = false;  // the last quoted value never closes (that record is left out)
};

// RFC 4180 records from text given in pieces: feed() appends every record that is complete,
// finish() the last one.
class CsvParser {
 public:
  explicit CsvParser(QChar delimiter = u',') : delimiter_(delimiter) {}
  void feed(QStringView text, std::vector<QStringList>& out);
  void finish(std::vector<QStringList>& out);
  bool unterminated() const { return unterminated_; }  // after finish: a quote never closed

 private:
  void endField();
  void endRecord(std::vector<QStringList>& out);
  QChar delimiter_;
  QString field_;
  QStringList record_;
  bool quoted_ = false, quotePending_ = false, crPending_ = false, anyInRecord_ = false;
  bool unterminated_ = false;
};

// A text file read record by record, so a large file is never held whole: the encoding is
// decided first (one pass over the bytes that keeps nothing but counts), then the text is
// decoded and split as it is read.
class TextFileReader {
 public:
  EngineError open(const QString& path, const TextReadOptions& options = {});
  // The next record; false at the end of the file.
  bool next(QStringList& record);
  qint64 position() const { return file_ ? file_->pos() : 0; }
  qint64 size() const { return size_; }
  // Encoding, bad bytes and delimiter from open(); truncated once next() returned false.
  const TextReadInfo& info() const { return info_; }

 private:
  std::unique_ptr<QFile> file_;
  qint64 size_ = 0;
  QStringDecoder decoder_;
  CsvParser parser_;
  std::vector<QStringList> ready_;
  size_t readyPos_ = 0;
  bool done_ = false;
  TextReadInfo info_;
};

// The columns a header record names (an empty or repeated name becomes "F" and its number).
std::vector<SourceColumn> TextColumns(const QStringList& header);

// A whole table from bytes: the first record names the columns (an empty or repeated name
// becomes "F" and its column number, as the old text driver named them); empty fields are
// null; missing trailing fields are null and extra ones are dropped. Every column is text.
SourceTable ReadTextTable(const QByteArray& bytes, const QString& tableName = {});
SourceTable ReadTextTable(const QByteArray& bytes, const QString& tableName, const TextReadOptions& options,
                          TextReadInfo* info);

// Reads the file at path; 3343 when it cannot be read.
EngineError ReadTextFile(const QString& path, SourceTable& out);
EngineError ReadTextFile(const QString& path, SourceTable& out, const TextReadOptions& options, TextReadInfo* info);

// The file's bytes: BOM, header row, one record per row.
QByteArray WriteCsv(const QStringList& header, const std::vector<QStringList>& rows);

// A text file written row by row: UTF-8 with BOM, CR LF; it replaces path only on commit().
class CsvWriter {
 public:
  EngineError open(const QString& path, const QStringList& header);
  EngineError add(const QStringList& fields);
  EngineError commit();
  void cancel();

 private:
  std::optional<QSaveFile> file_;
};

// Writes the bytes in place of path only once they are complete.
EngineError WriteTextFile(const QString& path, const QStringList& header,
                          const std::vector<QStringList>& rows);

}  // namespace notes
