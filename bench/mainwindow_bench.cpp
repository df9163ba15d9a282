// Main-window benchmarks, each against the raw baseline that bounds it, in the same run:
//
//   open until the list is filled   OpenFile (unpack, open, layout, list)  vs  zstd + sqlite open + one list scan
//   list fill                       FillList                               vs  one plain scan of F00, F01, F03
//   fast find (name, number)        typed text to a filled list            vs  the same condition with built-in LIKE
//                                   (and the first fast find of a book, which makes its pinyin keys, on its own)
//   search of two conditions        the query's list                       vs  the same query with built-in LIKE
//   duplicate test                  one test on the full list (1k/10k/100k entries) vs a plain hash lookup
//
// The list, fast find, search and the duplicate test last well under a millisecond at 1k: their
// rounds repeat each side for a few milliseconds (see bench::Pair::repeatWithin). Peak memory
// with the 100k book open in the window is printed at the end.

#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <memory>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/Startup.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/Records.h"

namespace {

using namespace notes;
using bench::Pair;
using bench::RawDb;

// The window with the book of the size at hand: one book open at a time, as in the program
// (the application state is one per process), reopened when the size changes.
struct OpenWindow {
  int records = -1;
  std::unique_ptr<MainWindow> window;
};

OpenWindow& current() {
  static OpenWindow open;
  return open;
}

MainWindow& window(int records) {
  OpenWindow& o = current();
  if (o.records != records) {
    if (o.window) o.window->CloseDataFile(false);
    o.window = std::make_unique<MainWindow>();
    o.window->OpenFile(bench::SampleBook(records));
    if (o.window->listModel()->count() != records) qFatal("the %d book did not open", records);
    o.records = records;
  }
  return *o.window;
}

// What the program's event loop does between two opens of a user's: the window's posted events
// are delivered and what was let go with deleteLater (the old recent-file entries) is deleted.
void settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenUntilListFilled(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = bench::SampleBook(records);
  const QString plain = bench::Scratch(QStringLiteral("open-baseline.db"));
  // Its own window: the one kept for the other benchmarks is closed first.
  if (current().window) current().window->CloseDataFile(false);
  current() = OpenWindow{};
  MainWindow w;
  // The first open of a process also starts the engine: it is shown on its own, and settled
  // before the rounds, which time the open a user waits for each time.
  static bool firstOfProcess = true;
  {
    QElapsedTimer t;
    t.start();
    w.OpenFile(file);
    if (firstOfProcess)
      bench::Note("open, first of a process", records, double(t.nsecsElapsed()) / 1e9, 0, 0);
    firstOfProcess = false;
    w.CloseDataFile(false);
    settle();
  }
  Pair pair(state, "open until the list is filled", 1.3, records);
  for (auto _ : state) {
    pair.ours([&] { w.OpenFile(file); });
    if (w.listModel()->count() != records) state.SkipWithError("the list is not full");
    w.CloseDataFile(false);
    settle();
    pair.baseline([&] {
      bench::ZstdDecompress(file, plain);
      RawDb db(plain);
      benchmark::DoNotOptimize(db.scanList("SELECT F00, F01, F03 FROM txl"));
    });
    QFile::remove(plain);
  }
}

void BM_FillList(benchmark::State& state) {
  const int records = int(state.range(0));
  MainWindow& w = window(records);
  RawDb raw(App().WorkingCopy);
  Pair pair(state, "list fill", 1.3, records);
  pair.repeatWithin(bench::kShortRound);
  for (auto _ : state) {
    pair.ours([&] { w.FillList(); });
    pair.baseline([&] { benchmark::DoNotOptimize(raw.scanList("SELECT F00, F01, F03 FROM txl")); });
  }
}

void fastFind(benchmark::State& state, const char* name, const QString& typed, const char* rawSql) {
  const int records = int(state.range(0));
  MainWindow& w = window(records);
  RawDb raw(App().WorkingCopy);
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("FstFind"));
  {
    Pair pair(state, name, 2.0, records);
    pair.repeatWithin(bench::kShortRound);
    for (auto _ : state) {
      pair.ours([&] {
        box->setText(typed);
        w.FastFind();
      });
      pair.baseline([&] { benchmark::DoNotOptimize(raw.scanList(rawSql)); });
    }
  }
  state.counters["matches"] = w.listModel()->count();
  // The other benchmarks want the whole list again.
  box->clear();
  w.FillList();
}

