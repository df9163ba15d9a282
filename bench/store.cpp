// Store benchmarks. Each measures our operation and, in the same iteration, the plain baseline
// that bounds it, and reports the ratio (target: within 1.3) and the time per record (target:
// flat from 1k to 100k records).
//
//   open: UnpackDataFile + open + row count  vs  zstd decompression + sqlite open + row count
//   save: compact + pack beside + replace    vs  sqlcipher_export into a plain file + zstd -9
//
// The books are generated once (deterministic, 5% with photos) into a cache folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zstd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <vector>

#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tools/sample/SampleBook.h"

namespace {

using notes::Book;

QString cacheDir() {
  const QString d = QDir::temp().filePath(QStringLiteral("orvik-bench-store"));
  QDir().mkpath(d);
  return d;
}

QString bookFile(int records) {
  const QString path = QDir(cacheDir()).filePath(QStringLiteral("book-%1-v1.Kp3").arg(records));
  if (!QFile::exists(path)) {
    notes::SampleOptions o;
    o.records = records;
    o.photoPercent = 5;
    const notes::SaveResult r = notes::WriteSampleBook(path, o);
    if (!r.ok) qFatal("cannot make %s: %s", qPrintable(path), qPrintable(r.error));
  }
  return path;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Plain zstd: stream-decompress the whole file (the library skips our header frame by itself).
bool plainDecompress(const QString& in, const QString& out) {
  QFile src(in), dst(out);
  if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly)) return false;
  ZSTD_DCtx* d = ZSTD_createDCtx();
  std::vector<char> obuf(ZSTD_DStreamOutSize());
  QByteArray chunk;
  while (!(chunk = src.read(1 << 20)).isEmpty()) {
    ZSTD_inBuffer ib{chunk.constData(), size_t(chunk.size()), 0};
    while (ib.pos < ib.size) {
      ZSTD_outBuffer ob{obuf.data(), obuf.size(), 0};
      if (ZSTD_isError(ZSTD_decompressStream(d, &ob, &ib))) return false;
      dst.write(obuf.data(), qint64(ob.pos));
    }
  }
  ZSTD_freeDCtx(d);
  return true;
}

bool plainCompress(const QString& in, const QString& out) {
  QFile src(in), dst(out);
  if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly)) return false;
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 9);
  std::vector<char> obuf(ZSTD_CStreamOutSize());
  QByteArray chunk;
  qint64 done = 0;
  const qint64 total = src.size();
  for (;;) {
    chunk = src.read(1 << 20);
    done += chunk.size();
    const bool last = chunk.isEmpty() || done >= total;
    ZSTD_inBuffer ib{chunk.constData(), size_t(chunk.size()), 0};
    for (;;) {
      ZSTD_outBuffer ob{obuf.data(), obuf.size(), 0};
      const size_t rem = ZSTD_compressStream2(c, &ob, &ib, last ? ZSTD_e_end : ZSTD_e_continue);
      if (ZSTD_isError(rem)) return false;
      dst.write(obuf.data(), qint64(ob.pos));
      if (last ? rem == 0 : ib.pos == ib.size) break;
    }
    if (last) break;
  }
  ZSTD_freeCCtx(c);
  return true;
}

long long sqliteCount(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM txl", -1, &st, nullptr);
  long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return n;
}

void BM_UnpackOpen(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = bookFile(records);
  const QString plain = QDir(cacheDir()).filePath(QStringLiteral("baseline.db"));
  double ours = 0, base = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    {
      Book b;
      if (b.unpack(file).status != notes::UnpackStatus::Ok || b.open().number)
        state.SkipWithError("open failed");
      int n = 0;
      notes::CountRecords(b.db(), QStringLiteral("txl"), n);
      benchmark::DoNotOptimize(n);
      if (n != records) state.SkipWithError("wrong count");
    }  // closing deletes the working copy, as the program does
    const double s = seconds(t);
    state.SetIterationTime(s);
    ours += s;

    t.start();
    plainDecompress(file, plain);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(plain).constData(), &db);
    benchmark::DoNotOptimize(sqliteCount(db));
    sqlite3_close(db);
    QFile::remove(plain);
    base += seconds(t);
  }
  state.counters["baseline_ms"] = base * 1000 / double(state.iterations());
  state.counters["ratio"] = ours / base;
  state.counters["us_per_record"] = ours * 1e6 / double(state.iterations()) / records;
}

void BM_Save(benchmark::State& state) {
  const int records = int(state.range(0));
  Book b;
  if (b.unpack(bookFile(records)).status != notes::UnpackStatus::Ok || b.open().number) {
    state.SkipWithError("open failed");
    return;
  }
  const QString target = QDir(cacheDir()).filePath(QStringLiteral("saved.Kp3"));
  const QString compact = QDir(cacheDir()).filePath(QStringLiteral("baseline-compact.db"));
  const QString packed = QDir(cacheDir()).filePath(QStringLiteral("baseline.zst"));
  double ours = 0, base = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    if (!b.save(target).ok) state.SkipWithError("save failed");
    const double s = seconds(t);
    state.SetIterationTime(s);
    ours += s;

    t.start();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(b.workingCopy()).constData(), &db);
    QFile::remove(compact);
    const QByteArray sql =
        "ATTACH '" + QFile::encodeName(compact) + "' AS c KEY ''; SELECT sqlcipher_export('c'); DETACH c;";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    plainCompress(compact, packed);
    base += seconds(t);
  }
  QFile::remove(compact);
  QFile::remove(packed);
  QFile::remove(target);
  state.counters["baseline_ms"] = base * 1000 / double(state.iterations());
  state.counters["ratio"] = ours / base;
  state.counters["us_per_record"] = ours * 1e6 / double(state.iterations()) / records;
  state.counters["packed_kB"] = double(QFile(bookFile(records)).size()) / 1024;
}

BENCHMARK(BM_UnpackOpen)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // image plug-ins for the sample photos
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
