#include "bench/support/Compare.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {
namespace {

struct Figure {
  std::string operation;
  int size = 0;
  Stats ours, base;
  double goal = 0;
  int oursRuns = 1, baseRuns = 1;  // runs per round
  double ratio() const { return base.median > 0 ? ours.median / base.median : 0; }
  bool met() const { return goal <= 0 || ratio() <= goal; }
};

std::vector<Figure>& figures() {
  static std::vector<Figure> all;
  return all;
}

double timed(const std::function<void()>& work) {
  QElapsedTimer t;
  t.start();
  work();
  return double(t.nsecsElapsed()) / 1e9;
}

double timedRuns(const std::function<void()>& work, int runs) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < runs; ++i) work();
  return double(t.nsecsElapsed()) / 1e9;
}

// How many runs of work last about seconds: one run to warm up, then growing batches until
// one lasts at least half of it.
int runsWithin(const std::function<void()>& work, double seconds) {
  work();
  constexpr int kMostRuns = 1 << 20;
  int runs = 1;
  for (;;) {
    const double took = timedRuns(work, runs);
    if (took >= seconds / 2 || runs >= kMostRuns) {
      const double each = took / runs;
      return each > 0 ? std::clamp(int(std::ceil(seconds / each)), 1, kMostRuns) : kMostRuns;
    }
    runs = took > 0 ? std::min(kMostRuns, std::max(runs * 2, int(runs * seconds / took))) : runs * 16;
  }
}

QString resultsPath() {
  if (const char* p = std::getenv("ORVIK_BENCH_RESULTS"); p && *p) return QString::fromLocal8Bit(p);
  // build/bench/<program>: the results go beside the bench folder, into build/.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return QStringLiteral("bench-results.json");
  return QString::fromStdString((exe.parent_path().parent_path() / "bench-results.json").string());
}

QJsonObject toJson(const Figure& f) {
  QJsonObject o;
  o[QStringLiteral("name")] = QString::fromStdString(f.operation);
  o[QStringLiteral("size")] = f.size;
  o[QStringLiteral("ours")] = f.ours.median * 1e3;
  o[QStringLiteral("baseline")] = f.base.median * 1e3;
  o[QStringLiteral("ratio")] = f.ratio();
  o[QStringLiteral("goal")] = f.goal;
  o[QStringLiteral("unit")] = QStringLiteral("ms");
  o[QStringLiteral("ours_spread")] = f.ours.spread;
  o[QStringLiteral("baseline_spread")] = f.base.spread;
  o[QStringLiteral("rounds")] = f.ours.rounds;
  o[QStringLiteral("ours_runs_per_round")] = f.oursRuns;
  o[QStringLiteral("baseline_runs_per_round")] = f.baseRuns;
  o[QStringLiteral("met")] = f.met();
  return o;
}

void writeResults() {
  const QString path = resultsPath();
  QJsonArray merged;
  {
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) merged = QJsonDocument::fromJson(in.readAll()).array();
  }
  for (const Figure& f : figures()) {
    // A new run of the same operation and size replaces the old figure.
    for (qsizetype i = merged.size() - 1; i >= 0; --i) {
      const QJsonObject o = merged.at(i).toObject();
      if (o.value(QStringLiteral("name")).toString().toStdString() == f.operation &&
          o.value(QStringLiteral("size")).toInt() == f.size)
        merged.removeAt(i);
    }
    merged.append(toJson(f));
  }
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return;
  }
  out.write(QJsonDocument(merged).toJson());
  if (!out.commit()) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void printSummary() {
  if (figures().empty()) return;
  // The times are medians of the rounds; +-% is the spread of each, (max - min) / median.
  std::printf("\n%-34s %7s %6s %11s %7s %11s %7s %7s %6s  %s\n", "operation", "size", "rounds", "ours ms", "+-%",
              "base ms", "+-%", "ratio", "goal", "");
  for (const Figure& f : figures()) {
    std::printf("%-34s %7d %6d %11.3f %7.1f %11.3f %7.1f %7.2f ", f.operation.c_str(), f.size, f.ours.rounds,
                f.ours.median * 1e3, f.ours.spread * 100, f.base.median * 1e3, f.base.spread * 100, f.ratio());
    if (f.goal > 0)
      std::printf("%6.2f  %s\n", f.goal, f.met() ? "met" : "NOT MET");
    else
      std::printf("%6s\n", "-");
  }
  std::fflush(stdout);
}

}  // namespace

