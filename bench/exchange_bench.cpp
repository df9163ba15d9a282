// Import and export, each against a raw baseline in the same run:
//
//   import (text)        read + decode + parse + map + append through the store   vs  read, a minimal
//                        quote-aware split and raw prepared INSERTs in one transaction
//   import, update all   the same file into the book that already holds every row, "update, apply
//                        to all"                                                   vs  the plain import above
//   export (text)        ExportRecords "Text;"                                     vs  a raw scan written as CSV
//   export (xBase)       ExportRecords "Dbase III;"                                vs  a raw scan written as
//                        fixed-width records of the stored bytes (no code-page conversion)
//   export (vCard)       ExportRecords "vCard"                                     vs  a raw scan written as
//                        one property line per value
//   import (xBase)       the dBASE III file our export wrote                       vs  a minimal fixed-width
//                        reader (no memos) and raw INSERTs
//   import (vCard)       the vCard file our export wrote                           vs  a line split, the photos
//                        decoded from base64, and raw INSERTs
//
// Access and 2.x files are not measured: nothing on this platform writes them, so there is no
// large file to read.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/core/ExportCore.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace {

using bench::Pair;
using namespace notes;

FieldLayout layout() { return DefaultLayout(BuiltinLanguage::Simplified); }

// The book's records as a text file, written once by our own export.
QString textFile(int records) {
  const QString path = QDir(bench::CacheDir()).filePath(QStringLiteral("export-%1.txt").arg(records));
  if (QFile::exists(path)) return path;
  Book b;
  if (b.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || b.open() ||
      ExportRecords(b.db(), layout(), {}, QStringLiteral("Text;"), path).error)
    qFatal("cannot export the %d book", records);
  return path;
}

FieldMapping sameNames() {
  FieldMapping m;
  for (int i = 1; i <= kFieldCount; ++i) m[size_t(i)] = layout().FieldNames[i];
  return m;
}

// A minimal RFC 4180 split: the least any reader of these files must do.
std::vector<QStringList> rawCsv(const QString& text) {
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      row << field;
      field.clear();
    } else if (c == u'\n' || c == u'\r') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      row << field;
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
  }
  if (!field.isEmpty() || !row.isEmpty()) {
    row << field;
    rows.push_back(row);
  }
  return rows;
}

// An empty book's working copy without its triggers, for the raw baseline.
QString emptyRawBook() {
  const QString path = bench::Scratch(QStringLiteral("import-baseline.db"));
  Book b;
  if (b.create(layout())) qFatal("cannot create a book");
  b.db().close();
  QFile::copy(b.workingCopy(), path);
  bench::RawDb raw(path);
  sqlite3_stmt* st = nullptr;
  std::vector<QByteArray> triggers;
  sqlite3_prepare_v2(raw.handle(), "SELECT name FROM sqlite_master WHERE type = 'trigger'", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const QByteArray& t : triggers) raw.exec(("DROP TRIGGER \"" + t + "\"").constData());
  return path;
}

