// The duplicate scan (every rule on) of sample books with 1% duplicates added, against the raw
// baseline that bounds it: one plain SQLite read of the same columns. Goal: under 0.5 s at
// 100k records, and linear growth from 10k (compare us_per_record).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <map>
#include <memory>

#include "notes/duplicates/core/Duplicates.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include "tools/sample/SampleBook.h"

namespace {

using namespace notes;

// A sample book with one record in a hundred entered again: another nickname, the mobile
// written with +86, the name in traditional form where the sample has one.
Book& book(int records) {
  static std::map<int, std::unique_ptr<Book>> open;
  auto& b = open[records];
  if (b) return *b;
  const QString dir = QDir::temp().filePath(QStringLiteral("orvik-bench-duplicates"));
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(QStringLiteral("book-%1-v1.Kp3").arg(records));
  if (!QFile::exists(path)) {
    SampleOptions o;
    o.records = records;
    o.photoPercent = 0;
    if (!WriteSampleBook(path, o).ok) qFatal("cannot make %s", qPrintable(path));
  }
  b = std::make_unique<Book>();
  if (b->unpack(path).status != UnpackStatus::Ok || b->open()) qFatal("cannot open %s", qPrintable(path));
  QString columns, copied;
  for (int i = 2; i <= kFieldCount; ++i) {
    if (i == 17) continue;
    columns += QStringLiteral(", [F%1]").arg(i, 2, 10, QChar(u'0'));
  }
  const QString sql = QStringLiteral(
                          "insert into txl ([F01], [F17]%1) select 'again' || [F00], '+86 ' || [F17]%1 "
                          "from txl where [F00] % 100 = 7")
                          .arg(columns);
  if (EngineError e = b->db().execute(sql)) qFatal("%s", qPrintable(e.text));
  return *b;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

size_t plainRead(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  QByteArray sql = "select F00";
  for (int i = 1; i <= kFieldCount; ++i) sql += QByteArray(", F") + QByteArray::number(i).rightJustified(2, '0');
  sql += ", length(F23) from txl order by F00";
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 1; i <= kFieldCount; ++i) bytes += size_t(sqlite3_column_bytes(st, i));
  sqlite3_finalize(st);
  return bytes;
}

void BM_DuplicateScan(benchmark::State& state) {
  Book& b = book(int(state.range(0)));
  const FieldLayout layout = DefaultLayout();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(b.db().path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  double ours = 0, base = 0;
  size_t groups = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    std::vector<DuplicateGroup> found;
    ScanDuplicates(b.db(), layout, kRuleExact | kAllDuplicateRules, found);
    ours += seconds(t);
    state.SetIterationTime(seconds(t));
    groups = found.size();
    t.restart();
    benchmark::DoNotOptimize(plainRead(raw));
    base += seconds(t);
  }
  sqlite3_close(raw);
  const double n = double(state.iterations());
  state.counters["ours_ms"] = benchmark::Counter(ours * 1e3 / n);
  state.counters["base_ms"] = benchmark::Counter(base * 1e3 / n);
  state.counters["ratio"] = benchmark::Counter(base > 0 ? ours / base : 0);
  state.counters["us_per_record"] = benchmark::Counter(ours * 1e6 / n / double(state.range(0)));
  state.counters["goal_ms"] = benchmark::Counter(500);
  state.counters["met"] = benchmark::Counter(ours / n < 0.5 ? 1 : 0);
  state.counters["groups"] = benchmark::Counter(double(groups));
}

BENCHMARK(BM_DuplicateScan)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
