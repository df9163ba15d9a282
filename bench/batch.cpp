// Batch modify of every record (a fixed value into the position field), as the command runs
// it: the statement from the query builder, the size checks of the schema, the progress handler
// and the undo history recording. Baseline: one plain UPDATE of the same rows of a copy of the
// same book, through the raw C API with no triggers. Shown beside it: the same batch modify
// without the history, which tells the store's share from the history's.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/history/History.h"
#include "notes/search/query/BatchUpdate.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"
#include "notes/store/engine/EngineProgress.h"

namespace {

using bench::Pair;

const QString kValues[2] = {QStringLiteral("经理"), QStringLiteral("Engineer")};

void batch(benchmark::State& state, bool withHistory) {
  const int records = int(state.range(0));
  const notes::FieldLayout layout = notes::DefaultLayout();
  notes::Book book;
  if (book.unpack(bench::SampleBook(records)).status != notes::UnpackStatus::Ok || book.open()) {
    state.SkipWithError("open failed");
    return;
  }
  notes::History history;
  if (withHistory && history.attach(book.db())) {
    state.SkipWithError("no history");
    return;
  }
  // The baseline's own copy, without the triggers.
  const QString copy = bench::Scratch(QStringLiteral("batch-baseline.db"));
  QFile::copy(book.workingCopy(), copy);
  bench::RawDb raw(copy);
  raw.exec("DROP TRIGGER IF EXISTS txl_size_insert");
  for (int i = 1; i <= 21; ++i)
    raw.exec(QByteArray("DROP TRIGGER IF EXISTS txl_size_update_F" + QByteArray::number(i).rightJustified(2, '0'))
                 .constData());
  raw.exec("DROP TRIGGER IF EXISTS txl_size_update");
  Pair pair(state, withHistory ? "batch modify" : "batch modify (without undo history)", 2.0, records);
  int round = 0;
  for (auto _ : state) {
    const QString value = kValues[round++ % 2];
    const QString sql = notes::BuildBatchStatement(9, notes::kChangeFixed, value, {}, layout).sql;
    const QByteArray plain = "UPDATE txl SET F09 = '" + value.toUtf8() + "'";
    int changed = 0;
    pair.ours([&] {
      std::optional<notes::UndoStep> step;
      if (withHistory) step.emplace(book.db(), notes::steps::BatchModify(records));
      long ticks = 0;
      notes::EngineProgress running(book.db(), [&ticks] { return ++ticks > 0; });
      if (notes::RunLoggedUpdate(book.db(), sql, {9}, {}, &changed) || changed != records)
        state.SkipWithError("batch modify failed");
    });
    pair.baseline([&] {
      raw.exec(plain.constData());
      if (sqlite3_changes(raw.handle()) != records) state.SkipWithError("plain update failed");
    });
  }
  QFile::remove(copy);
}

void BM_BatchModify(benchmark::State& state) { batch(state, true); }
void BM_BatchModifyWithoutHistory(benchmark::State& state) { batch(state, false); }

BENCHMARK(BM_BatchModify)->Apply(bench::Sizes)->Apply(bench::Repeat);
BENCHMARK(BM_BatchModifyWithoutHistory)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  notes::SetCodePage(notes::LegacyCodePage::Gbk);
  return bench::RunAll(argc, argv);
}
