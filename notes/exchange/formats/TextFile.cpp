#include "notes/exchange/formats/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include "notes/shell/LegacyText.h"

namespace notes {

QString DecodeTextFile(const QByteArray& bytes) {
  auto decode = [&](QStringConverter::Encoding enc, int skip) {
    QStringDecoder d(enc, QStringConverter::Flag::Stateless);
    return QString(d.decode(QByteArrayView(bytes).sliced(skip)));
  };
  if (bytes.startsWith("\xEF\xBB\xBF")) return decode(QStringConverter::Utf8, 3);
  if (bytes.startsWith("\xFF\xFE")) return decode(QStringConverter::Utf16LE, 2);
  if (bytes.startsWith("\xFE\xFF")) return decode(QStringConverter::Utf16BE, 2);
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes);
  return FromLegacy(bytes);
}

std::vector<QStringList> ParseCsv(const QString& text) {
  std::vector<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false;       // inside a quoted field
  bool anyInRecord = false;  // the record has begun (so an empty line is not a record)
  const qsizetype n = text.size();
  auto endField = [&] {
    record << field;
    field.clear();
  };
  auto endRecord = [&] {
    endField();
    records.push_back(std::move(record));
    record = {};
    anyInRecord = false;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < n && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == u'"' && field.isEmpty()) {
      quoted = true;
      anyInRecord = true;
    } else if (c == u',') {
      endField();
      anyInRecord = true;
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      if (anyInRecord || !field.isEmpty()) endRecord();
    } else {
      field += c;
      anyInRecord = true;
    }
  }
  if (anyInRecord || !field.isEmpty()) endRecord();
  return records;
}

SourceTable ReadTextTable(const QByteArray& bytes, const QString& tableName) {
  SourceTable table;
  table.name = tableName;
  std::vector<QStringList> records = ParseCsv(DecodeTextFile(bytes));
  if (records.empty()) return table;
  const QStringList& header = records.front();
  QSet<QString> seen;
  for (qsizetype i = 0; i < header.size(); ++i) {
    QString name = header[i].trimmed();
    if (name.isEmpty() || seen.contains(name.toCaseFolded())) name = QStringLiteral("F%1").arg(i + 1);
    // A header may itself hold "F2": columns are mapped by name, so each name must be unique.
    for (int n = 2; seen.contains(name.toCaseFolded()); ++n) name = QStringLiteral("F%1_%2").arg(i + 1).arg(n);
    seen.insert(name.toCaseFolded());
    table.columns.push_back({name, ColumnKind::Text, 0});
  }
  const size_t width = table.columns.size();
  table.rows.reserve(records.size() - 1);
  for (size_t r = 1; r < records.size(); ++r) {
    std::vector<QVariant> row(width);
    const QStringList& rec = records[r];
    for (size_t c = 0; c < width && c < size_t(rec.size()); ++c)
      if (!rec[qsizetype(c)].isEmpty()) row[c] = rec[qsizetype(c)];
    table.rows.push_back(std::move(row));
  }
  return table;
}

EngineError ReadTextFile(const QString& path, SourceTable& out) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {kEngineUnknownFormat, f.errorString(), 0};
  out = ReadTextTable(f.readAll(), QFileInfo(path).completeBaseName());
  if (out.columns.empty()) return {kEngineUnknownFormat, QStringLiteral("no header row"), 0};
  return {};
}

static void appendField(QString& out, const QString& field) {
  const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
                           field.contains(u'\n') ||
                           (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
  if (!needsQuotes) {
    out += field;
    return;
  }
  out += u'"';
  QString doubled = field;
  out += doubled.replace(u'"', QStringLiteral("\"\""));
  out += u'"';
}

QByteArray WriteCsv(const QStringList& header, const std::vector<QStringList>& rows) {
  QString text;
  auto line = [&](const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
      if (i) text += u',';
      appendField(text, fields[i]);
    }
    text += QStringLiteral("\r\n");
  };
  line(header);
  for (const QStringList& r : rows) line(r);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

EngineError WriteTextFile(const QString& path, const QStringList& header,
                          const std::vector<QStringList>& rows) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return EngineError::Other(f.errorString());
  f.write(WriteCsv(header, rows));
  if (!f.commit()) return EngineError::Other(f.errorString());
  return {};
}

}  // namespace notes
