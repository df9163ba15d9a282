#pragma once
// The one way every benchmark here reports: our operation and its raw baseline, run alternately
// in the same benchmark run, at least five times each; the median and spread of both, their
// ratio and the goal it must stay within, printed and written to build/bench-results.json.
//
//   void BM_Thing(benchmark::State& state) {
//     bench::Pair pair(state, "thing", 1.3, int(state.range(0)));  // ours <= 1.3 x baseline
//     for (auto _ : state) {
//       pair.ours([&] { ...our operation... });
//       pair.baseline([&] { ...the raw baseline... });
//     }
//   }                                                  // the figures are reported here
//   BENCHMARK(BM_Thing)->Apply(bench::Sizes)->Apply(bench::Repeat);
//   ORVIK_BENCH_MAIN()
//
// Work that must not be timed (restoring a copy, making a file) goes between the calls.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Book sizes: 1k, 10k and 100k records; `make bench-quick` (ORVIK_BENCH_QUICK=1) stops at 10k.
bool Quick();
std::vector<int> SizeList();
void Sizes(benchmark::internal::Benchmark* b);
// A fixed number of rounds (at least five): the pairs need no calibration.
constexpr int kRounds = 5;
void Repeat(benchmark::internal::Benchmark* b);
// Operations that last well under a millisecond: a timer reading of one run is mostly the
// machine's noise. Such a pair calls repeatWithin(kShortRound) and is applied RepeatShort: each
// round then runs each side as many times as last about kShortRound, and records the time of
// one run; more rounds, for a steadier median.
constexpr double kShortRound = 0.005;  // seconds
constexpr int kShortRounds = 11;
void RepeatShort(benchmark::internal::Benchmark* b);
// Each size with rounds of its own (for 1k, 10k and 100k records): an operation of a few
// milliseconds is judged on many rounds, not on five noisy ones.
//   ORVIK_BENCH_SIZED(BM_Thing, 41, 15, 7);
bool RegisterSized(const char* name, void (*fn)(benchmark::State&), int rounds1k, int rounds10k, int rounds100k);
// ORVIK_BENCH_ROUNDS=N: every benchmark runs N rounds instead (e.g. a short run under a profiler).
int RoundsOr(int rounds);

struct Stats {
  double median = 0;  // seconds
  double spread = 0;  // (max - min) / median
  double min = 0, max = 0;
  int rounds = 0;
};
Stats StatsOf(std::vector<double> seconds);

class Pair {
 public:
  // size: records of the book (0 when the operation has no size).
  Pair(benchmark::State& state, std::string operation, double goal, int size = 0);
  ~Pair();
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;

  void ours(const std::function<void()>& work);
  void baseline(const std::function<void()>& work);
  // Each side, in every round, runs its work repeatedly for about seconds and records the time
  // of one run. The number of runs is found for each side on its first call, by runs that are
  // not counted (they also warm what a first run fills: caches, prepared statements, indexes).
  // Only for work that leaves things as it found them.
  void repeatWithin(double seconds) { within_ = seconds; }
  // Times measured elsewhere (e.g. by a child process), in seconds.
  void addOurs(double seconds);
  void addBaseline(double seconds);

 private:
  benchmark::State& state_;
  std::string operation_;
  double goal_;
  int size_;
  double within_ = 0;
  int oursRuns_ = 0, baseRuns_ = 0;  // runs per round, once known
  std::vector<double> ours_, base_;
};

// One figure without a baseline pair, e.g. a fixed cost shown beside its operation, or a time
// per call that must stay flat across sizes; printed and written like the others (goal 0: none).
void Note(const std::string& operation, int size, double oursSeconds, double baselineSeconds, double goal);

// Prints the summary table and merges this program's figures into the results file
// (ORVIK_BENCH_RESULTS, default build/bench-results.json under the working folder).
int RunAll(int argc, char** argv);

}  // namespace bench

#define ORVIK_BENCH_SIZED(fn, r1k, r10k, r100k) \
  [[maybe_unused]] const bool fn##_registered = bench::RegisterSized(#fn, fn, r1k, r10k, r100k)

#define ORVIK_BENCH_MAIN() \
  int main(int argc, char** argv) { return bench::RunAll(argc, argv); }
