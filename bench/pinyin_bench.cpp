// Pinyin keys and fast find by pinyin, each against the bound it must keep:
//
//   keys at open      what building the pinyin keys adds to the open (the one pass that makes
//                     the list and the keys, less the plain list of the same table) against the
//                     whole open of the book in the window (goal: under 20% of it, at 100k)
//   pinyin fast find  FastFind of "zhangw" in the window (query, keys, list) against the plain
//                     name query with SQLite's own LIKE on the same working copy (goal: 2x)
//   as-you-type       the slowest narrowing of "l", "lm", "lml" in the window against one frame
//                     of a 60 Hz screen (goal at 10k: within the frame)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <memory>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/Startup.h"
#include "notes/pinyin/FindIndex.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/Records.h"

namespace {

using namespace notes;
using bench::Pair;

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// One window with the book of the size at hand, as in the program.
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
    o.records = records;
  }
  return *o.window;
}

void BM_KeysAtOpen(benchmark::State& state) {
  const int records = int(state.range(0));
  const QString file = bench::SampleBook(records);
  if (current().window) current().window->CloseDataFile(false);
  current() = OpenWindow{};
  Pair pair(state, "pinyin keys at open (share of the open)", records == 100000 ? 0.2 : 0, records);
  for (auto _ : state) {
    MainWindow w;
    QElapsedTimer t;
    t.start();
    w.OpenFile(file);  // unpack, bind, the list and its keys from one pass over the table
    pair.addBaseline(seconds(t));
    std::vector<ListItem> items;
    FindIndex index;
    t.restart();
    index.attach(*w.database(), &items);
    const double both = seconds(t);
    t.restart();
    ListRecords(*w.database(), QStringLiteral("txl"), items);
    pair.addOurs(std::max(0.0, both - seconds(t)));
    index.detach();
    w.CloseDataFile(false);
  }
}

void BM_PinyinFastFind(benchmark::State& state) {
  const int records = int(state.range(0));
  MainWindow& w = window(records);
  bench::RawDb raw(App().WorkingCopy);
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("FstFind"));
  Pair pair(state, "pinyin fast find \"zhangw\" vs LIKE name query", records == 100000 ? 2.0 : 0, records);
  for (auto _ : state) {
    pair.ours([&] {
      box->setText(QStringLiteral("zhangw"));
      w.FastFind();
    });
    pair.baseline([&] {
      benchmark::DoNotOptimize(raw.scanList(
          "select F00, F01, F03 from txl where F01 like 'zhangw%' or F03 like 'zhangw%' or F06 like 'zhangw%'"));
    });
  }
  state.counters["matches"] = w.listModel()->count();
}

void BM_AsYouTypeNarrowing(benchmark::State& state) {
  const int records = int(state.range(0));
  MainWindow& w = window(records);
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("FstFind"));
  double slowest = 0;
  for (auto _ : state) {
    for (const char* typed : {"l", "lm", "lml"}) {
      QElapsedTimer t;
      t.start();
      box->setText(QString::fromLatin1(typed));
      w.FastFind();  // what the pause after a keystroke runs
      slowest = std::max(slowest, seconds(t));
    }
  }
  bench::Note("as-you-type narrowing, slowest of l/lm/lml vs a 60 Hz frame", records, slowest, 1.0 / 60,
              records == 10000 ? 1.0 : 0);
}

BENCHMARK(BM_KeysAtOpen)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_PinyinFastFind)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_AsYouTypeNarrowing)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  InitProgramFolder(QDir(bench::CacheDir()).filePath(QStringLiteral("program-pinyin")));
  InitDefaultLayout();
  const int rc = bench::RunAll(argc, argv);
  if (current().window) current().window->CloseDataFile(false);
  current().window.reset();
  return rc;
}
