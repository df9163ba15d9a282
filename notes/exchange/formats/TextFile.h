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

// The text of a file's bytes, by its BOM or (without one) by whether it is valid UTF-8.
QString DecodeTextFile(const QByteArray& bytes);

// Splits text into records of fields. Line ends CR LF, LF or CR; an empty last line is no
// record; an unterminated quoted field runs to the end of the text.
std::vector<QStringList> ParseCsv(const QString& text);

// A whole table from bytes: the first record names the columns (an empty or repeated name
// becomes "F" and its column number, as the old text driver named them); empty fields are
// null; missing trailing fields are null and extra ones are dropped. Every column is text.
SourceTable ReadTextTable(const QByteArray& bytes, const QString& tableName = {});

// Reads the file at path; 3343 when it cannot be read.
EngineError ReadTextFile(const QString& path, SourceTable& out);

// The file's bytes: BOM, header row, one record per row.
QByteArray WriteCsv(const QStringList& header, const std::vector<QStringList>& rows);

// Writes the bytes in place of path only once they are complete.
EngineError WriteTextFile(const QString& path, const QStringList& header,
                          const std::vector<QStringList>& rows);

}  // namespace notes
