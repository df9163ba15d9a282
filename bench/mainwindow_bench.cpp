// Main-window benchmarks, each against the raw baseline that bounds it, in the same run:
//
//   FillList              vs  one plain scan of F00, F01, F03 into a vector (SQLite C API)
//   fast find (name, number) vs  the same condition with SQLite's built-in LIKE
//   duplicate test        at 1k and 100k entries (must not grow with the list)
//
// Books come from the deterministic sample generator (5% with photos). Peak memory with the
// 100k book open in the window is printed at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <map>
#include <memory>

#include "notes/mainwindow/FastFind.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/Startup.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/Records.h"
#include "notes/store/WorkingCopy.h"
#include "tools/sample/SampleBook.h"

namespace {

using namespace notes;

QString bookFile(int records) {
  const QString dir = QDir::temp().filePath(QStringLiteral("orvik-bench-mainwindow"));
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

// One window per book size, opened once and kept for every benchmark.
struct OpenBook {
  std::unique_ptr<MainWindow> window;
  QString workingCopy;
};

std::map<int, OpenBook>& books() {
  static std::map<int, OpenBook> open;
  return open;
}

OpenBook& book(int records) {
  OpenBook& b = books()[records];
  if (!b.window) {
    b.window = std::make_unique<MainWindow>();
    b.window->OpenFile(bookFile(records));
    b.workingCopy = App().WorkingCopy;
  }
  return b;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Plain SQLite on the same working copy.
struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr); }
  ~RawDb() { sqlite3_close(db); }
  // Rows of a query, read into a vector as the list would hold them.
  size_t scan(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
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
};

void report(benchmark::State& state, double ours, double base) {
  state.counters["ours_ms"] = benchmark::Counter(ours * 1e3 / double(state.iterations()));
  state.counters["base_ms"] = benchmark::Counter(base * 1e3 / double(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(base > 0 ? ours / base : 0);
  state.counters["us_per_record"] =
      benchmark::Counter(ours * 1e6 / double(state.iterations()) / double(state.range(0)));
}

void BM_FillList(benchmark::State& state) {
  OpenBook& b = book(int(state.range(0)));
  RawDb raw(b.workingCopy);
  double ours = 0, base = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    b.window->FillList();
    ours += seconds(t);
    t.restart();
    benchmark::DoNotOptimize(raw.scan("select F00, F01, F03 from txl"));
    base += seconds(t);
    state.SetIterationTime(seconds(t));
  }
  report(state, ours, base);
}

void fastFind(benchmark::State& state, const QString& typed, const char* rawSql) {
  OpenBook& b = book(int(state.range(0)));
  RawDb raw(b.workingCopy);
  auto* box = b.window->findChild<QLineEdit*>(QStringLiteral("FstFind"));
  double ours = 0, base = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    box->setText(typed);
    b.window->FastFind();
    ours += seconds(t);
    t.restart();
    benchmark::DoNotOptimize(raw.scan(rawSql));
    base += seconds(t);
    state.SetIterationTime(seconds(t));
  }
  report(state, ours, base);
  state.counters["matches"] = benchmark::Counter(b.window->listModel()->count());
}

void BM_FastFindName(benchmark::State& state) {
  fastFind(state, QStringLiteral("li"),
           "select F00, F01, F03 from txl where F01 like 'li%' or F03 like 'li%' or F06 like 'li%'");
}

void BM_FastFindNumber(benchmark::State& state) {
  fastFind(state, QStringLiteral("138"),
           "select F00, F01, F03 from txl where F10 like '138%' or F11 like '138%' or F14 like '138%' or "
           "F15 like '138%' or F16 like '138%' or F17 like '138%' or F18 like '138%' or F19 like '138%'");
}

void BM_DuplicateTest(benchmark::State& state) {
  OpenBook& b = book(int(state.range(0)));
  b.window->FillList();
  const RecordListModel* model = b.window->listModel();
  const QString existing = model->entry(model->count() / 2).text;
  int i = 0;
  for (auto _ : state) {
    // One present and one absent text per round, as a changed and a new record would ask.
    benchmark::DoNotOptimize(model->hasOtherEntry(existing, -1));
    benchmark::DoNotOptimize(model->countMatching(QStringLiteral("nobody %1").arg(++i & 1023)));
  }
}

BENCHMARK(BM_FillList)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFindName)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFindNumber)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateTest)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  InitProgramFolder(QDir::temp().filePath(QStringLiteral("orvik-bench-mainwindow")));
  InitDefaultLayout();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (auto& [records, b] : books()) b.window->CloseDataFile(false);
  // Peak memory of the whole run, the 100k book open in its window included.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
  books().clear();
  benchmark::Shutdown();
  return 0;
}