void rawImport(const QString& file, const QString& db) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = in.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const std::vector<QStringList> rows = rawCsv(QString::fromUtf8(bytes));
  bench::RawDb raw(db);
  raw.exec("BEGIN");
  QByteArray sql = "INSERT INTO txl (";
  for (int i = 1; i <= kFieldCount; ++i) sql += (i > 1 ? ",F" : "F") + QByteArray::number(i).rightJustified(2, '0');
  sql += ") VALUES (";
  for (int i = 1; i <= kFieldCount; ++i) sql += i > 1 ? ",?" : "?";
  sql += ")";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
  for (size_t r = 1; r < rows.size(); ++r) {
    sqlite3_reset(st);
    for (int i = 1; i <= kFieldCount; ++i) {
      const QByteArray v = rows[r].value(i - 1).toUtf8();
      sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  raw.exec("COMMIT");
}

// As the import command reads a file: opened, its one table loaded, its rows streamed. The
// mapping: the field names (text), the columns in field order (xBase, whose names are cut to
// ten bytes), or what the source recognised (vCard).
int importInto(Book& b, const QString& file, bool updateAll, FormatKind kind = FormatKind::Text) {
  ImportSource source;
  source.setLayout(layout());
  if (source.open(kind, file) || source.tables().isEmpty() || source.load(source.tables().first())) return -1;
  FieldMapping mapping = sameNames();
  if (kind == FormatKind::VCard) mapping = source.autoMapping();
  if (kind == FormatKind::Xbase)
    for (int i = 1; i <= kFieldCount && i <= int(source.table().columns.size()); ++i)
      mapping[size_t(i)] = source.table().columns[size_t(i - 1)].name;
  const std::unique_ptr<RowSource> rows = source.rows();
  const ImportStats s = ImportRows(b.db(), layout(), *rows, mapping, [updateAll](const QString&) {
    return updateAll ? 12 : 11;
  });
  return s.error ? -1 : s.written;
}

// The book's records written once by our own export in another format.
QString exportedFile(int records, const QString& format, const QString& extension) {
  const QString path = QDir(bench::CacheDir()).filePath(QStringLiteral("export-%1.%2").arg(records).arg(extension));
  if (QFile::exists(path)) return path;
  Book b;
  if (b.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || b.open() ||
      ExportRecords(b.db(), layout(), {}, format, path).error)
    qFatal("cannot export the %d book", records);
  return path;
}

// Raw inserts of rows of 22 texts into db, in one transaction; with photos, each row's photo
// (empty for none) goes into the picture field too.
void rawInsert(const QString& db, const std::vector<QStringList>& rows, size_t first,
               const std::vector<QByteArray>* photos = nullptr) {
  bench::RawDb raw(db);
  raw.exec("BEGIN");
  const int columns = photos ? kPhotoField : kFieldCount;
  QByteArray sql = "INSERT INTO txl (";
  for (int i = 1; i <= columns; ++i) sql += (i > 1 ? ",F" : "F") + QByteArray::number(i).rightJustified(2, '0');
  sql += ") VALUES (";
  for (int i = 1; i <= columns; ++i) sql += i > 1 ? ",?" : "?";
  sql += ")";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
  for (size_t r = first; r < rows.size(); ++r) {
    sqlite3_reset(st);
    for (int i = 1; i <= kFieldCount; ++i) {
      const QByteArray v = rows[r].value(i - 1).toUtf8();
      sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    if (photos) {
      const QByteArray& photo = (*photos)[r];
      if (photo.isEmpty()) sqlite3_bind_null(st, kPhotoField);
      else sqlite3_bind_blob(st, kPhotoField, photo.constData(), int(photo.size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  raw.exec("COMMIT");
}

// The least a dBASE III reader does: the header's sizes, the field lengths, then each record
// cut into its fields and decoded (memos are not followed).
void rawXbaseImport(const QString& file, const QString& db) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QByteArray d = in.readAll();
  if (d.size() < 32) return;
  auto u16 = [&](int at) { return int(quint8(d[at])) | int(quint8(d[at + 1])) << 8; };
  const int headerSize = u16(8), recordSize = u16(10);
  std::vector<int> widths;
  for (int at = 32; at + 32 <= headerSize && d[at] != '\x0D'; at += 32) widths.push_back(quint8(d[at + 16]));
  QStringDecoder legacy(CodePageName(CurrentCodePage()));
  std::vector<QStringList> rows;
  for (qsizetype at = headerSize; at + recordSize <= d.size(); at += recordSize) {
    QStringList row;
    qsizetype pos = at + 1;
    for (int w : widths) {
      row << QString(legacy.decode(QByteArrayView(d.constData() + pos, w))).trimmed();
      pos += w;
    }
    rows.push_back(std::move(row));
  }
  rawInsert(db, rows, 0);
}

// The least a vCard reader does: split the lines, a property's value per field, and the photo
// as our import takes it: its folded lines joined, the base64 decoded, the bytes stored.
void rawVCardImport(const QString& file, const QString& db) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QString text = QString::fromUtf8(in.readAll());
  std::vector<QStringList> rows;
  std::vector<QByteArray> photos;
  QStringList row;
  QByteArray photo;
  bool inPhoto = false;
  for (QStringView line : QStringView(text).split(u'\n')) {
    if (inPhoto && !line.isEmpty() && (line.front() == u' ' || line.front() == u'\t')) {
      photo += line.mid(1).trimmed().toLatin1();
      continue;
    }
    inPhoto = false;
    line = line.trimmed();
    if (line.startsWith(u"BEGIN:")) {
      row = QStringList(kFieldCount);
      photo.clear();
    } else if (line.startsWith(u"END:")) {
      rows.push_back(row);
      photos.push_back(QByteArray::fromBase64(photo));
    } else if (const qsizetype colon = line.indexOf(u':'); colon > 0 && row.size() == kFieldCount) {
      if (line.startsWith(u"PHOTO", Qt::CaseInsensitive)) {
        photo = line.mid(colon + 1).toLatin1();
        inPhoto = true;
        continue;
      }
      const qsizetype slot = qsizetype(qHash(line.left(colon)) % kFieldCount);
      row[slot] = line.mid(colon + 1).toString();
    }
  }
  rawInsert(db, rows, 0, &photos);
}

void BM_ImportText(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = textFile(records);
  Pair pair(state, "import (text)", 3.0, records);
  for (auto _ : state) {
    Book b;
    if (b.create(layout())) state.SkipWithError("no book");
    pair.ours([&] {
      if (importInto(b, file, false) != records) state.SkipWithError("import failed");
    });
    const QString raw = emptyRawBook();
    pair.baseline([&] { rawImport(file, raw); });
    QFile::remove(raw);
  }
}

void otherImport(benchmark::State& state, const char* name, FormatKind kind, const QString& format,
                 const QString& extension, void (*raw)(const QString&, const QString&)) {
  const int records = int(state.range(0));
  const QString file = exportedFile(records, format, extension);
  Pair pair(state, name, 3.0, records);
  for (auto _ : state) {
    Book b;
    if (b.create(layout())) state.SkipWithError("no book");
    pair.ours([&] {
      if (importInto(b, file, false, kind) != records) state.SkipWithError("import failed");
    });
    const QString rawDb = emptyRawBook();
    pair.baseline([&] { raw(file, rawDb); });
    QFile::remove(rawDb);
  }
}

void BM_ImportXbase(benchmark::State& state) {
  otherImport(state, "import (xBase)", FormatKind::Xbase, QStringLiteral("Dbase III;"), QStringLiteral("dbf"),
              rawXbaseImport);
}
void BM_ImportVCard(benchmark::State& state) {
  otherImport(state, "import (vCard)", FormatKind::VCard, kVCardFormat, QStringLiteral("vcf"), rawVCardImport);
}

void BM_ImportUpdateAll(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = textFile(records);
  Pair pair(state, "import, update all duplicates", 2.0, records);
  for (auto _ : state) {
    Book full;
    if (full.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || full.open())
      state.SkipWithError("open failed");
    pair.ours([&] {
      if (importInto(full, file, true) != records) state.SkipWithError("import failed");
    });
    Book empty;
    if (empty.create(layout())) state.SkipWithError("no book");
    pair.baseline([&] {
      if (importInto(empty, file, false) != records) state.SkipWithError("import failed");
    });
  }
}

enum class RawFormat { Text, Fixed, VCard };

void rawExport(const QString& db, const QString& out, RawFormat format) {
  const bool fixedWidth = format == RawFormat::Fixed;
  bench::RawDb raw(db);
  sqlite3_stmt* st = nullptr;
  QByteArray sql = "SELECT ";
  for (int i = 1; i <= kFieldCount; ++i) sql += (i > 1 ? ",F" : "F") + QByteArray::number(i).rightJustified(2, '0');
  sql += " FROM txl";
  sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
  const FieldLayout l = layout();
  QByteArray bytes, memo;
  QString text;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < kFieldCount; ++i) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      const QString s = QString::fromUtf8(v ? v : "");
      if (fixedWidth && i + 1 == kFieldCount) {
        memo += v ? v : "";  // the notes go to the memo file, as a whole
      } else if (fixedWidth) {
        // The floor: the stored bytes as they are, without a code-page conversion.
        QByteArray b = QByteArray(v ? v : "").left(l.FieldLengths[i + 1]);
        b.append(QByteArray(qMax<qsizetype>(0, l.FieldLengths[i + 1] - b.size()), ' '));
        bytes += b;
      } else if (format == RawFormat::VCard) {
        if (i == 0) text += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
        if (!s.isEmpty()) text += QStringLiteral("X-F%1:").arg(i + 1) + s + QStringLiteral("\r\n");
        if (i + 1 == kFieldCount) text += QStringLiteral("END:VCARD\r\n");
      } else {
        if (i) text += u',';
        if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
          text += u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        else
          text += s;
      }
    }
    if (format == RawFormat::Text) text += QStringLiteral("\r\n");
  }
  sqlite3_finalize(st);
  QFile f(out);
  if (f.open(QIODevice::WriteOnly)) f.write(fixedWidth ? bytes : text.toUtf8());
  QFile m(out + QStringLiteral(".memo"));
  if (fixedWidth && m.open(QIODevice::WriteOnly)) m.write(memo);
}

void exportBench(benchmark::State& state, const char* name, const QString& format, RawFormat rawFormat) {
  const bool fixedWidth = rawFormat == RawFormat::Fixed;
  const int records = int(state.range(0));
  Book b;
  if (b.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || b.open()) {
    state.SkipWithError("open failed");
    return;
  }
  const QString ours = bench::Scratch(fixedWidth ? QStringLiteral("export-ours.dbf") : QStringLiteral("export-ours.txt"));
  const QString base = bench::Scratch(QStringLiteral("export-baseline"));
  Pair pair(state, name, 3.0, records);
  for (auto _ : state) {
    pair.ours([&] {
      const ExportStats s = ExportRecords(b.db(), layout(), {}, format, ours);
      if (s.error || s.written != records) state.SkipWithError("export failed");
    });
    pair.baseline([&] { rawExport(b.workingCopy(), base, rawFormat); });
  }
  QFile::remove(ours);
  QFile::remove(base);
  QFile::remove(base + QStringLiteral(".memo"));
}

void BM_ExportText(benchmark::State& state) {
  exportBench(state, "export (text)", QStringLiteral("Text;"), RawFormat::Text);
}
void BM_ExportXbase(benchmark::State& state) {
  exportBench(state, "export (xBase)", QStringLiteral("Dbase III;"), RawFormat::Fixed);
}
void BM_ExportVCard(benchmark::State& state) { exportBench(state, "export (vCard)", kVCardFormat, RawFormat::VCard); }

BENCHMARK(BM_ImportText)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_ImportUpdateAll)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_ExportText)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_ExportXbase)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_ImportXbase)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_ExportVCard)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_ImportVCard)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  SetCodePage(LegacyCodePage::Gbk);
  return bench::RunAll(argc, argv);
}
