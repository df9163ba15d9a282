// Lunar conversion over the whole range, against the baseline of plain Gregorian day
// arithmetic (std::chrono) over the same days: the lunar walk should stay a small multiple.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "calendar/lunar/ChineseDate.h"

namespace {

const std::vector<calendar::SolarDate>& AllDays() {
  static const std::vector<calendar::SolarDate> days = [] {
    std::vector<calendar::SolarDate> v;
    for (int y = calendar::kFirstYear; y <= calendar::kLastYear; ++y)
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= calendar::SolarMonthLength(y, m); ++d) v.push_back({y, m, d});
    return v;
  }();
  return days;
}

void BM_Sol2LunWholeRange(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& d : AllDays()) {
      calendar::ChineseDate cd;
      cd.SetSolDate(d);
      benchmark::DoNotOptimize(cd.Sol2Lun());
      benchmark::DoNotOptimize(cd.LunDate().size());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AllDays().size()));
}
BENCHMARK(BM_Sol2LunWholeRange)->Unit(benchmark::kMillisecond);

void BM_Lun2SolWholeRange(benchmark::State& state) {
  std::vector<std::string> inputs;
  for (const auto& d : AllDays()) {
    calendar::ChineseDate cd;
    cd.SetSolDate(d);
    if (cd.Sol2Lun() && cd.LunarYear() >= calendar::kFirstYear) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", cd.LunarYear(), std::abs(cd.LunarMonth()),
                    cd.LunarDay());
      inputs.push_back(std::string(buf) + (cd.LunarMonth() < 0 ? "R" : ""));
    }
  }
  for (auto _ : state) {
    for (const auto& in : inputs) {
      calendar::ChineseDate cd;
      cd.SetLunDate(in);
      benchmark::DoNotOptimize(cd.Lun2Sol());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_Lun2SolWholeRange)->Unit(benchmark::kMillisecond);

// Baseline: Gregorian date to day number and back for the same days.
void BM_BaselineChronoWholeRange(benchmark::State& state) {
  using namespace std::chrono;
  for (auto _ : state) {
    for (const auto& d : AllDays()) {
      const sys_days n{year{d.year} / month{static_cast<unsigned>(d.month)} /
                       day{static_cast<unsigned>(d.day)}};
      const year_month_day back{n + days{1}};
      benchmark::DoNotOptimize(back);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AllDays().size()));
}
BENCHMARK(BM_BaselineChronoWholeRange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
