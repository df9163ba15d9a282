// Pinyin benchmarks, each against the bound it must keep, in the same run:
//
//   keys at open      what building the pinyin keys adds to the open (the one pass that makes
//                     the list and the keys, less the plain list of the same table) vs the
//                     whole open of the book in the window (goal: under 20% of it)
//   pinyin fast find  FastFind of "zhangw" in the window (query, keys, list) vs the plain name
//                     query with SQLite's own LIKE on the same working copy (goal: at most 2x)
//   as-you-type       each narrowing of "l", "lm", "lml" in the window at 10k records vs one
//                     frame of a 60 Hz screen (goal: every narrowing under 16.7 ms)
//
// Books come from the deterministic sample generator.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <map>
#include <memory>

#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/Startup.h"
#include "notes/pinyin/FindIndex.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/Records.h"
#include "tools/sample/SampleBook.h"

namespace {

using namespace notes;

QString bookFile(int records) {
  const QString dir = QDir::temp().filePath(QStringLiteral("orvik-bench-pinyin"));
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(QStringLiteral("book-%1-v1.Kp3").arg(records));
  if (!QFile::exists(path)) {
    SampleOptions o;
    o.records = records;
    o.photoPercent = 5;
    if (!WriteSampleBook(path, o).ok) qFatal("cannot make %s", qPrintable(path));
  }
  return path;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

std::map<int, std::unique_ptr<MainWindow>>& windows() {
  static std::map<int, std::unique_ptr<MainWindow>> open;
  return open;
}

MainWindow& window(int records) {
  auto& w = windows()[records];
  if (!w) {
    w = std::make_unique<MainWindow>();
    w->OpenFile(bookFile(records));
  }
  return *w;
}

void ratio(benchmark::State& state, double ours, double base, double goal) {
  const double n = double(state.iterations());
  state.counters["ours_ms"] = benchmark::Counter(ours * 1e3 / n);
  state.counters["base_ms"] = benchmark::Counter(base * 1e3 / n);
  state.counters["ratio"] = benchmark::Counter(base > 0 ? ours / base : 0);
  state.counters["goal"] = benchmark::Counter(goal);
  state.counters["met"] = benchmark::Counter(base > 0 && ours / base <= goal ? 1 : 0);
}

void BM_KeysAtOpen(benchmark::State& state) {
  const QString file = bookFile(int(state.range(0)));
  double keys = 0, open = 0, gross = 0;
  for (auto _ : state) {
    MainWindow w;
    QElapsedTimer t;
    t.start();
    w.OpenFile(file);  // unpack, bind, the list and its keys from one pass over the table
    open += seconds(t);
    // What the keys add to that pass: the pass that makes list and keys against the plain
    // list of the same table.
    std::vector<ListItem> items;
    FindIndex index;
    t.restart();
    index.attach(*w.database(), &items);
    const double both = seconds(t);
    t.restart();
    ListRecords(*w.database(), QStringLiteral("txl"), items);
    const double plain = seconds(t);
    keys += std::max(0.0, both - plain);
    gross += both;
    state.SetIterationTime(std::max(1e-9, both - plain));
    state.counters["records"] = benchmark::Counter(index.size());
    index.detach();
    w.CloseDataFile(false);
  }
  ratio(state, keys, open, 0.2);
  state.counters["list_and_keys_ms"] = benchmark::Counter(gross * 1e3 / double(state.iterations()));
}

// The name query fast find makes of a word, with SQLite's own LIKE, read as the list would.
size_t plainNameQuery(sqlite3* db, const char* prefix) {
  const QByteArray sql = QByteArray("select F00, F01, F03 from txl where F01 like '") + prefix + "%' or F03 like '" +
                         prefix + "%' or F06 like '" + prefix + "%'";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  std::vector<std::pair<int, QString>> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* f01 = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const auto* f03 = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    QString text = QString::fromUtf8(f03 ? f03 : "");
    if (f01 && *f01) text += QLatin1Char('[') + QString::fromUtf8(f01) + QLatin1Char(']');
    rows.emplace_back(sqlite3_column_int(st, 0), std::move(text));
  }
  sqlite3_finalize(st);
  return rows.size();
}

void BM_PinyinFastFind(benchmark::State& state) {
  MainWindow& w = window(int(state.range(0)));
  sqlite3* raw = nullptr;
  sqlite3_open_v2(App().WorkingCopy.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("FstFind"));
  double ours = 0, base = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    box->setText(QStringLiteral("zhangw"));
    w.FastFind();
    ours += seconds(t);
    state.SetIterationTime(seconds(t));
    t.restart();
    benchmark::DoNotOptimize(plainNameQuery(raw, "zhangw"));
    base += seconds(t);
  }
  sqlite3_close(raw);
  ratio(state, ours, base, 2.0);
  state.counters["matches"] = benchmark::Counter(w.listModel()->count());
}

void BM_AsYouTypeNarrowing(benchmark::State& state) {
  MainWindow& w = window(int(state.range(0)));
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("FstFind"));
  double slowest = 0, total = 0;
  int steps = 0;
  for (auto _ : state) {
    for (const char* typed : {"l", "lm", "lml"}) {
      QElapsedTimer t;
      t.start();
      box->setText(QString::fromLatin1(typed));
      w.FastFind();  // what the pause after a keystroke runs
      const double s = seconds(t);
      slowest = std::max(slowest, s);
      total += s;
      ++steps;
    }
    state.SetIterationTime(total / steps);
  }
  state.counters["mean_ms"] = benchmark::Counter(total * 1e3 / steps);
  state.counters["slowest_ms"] = benchmark::Counter(slowest * 1e3);
  state.counters["frame_ms"] = benchmark::Counter(1000.0 / 60.0);
  state.counters["met"] = benchmark::Counter(slowest * 1e3 < 1000.0 / 60.0 ? 1 : 0);
}

BENCHMARK(BM_KeysAtOpen)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinFastFind)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsYouTypeNarrowing)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  InitProgramFolder(QDir::temp().filePath(QStringLiteral("orvik-bench-pinyin")));
  InitDefaultLayout();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (auto& [records, w] : windows()) w->CloseDataFile(false);
  windows().clear();
  benchmark::Shutdown();
  return 0;
}
