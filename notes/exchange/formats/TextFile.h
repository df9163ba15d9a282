#pragma once
// Delimited text files (RFC 4180): a header row of column names, comma-separated fields, fields
// quoted with '"' when they hold a comma, a quote or a line break. Read: UTF-8 with or without
// BOM, UTF-16 with BOM, else the legacy code page. Written: UTF-8 with BOM, CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "notes/exchange/formats/SourceTable.h"
#include "notes/store/engine/EngineError.h"

namespace notes {

struct DecodedText {
  QString text;
  QString encoding;  // "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030", "Big5" or the forced name
  int badBytes = 0;  // bytes not valid in that encoding, each replaced by U+FFFD
};

// The text of a file's bytes. A byte-order mark decides (UTF-8, UTF-16 LE/BE); otherwise valid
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

// Writes the bytes in place of path only once they are complete.
EngineError WriteTextFile(const QString& path, const QStringList& header,
                          const std::vector<QStringList>& rows);

}  // namespace notes
