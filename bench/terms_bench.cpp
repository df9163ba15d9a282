// The solar terms and festivals of one month page: the page must get them in under 1 ms. Ours:
// MarksOfMonth for every month of 1910-2070 in turn; baseline: the one lunar conversion per day
// that any month page makes anyway. Also noted: the time per page against the 1 ms budget.
#include <benchmark/benchmark.h>

#include "bench/support/Compare.h"
#include "calendar/lunar/SolarTerms.h"

namespace {

constexpr int kMonths = (calendar::kLastYear - calendar::kFirstYear + 1) * 12;

calendar::SolarDate MonthAt(int i) { return {calendar::kFirstYear + i / 12, i % 12 + 1, 1}; }

void BM_TermsAndFestivalsOfAMonthPage(benchmark::State& state) {
  bench::Pair pair(state, "terms and festivals of a month page (all 1,932 pages)", 20.0);
  double ours = 0;
  int rounds = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    pair.ours([] {
      for (int i = 0; i < kMonths; ++i) {
        const calendar::SolarDate m = MonthAt(i);
        benchmark::DoNotOptimize(calendar::MarksOfMonth(m.year, m.month));
      }
    });
    ours += double(t.nsecsElapsed()) / 1e9;
    ++rounds;
    pair.baseline([] {
      for (int i = 0; i < kMonths; ++i) {
        const calendar::SolarDate m = MonthAt(i);
        for (int d = 1; d <= calendar::SolarMonthLength(m.year, m.month); ++d) {
          calendar::ChineseDate cd;
          cd.SetSolDate({m.year, m.month, d});
          benchmark::DoNotOptimize(cd.Sol2Lun());
        }
      }
    });
  }
  // Per page, against its budget of 1 ms.
  if (rounds) bench::Note("terms and festivals per month page vs 1 ms", 0, ours / rounds / kMonths, 0.001, 1.0);
}
BENCHMARK(BM_TermsAndFestivalsOfAMonthPage)->Apply(bench::Repeat)->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCH_MAIN()
