// Undo of a batch modify of every record (a prefix on the position field, the statement the
// batch-modify command runs, recorded by the history), against the batch modify itself: the
// undo must stay within 2x of the change it takes back. Redo is shown the same way.

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/history/History.h"
#include "notes/search/query/BatchUpdate.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace {

using bench::Pair;

struct Session {
  notes::Book book;
  notes::History history;
  QString sql;
  bool open(int records) {
    if (book.unpack(bench::SampleBook(records)).status != notes::UnpackStatus::Ok || book.open()) return false;
    sql = notes::BuildBatchStatement(9, notes::kChangePrefix, QStringLiteral("高级"), {}, notes::DefaultLayout()).sql;
    return history.attach(book.db()).ok();
  }
  void modify(int records) {
    notes::UndoStep step(book.db(), notes::steps::BatchModify(records));
    int changed = 0;
    if (notes::RunLoggedUpdate(book.db(), sql, {9}, {}, &changed) || changed != records) qFatal("batch modify failed");
  }
};

void BM_UndoBatchModify(benchmark::State& state) {
  const int records = int(state.range(0));
  Session s;
  if (!s.open(records)) {
    state.SkipWithError("open failed");
    return;
  }
  Pair pair(state, "undo of a batch modify", 2.0, records);
  for (auto _ : state) {
    pair.baseline([&] { s.modify(records); });
    pair.ours([&] {
      if (!s.history.undo().done) qFatal("undo failed");
    });
  }
}
BENCHMARK(BM_UndoBatchModify)->Apply(bench::Sizes)->Apply(bench::Repeat);

void BM_RedoBatchModify(benchmark::State& state) {
  const int records = int(state.range(0));
  Session s;
  if (!s.open(records)) {
    state.SkipWithError("open failed");
    return;
  }
  Pair pair(state, "redo of a batch modify", 2.0, records);
  for (auto _ : state) {
    pair.baseline([&] { s.modify(records); });
    if (!s.history.undo().done) qFatal("undo failed");  // not timed: the step to redo
    pair.ours([&] {
      if (!s.history.redo().done) qFatal("redo failed");
    });
    if (!s.history.undo().done) qFatal("undo failed");  // back to the book as it was
  }
}
BENCHMARK(BM_RedoBatchModify)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

ORVIK_BENCH_MAIN()