bool Quick() {
  const char* q = std::getenv("ORVIK_BENCH_QUICK");
  return q && *q && std::string(q) != "0";
}

std::vector<int> SizeList() {
  if (Quick()) return {1000, 10000};
  return {1000, 10000, 100000};
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : SizeList()) b->Arg(n);
}

int RoundsOr(int rounds) {
  if (const char* r = std::getenv("ORVIK_BENCH_ROUNDS"); r && *r && std::atoi(r) > 0) return std::atoi(r);
  return rounds;
}

void Repeat(benchmark::internal::Benchmark* b) {
  b->Iterations(RoundsOr(kRounds))->UseManualTime()->Unit(benchmark::kMillisecond);
}

bool RegisterSized(const char* name, void (*fn)(benchmark::State&), int rounds1k, int rounds10k, int rounds100k) {
  for (int n : SizeList()) {
    const int rounds = n <= 1000 ? rounds1k : n <= 10000 ? rounds10k : rounds100k;
    benchmark::RegisterBenchmark(name, fn)
        ->Arg(n)
        ->Iterations(RoundsOr(std::max(rounds, kRounds)))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}

void RepeatShort(benchmark::internal::Benchmark* b) {
  b->Iterations(RoundsOr(kShortRounds))->UseManualTime()->Unit(benchmark::kMillisecond);
}

Stats StatsOf(std::vector<double> s) {
  Stats out;
  if (s.empty()) return out;
  std::sort(s.begin(), s.end());
  const size_t n = s.size();
  out.median = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  out.min = s.front();
  out.max = s.back();
  out.spread = out.median > 0 ? (out.max - out.min) / out.median : 0;
  out.rounds = int(n);
  return out;
}

Pair::Pair(benchmark::State& state, std::string operation, double goal, int size)
    : state_(state), operation_(std::move(operation)), goal_(goal), size_(size) {}

Pair::~Pair() {
  if (ours_.empty() || state_.error_occurred()) return;
  Figure f{operation_, size_, StatsOf(ours_), StatsOf(base_), goal_, std::max(1, oursRuns_),
           std::max(1, baseRuns_)};
  state_.counters["ours_ms"] = f.ours.median * 1e3;
  state_.counters["base_ms"] = f.base.median * 1e3;
  state_.counters["ratio"] = f.ratio();
  state_.counters["goal"] = goal_;
  state_.counters["spread_%"] = f.ours.spread * 100;
  figures().push_back(f);
}

void Pair::ours(const std::function<void()>& work) {
  if (within_ <= 0) return addOurs(timed(work));
  if (oursRuns_ == 0) oursRuns_ = runsWithin(work, within_);
  addOurs(timedRuns(work, oursRuns_) / oursRuns_);
}

void Pair::baseline(const std::function<void()>& work) {
  if (within_ <= 0) return addBaseline(timed(work));
  if (baseRuns_ == 0) baseRuns_ = runsWithin(work, within_);
  addBaseline(timedRuns(work, baseRuns_) / baseRuns_);
}

void Pair::addOurs(double seconds) {
  ours_.push_back(seconds);
  state_.SetIterationTime(seconds);
}
void Pair::addBaseline(double seconds) { base_.push_back(seconds); }

void Note(const std::string& operation, int size, double oursSeconds, double baselineSeconds, double goal) {
  Stats o, b;
  o.median = o.min = o.max = oursSeconds;
  b.median = b.min = b.max = baselineSeconds;
  o.rounds = b.rounds = 1;
  figures().push_back({operation, size, o, b, goal});
}

int RunAll(int argc, char** argv) {
  // Settings of this run's own (for the programs it starts too): the window position and recent
  // files an earlier run wrote beside the program would change what start-up and opening do.
  static const QTemporaryDir settings;
  qputenv("ORVIK_SETTINGS_DIR", QFile::encodeName(settings.path()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  writeResults();
  int unmet = 0;
  for (const Figure& f : figures()) unmet += f.met() ? 0 : 1;
  // A missed goal is printed, not a failed run: the figures are what the run is for.
  if (unmet) std::printf("%d goal(s) not met\n", unmet);
  return 0;
}

}  // namespace bench
