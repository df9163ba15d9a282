// Undo benchmark. One iteration: a batch modify of every record of a book (a prefix on the
// position field, one UPDATE as the batch-modify command runs it, with the history recording),
// then its undo, then its redo. Reported: the undo's and the redo's time over the batch
// modify's (target: within 2), and the batch modify without a history, which shows what
// recording costs.
//
// The books are generated once (deterministic, 5% with photos) into a cache folder.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "notes/history/History.h"
#include "notes/search/query/BatchUpdate.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include "tools/sample/SampleBook.h"

namespace {

QString bookFile(int records) {
  const QString dir = QDir::temp().filePath(QStringLiteral("orvik-bench-undo"));
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(QStringLiteral("book-%1-v1.Kp3").arg(records));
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

void openBook(notes::Book& book, int records) {
  if (book.unpack(bookFile(records)).status != notes::UnpackStatus::Ok || book.open())
    qFatal("cannot open the book of %d records", records);
}

QString batchSql(const notes::FieldLayout& layout) {
  return notes::BuildBatchStatement(9, notes::kChangePrefix, QStringLiteral("高级"), {}, layout).sql;
}

void BM_UndoBatchModify(benchmark::State& state) {
  const int records = int(state.range(0));
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  const notes::FieldLayout layout = notes::DefaultLayout();
  double modify = 0, undo = 0, redo = 0, plain = 0;
  for (auto _ : state) {
    {
      // Baseline: the same statement on the same book with nothing recording.
      notes::Book book;
      openBook(book, records);
      QElapsedTimer t;
      t.start();
      int changed = 0;
      if (book.db().execute(batchSql(layout), &changed) || changed != records) qFatal("batch modify failed");
      plain += seconds(t);
    }
    notes::Book book;
    openBook(book, records);
    notes::History history;
    if (history.attach(book.db())) qFatal("no history");
    QElapsedTimer t;
    t.start();
    {
      notes::UndoStep step(book.db(), notes::steps::BatchModify(records));
      int changed = 0;
      if (book.db().execute(batchSql(layout), &changed) || changed != records) qFatal("batch modify failed");
    }
    modify += seconds(t);
    t.restart();
    if (!history.undo().done) qFatal("undo failed");
    undo += seconds(t);
    t.restart();
    if (!history.redo().done) qFatal("redo failed");
    redo += seconds(t);
  }
  const double n = double(state.iterations());
  state.counters["modify_s"] = modify / n;
  state.counters["undo_s"] = undo / n;
  state.counters["redo_s"] = redo / n;
  state.counters["plain_modify_s"] = plain / n;
  state.counters["undo_ratio"] = undo / modify;        // target: <= 2
  state.counters["redo_ratio"] = redo / modify;
  state.counters["recording_cost"] = modify / plain;  // what the history adds to a change
}
BENCHMARK(BM_UndoBatchModify)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