void BM_FastFindName(benchmark::State& state) {
  // The first fast find of a book also makes its pinyin keys (one pass over the table): timed
  // once on a book just opened, and shown on its own; the rounds time the keystrokes after it.
  {
    const int records = int(state.range(0));
    if (current().window) current().window->CloseDataFile(false);
    current() = OpenWindow{};
    MainWindow& w = window(records);
    settle();
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("FstFind"));
    QElapsedTimer t;
    t.start();
    box->setText(QStringLiteral("li"));
    w.FastFind();
    bench::Note("fast find, first (keys made)", records, double(t.nsecsElapsed()) / 1e9, 0, 0);
  }
  fastFind(state, "fast find (name)", QStringLiteral("li"),
           "SELECT F00, F01, F03 FROM txl WHERE F01 LIKE 'li%' OR F03 LIKE 'li%' OR F06 LIKE 'li%'");
}

void BM_FastFindNumber(benchmark::State& state) {
  fastFind(state, "fast find (number)", QStringLiteral("138"),
           "SELECT F00, F01, F03 FROM txl WHERE F10 LIKE '138%' OR F11 LIKE '138%' OR F14 LIKE '138%' OR "
           "F15 LIKE '138%' OR F16 LIKE '138%' OR F17 LIKE '138%' OR F18 LIKE '138%' OR F19 LIKE '138%'");
}

// Two conditions joined with "and", as the search dialog writes them, listed as Find lists them.
void BM_SearchTwoConditions(benchmark::State& state) {
  const int records = int(state.range(0));
  MainWindow& w = window(records);
  (void)w;
  Database db;
  if (db.open(App().WorkingCopy).number) {
    state.SkipWithError("cannot open the working copy");
    return;
  }
  RawDb raw(App().WorkingCopy);
  const QString source = QStringLiteral("Select * from txl where [F02]='同事' and [F12] like '*海淀区*'");
  size_t found = 0;
  {
    Pair pair(state, "search of two conditions", 2.0, records);
    pair.repeatWithin(bench::kShortRound);
    for (auto _ : state) {
      pair.ours([&] {
        std::vector<ListItem> items;
        ListRecords(db, source, items);
        found = items.size();
      });
      pair.baseline([&] {
        benchmark::DoNotOptimize(
            raw.scanList("SELECT F00, F01, F03 FROM txl WHERE F02 = '同事' AND F12 LIKE '%海淀区%'"));
      });
    }
  }
  state.counters["matches"] = double(found);
}

// One duplicate test on the whole list: present and absent texts alternately, as a changed and a
// new record ask. The time per test must not grow with the list.
void BM_DuplicateTest(benchmark::State& state) {
  const int records = int(state.range(0));
  MainWindow& w = window(records);
  w.FillList();
  const RecordListModel* model = w.listModel();
  if (model->count() != records) {
    state.SkipWithError("the list is not full");
    return;
  }
  QSet<QString> plain;
  for (int i = 0; i < model->count(); ++i) plain.insert(model->entry(i).text.toCaseFolded());
  std::vector<QString> asked;
  for (int i = 0; i < 2000; ++i) {
    asked.push_back(model->entry(int((i * 7919LL) % model->count())).text);
    asked.push_back(QStringLiteral("nobody %1").arg(i));
  }
  constexpr int kTests = 4000;
  Pair pair(state, "duplicate test (4000 tests)", 3.0, records);
  pair.repeatWithin(bench::kShortRound);
  for (auto _ : state) {
    pair.ours([&] {
      for (const QString& t : asked) benchmark::DoNotOptimize(model->hasOtherEntry(t, -1));
    });
    pair.baseline([&] {
      for (const QString& t : asked) benchmark::DoNotOptimize(plain.contains(t.toCaseFolded()));
    });
  }
  state.counters["list_entries"] = model->count();
  state.counters["tests"] = kTests;
}

// A few milliseconds at 1k: many rounds, so the median is not one of five noisy ones.
ORVIK_BENCH_SIZED(BM_OpenUntilListFilled, 61, 21, 9);
BENCHMARK(BM_FillList)->Apply(bench::Sizes)->Apply(bench::RepeatShort);
BENCHMARK(BM_DuplicateTest)->Apply(bench::Sizes)->Apply(bench::RepeatShort);
BENCHMARK(BM_FastFindName)->Apply(bench::Sizes)->Apply(bench::RepeatShort);
BENCHMARK(BM_FastFindNumber)->Apply(bench::Sizes)->Apply(bench::RepeatShort);
BENCHMARK(BM_SearchTwoConditions)->Apply(bench::Sizes)->Apply(bench::RepeatShort);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  InitProgramFolder(QDir(bench::CacheDir()).filePath(QStringLiteral("program")));
  InitDefaultLayout();
  const int rc = bench::RunAll(argc, argv);
  if (current().window) current().window->CloseDataFile(false);
  // Peak memory of the whole run, the largest book open in its window included.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
  current().window.reset();
  return rc;
}
