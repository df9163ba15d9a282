// Streaming import and export, each against the plain parser or writer in the same run:
//
//   import (csv)     read + decode + parse + map + append through the store   vs  ParseCsv over the
//                    whole file read at once (the plain RFC 4180 parser alone)
//   import (vCard)   the same for a vCard file                                 vs  ReadVCards over the
//                    whole file (the plain vCard parser alone)
//   export (vCard)   ExportRecords "vCard"                                     vs  a raw scan written as
//                    bare property lines
//
// The ratio shows what mapping and storing add; the time per row must stay flat from 1k to
// 100k rows. "peak MB" runs notes-cli on the same files and sets its peak resident memory
// against that of opening the same book, adding one record and saving it (goal: within 2x).

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/core/ExportCore.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/formats/TextFile.h"
#include "notes/exchange/formats/VCard.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace {

using namespace notes;

// The files to import: each sample book exported once into the cache folder.
QString SourceFile(int records, const QString& format, const char* ext) {
  const QString path = QDir(bench::CacheDir()).filePath(QStringLiteral("stream-%1.%2").arg(records).arg(QLatin1String(ext)));
  if (!QFile::exists(path)) {
    Book b;
    if (b.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || b.open().number) qFatal("cannot open");
    if (ExportRecords(b.db(), DefaultLayout(), {}, format, path).error) qFatal("cannot export");
  }
  return path;
}

void ImportInto(benchmark::State& state, FormatKind kind, const QString& file, int records) {
  Book book;
  if (book.create(DefaultLayout()).number) state.SkipWithError("no book");
  ImportSource source;
  source.setLayout(DefaultLayout());
  if (source.open(kind, file) || source.load(source.tables().value(0))) state.SkipWithError("cannot read");
  const auto rows = source.rows();
  const ImportStats stats = ImportRows(book.db(), DefaultLayout(), *rows, source.autoMapping(), {});
  if (stats.error || stats.written != records) state.SkipWithError("import failed");
}

QByteArray WholeFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_ImportCsvStream(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = SourceFile(records, QStringLiteral("Text;"), "csv");
  bench::Pair pair(state, "import csv (streamed) vs plain parser", 0, records);
  for (auto _ : state) {
    pair.ours([&] { ImportInto(state, FormatKind::Text, file, records); });
    pair.baseline([&] { benchmark::DoNotOptimize(ParseCsv(DecodeTextFile(WholeFile(file))).size()); });
  }
}

void BM_ImportVCard(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = SourceFile(records, kVCardFormat, "vcf");
  bench::Pair pair(state, "import vCard vs plain parser", 0, records);
  for (auto _ : state) {
    pair.ours([&] { ImportInto(state, FormatKind::VCard, file, records); });
    pair.baseline([&] { benchmark::DoNotOptimize(ReadVCards(WholeFile(file)).cards.size()); });
  }
}

void BM_ExportVCard(benchmark::State& state) {
  const int records = int(state.range(0));
  Book b;
  if (b.unpack(bench::SampleBook(records)).status != UnpackStatus::Ok || b.open().number) state.SkipWithError("open");
  const QString out = bench::Scratch(QStringLiteral("stream-out.vcf"));
  const QString plain = bench::Scratch(QStringLiteral("stream-plain.vcf"));
  bench::Pair pair(state, "export vCard vs raw scan", 0, records);
  for (auto _ : state) {
    pair.ours([&] {
      if (ExportRecords(b.db(), DefaultLayout(), {}, kVCardFormat, out).written != records) state.SkipWithError("export");
    });
    pair.baseline([&] {
      QFile f(plain);
      f.open(QIODevice::WriteOnly);
      EngineError e;
      Statement st = b.db().prepare(QStringLiteral("Select * from txl"), &e);
      while (st.step() == Statement::Step::Row) {
        QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        for (int c = 1; c <= kFieldCount; ++c) card += "X:" + st.text(c).toUtf8() + "\r\n";
        f.write(card + "END:VCARD\r\n");
      }
    });
  }
}

// Peak resident memory of notes-cli with args, in bytes, as the program reports it (VmHWM): a
// parent's own measure of its child would count the pages it shared before the exec.
double PeakBytes(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("NOTES_CLI_PEAK_MEMORY"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/notes-cli"), args);
  p.waitForFinished(-1);
  for (const QByteArray& line : p.readAllStandardError().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
  return 0;
}

// Peak memory is reported as notes whose "ms" columns hold megabytes: ours (the import or
// export) against the baseline (opening the book, adding one record and saving it).
void BM_PeakMemory(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString book = bench::SampleBook(records);
  const QString csv = SourceFile(records, QStringLiteral("Text;"), "csv");
  const QString vcf = SourceFile(records, kVCardFormat, "vcf");
  const QString one = QDir(bench::CacheDir()).filePath(QStringLiteral("stream-one.csv"));
  {
    QFile f(one);
    f.open(QIODevice::WriteOnly);
    f.write("Name\r\nNobody Atall\r\n");
  }
  for (auto _ : state) {
    // Opening the book, adding one record and saving it: what having the book open costs.
    const QString copy = bench::Scratch(QStringLiteral("stream-copy.Kp3"));
    QFile::copy(book, copy);
    const double open = PeakBytes({QStringLiteral("import"), one, copy}) / 1e6;
    auto importPeak = [&](const QString& file) {
      return PeakBytes({QStringLiteral("import"), file, bench::Scratch(QStringLiteral("stream-new.Kp3"))}) / 1e6;
    };
    const double peaks[] = {
        importPeak(csv), importPeak(vcf),
        PeakBytes({QStringLiteral("export"), book, bench::Scratch(QStringLiteral("stream-peak.csv"))}) / 1e6,
        PeakBytes({QStringLiteral("export"), book, bench::Scratch(QStringLiteral("stream-peak.vcf"))}) / 1e6,
        PeakBytes({QStringLiteral("export"), book, bench::Scratch(QStringLiteral("stream-peak.dbf"))}) / 1e6};
    const char* names[] = {"peak MB (ms col) import csv", "peak MB (ms col) import vCard",
                           "peak MB (ms col) export csv", "peak MB (ms col) export vCard",
                           "peak MB (ms col) export dBASE"};
    for (size_t i = 0; i < std::size(peaks); ++i) bench::Note(names[i], records, peaks[i] / 1e3, open / 1e3, 2.0);
    state.counters["open_MB"] = open;
  }
}

}  // namespace

BENCHMARK(BM_ImportCsvStream)->Apply(bench::Sizes)->Apply(bench::Repeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVCard)->Apply(bench::Sizes)->Apply(bench::Repeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportVCard)->Apply(bench::Sizes)->Apply(bench::Repeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Apply(bench::Sizes)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // image plug-ins for the sample photos
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  return bench::RunAll(argc, argv);
}
