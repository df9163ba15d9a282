// The duplicate scan (every rule on) of sample books with 1% of their records entered again,
// against the raw baseline that bounds it: one plain SQLite read of the same columns. Goals:
// under 0.5 s at 100k records, and growth in step with the book (compare 10k and 100k).

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <map>
#include <memory>

#include "bench/support/Books.h"
#include "bench/support/Compare.h"
#include "notes/duplicates/core/Duplicates.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/WorkingCopy.h"

namespace {

using namespace notes;

// A sample book with one record in a hundred entered again: another nickname, the mobile
// written with +86, the name in traditional form where the sample has one.
Book& book(int records) {
  static std::map<int, std::unique_ptr<Book>> open;
  auto& b = open[records];
  if (b) return *b;
  const QString path = bench::SampleBook(records);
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

// Every row of the columns the scan reads, with nothing done to them.
size_t plainRead(sqlite3* db, const QByteArray& sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  size_t bytes = 0;
  while (st && sqlite3_step(st) == SQLITE_ROW)
    for (int i = 1; i <= kFieldCount; ++i) bytes += size_t(sqlite3_column_bytes(st, i));
  sqlite3_finalize(st);
  return bytes;
}

void BM_DuplicateScan(benchmark::State& state) {
  const int records = int(state.range(0));
  Book& b = book(records);
  const FieldLayout layout = DefaultLayout();
  bench::RawDb raw(b.db().path());
  QByteArray sql = "select F00";
  for (int i = 1; i <= kFieldCount; ++i) sql += QByteArray(", F") + QByteArray::number(i).rightJustified(2, '0');
  sql += ", length(F23) from txl order by F00";
  bench::Pair pair(state, "duplicate scan, 1% entered again, vs plain read of its columns", 0, records);
  std::vector<double> times;
  size_t groups = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    std::vector<DuplicateGroup> found;
    ScanDuplicates(b.db(), layout, kRuleExact | kAllDuplicateRules, found);
    times.push_back(double(t.nsecsElapsed()) / 1e9);
    pair.addOurs(times.back());
    groups = found.size();
    pair.baseline([&] { benchmark::DoNotOptimize(plainRead(raw.handle(), sql)); });
  }
  std::sort(times.begin(), times.end());
  const double median = times.empty() ? 0 : times[times.size() / 2];
  bench::Note("duplicate scan vs 0.5 s", records, median, 0.5, records == 100000 ? 1.0 : 0);
  bench::Note("duplicate scan per record (flat when linear)", records, median / records, 0, 0);
  state.counters["groups"] = double(groups);
}

BENCHMARK(BM_DuplicateScan)->Apply(bench::Sizes)->Apply(bench::Repeat);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetBuiltinLanguage(BuiltinLanguage::Simplified);
  return bench::RunAll(argc, argv);
}
