// The solar terms and festivals of one month page (target: under 1 ms), against the baseline of
// the lunar conversions the page needs anyway (one per day). Also the whole page as the calendar
// builds it, and one term on its own.
#include <benchmark/benchmark.h>

#include "calendar/app/CalendarCore.h"
#include "calendar/lunar/SolarTerms.h"

namespace {

int g_month = 0;

calendar::SolarDate NextMonth() {
  // Walk the whole range so no month is favoured.
  const int i = g_month++ % ((calendar::kLastYear - calendar::kFirstYear + 1) * 12);
  return {calendar::kFirstYear + i / 12, i % 12 + 1, 1};
}

void BM_MarksOfMonthPage(benchmark::State& state) {
  for (auto _ : state) {
    const calendar::SolarDate m = NextMonth();
    benchmark::DoNotOptimize(calendar::MarksOfMonth(m.year, m.month));
  }
}
BENCHMARK(BM_MarksOfMonthPage)->Unit(benchmark::kMicrosecond);

// Baseline: one lunar conversion per day of the month, which any page does.
void BM_LunarDaysOfMonth(benchmark::State& state) {
  for (auto _ : state) {
    const calendar::SolarDate m = NextMonth();
    for (int d = 1; d <= calendar::SolarMonthLength(m.year, m.month); ++d) {
      calendar::ChineseDate cd;
      cd.SetSolDate({m.year, m.month, d});
      benchmark::DoNotOptimize(cd.Sol2Lun());
    }
  }
}
BENCHMARK(BM_LunarDaysOfMonth)->Unit(benchmark::kMicrosecond);

void BM_OneSolarTerm(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calendar::SolarTermMoment(calendar::kFirstYear + (i / 24) % 161, i % 24));
    ++i;
  }
}
BENCHMARK(BM_OneSolarTerm)->Unit(benchmark::kMicrosecond);

void BM_WholeMonthPage(benchmark::State& state) {
  for (auto _ : state) {
    const calendar::SolarDate m = NextMonth();
    benchmark::DoNotOptimize(calendar::BuildMonthPage(m.year, m.month, calendar::LunarLanguage::Simplified));
  }
}
BENCHMARK(BM_WholeMonthPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
