// Store benchmarks, each against its raw baseline in the same run:
//
//   open protected   unpack + open with the password + list scan   vs  zstd + SQLCipher key + scan
//   key derivation   the key of an empty protected database alone (a fixed cost per open)
//   save plain       compact + pack (level 9) + replace             vs  sqlcipher_export + zstd -9
//   save protected   compact + pack (fastest level) + replace       vs  the engine's compaction alone
//                    (and, as a note, vs the same compaction keyed with the connection's derived
//                    key, as our save is: the baseline derives a key, our save does not)

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"

namespace {

using bench::Pair;
using bench::RawDb;

void BM_OpenProtected(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = bench::SampleBook(records, true);
  const QString plain = bench::Scratch(QStringLiteral("open-baseline.db"));
  Pair pair(state, "open protected book", 1.3, records);
  for (auto _ : state) {
    pair.ours([&] {
      notes::Book b;
      if (b.unpack(file).status != notes::UnpackStatus::Ok || b.open(bench::kPassword).number)
        state.SkipWithError("open failed");
      // The list as the window's first fill takes it: the one the open read beside its check.
      std::vector<notes::ListItem> items;
      if (!b.takeFirstList(items)) notes::ListRecords(b.db(), QStringLiteral("txl"), items);
      if (int(items.size()) != records) state.SkipWithError("wrong count");
    });  // closing deletes the working copy, as the program does
    pair.baseline([&] {
      bench::ZstdDecompress(file, plain);
      RawDb db(plain, bench::kPassword);
      benchmark::DoNotOptimize(db.scanList("SELECT F00, F01, F03 FROM txl"));
    });
    QFile::remove(plain);
  }
}

// The key derivation alone: a protected database of one table, opened and read once.
void BM_KeyDerivation(benchmark::State& state) {
  const QString file = bench::Scratch(QStringLiteral("kdf.db"));
  const QString plainFile = bench::Scratch(QStringLiteral("kdf-plain.db"));
  {
    RawDb db(file, bench::kPassword);
    db.exec("CREATE TABLE t (x)");
    RawDb plain(plainFile);
    plain.exec("CREATE TABLE t (x)");
  }
  Pair pair(state, "key derivation (fixed cost of a protected open)", 0);
  for (auto _ : state) {
    pair.ours([&] {
      RawDb db(file, bench::kPassword);
      benchmark::DoNotOptimize(db.count("SELECT count(*) FROM sqlite_master"));
    });
    pair.baseline([&] {
      RawDb db(plainFile);  // the same open of a plain database
      benchmark::DoNotOptimize(db.count("SELECT count(*) FROM sqlite_master"));
    });
  }
  QFile::remove(file);
  QFile::remove(plainFile);
}

void save(benchmark::State& state, bool protectedBook) {
  const int records = int(state.range(0));
  notes::Book b;
  if (b.unpack(bench::SampleBook(records, protectedBook)).status != notes::UnpackStatus::Ok ||
      b.open(protectedBook ? bench::kPassword : QString()).number) {
    state.SkipWithError("open failed");
    return;
  }
  const QString target = bench::Scratch(QStringLiteral("saved.Kp3"));
  const QString compact = bench::Scratch(QStringLiteral("save-baseline.db"));
  const QString packed = bench::Scratch(QStringLiteral("save-baseline.zst"));
  Pair pair(state, protectedBook ? "save protected book" : "save plain book", protectedBook ? 1.1 : 1.3, records);
  const QByteArray key = protectedBook ? bench::kPassword.toUtf8() : QByteArray();
  // Open once, as the program's connection is: the save starts from an open book.
  RawDb db(b.workingCopy(), QString::fromUtf8(key));
  db.count("SELECT count(*) FROM sqlite_master");
  std::vector<double> oursTimes, sameKeyTimes;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    pair.ours([&] {
      if (!b.save(target).ok) state.SkipWithError("save failed");
    });
    oursTimes.push_back(double(t.nsecsElapsed()) / 1e9);
    pair.baseline([&] {
      // The engine's own compaction into a fresh file (and for a plain book plain zstd -9).
      const QByteArray sql = "ATTACH '" + QFile::encodeName(compact) + "' AS c KEY '" + key +
                             "'; SELECT sqlcipher_export('c'); DETACH c;";
      db.exec(sql.constData());
      if (!protectedBook) bench::ZstdCompress(compact, packed, notes::kPlainPackLevel);
    });
    QFile::remove(compact);
    if (protectedBook) {
      // Without KEY the attached file takes the connection's derived key and salt.
      t.restart();
      db.exec(("ATTACH '" + QFile::encodeName(compact) + "' AS c; SELECT sqlcipher_export('c'); DETACH c;").constData());
      sameKeyTimes.push_back(double(t.nsecsElapsed()) / 1e9);
      QFile::remove(compact);
    }
    QFile::remove(packed);
  }
  if (protectedBook && !state.error_occurred())
    bench::Note("save protected book vs the compaction without a key derivation", records,
                bench::StatsOf(oursTimes).median, bench::StatsOf(sameKeyTimes).median, 0);
  state.counters["packed_kB"] = double(QFile(target).size()) / 1024;
  QFile::remove(target);
}

void BM_SavePlain(benchmark::State& state) { save(state, false); }
void BM_SaveProtected(benchmark::State& state) { save(state, true); }

BENCHMARK(BM_KeyDerivation)->Apply(bench::Repeat);
ORVIK_BENCH_SIZED(BM_OpenProtected, 15, 15, 9);
BENCHMARK(BM_SavePlain)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_SaveProtected)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // image plug-ins for the sample photos
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  return bench::RunAll(argc, argv);
}
