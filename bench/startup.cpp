// Start-up of notes to a shown main window (no file open), against a minimal Qt window program
// started the same way. Both run on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

void runToShown(benchmark::State& state, const char* exe, const QStringList& args = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ORVIK_EXIT_AFTER_SHOW"), QStringLiteral("1"));
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromLocal8Bit(exe), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) state.SkipWithError("program did not finish cleanly");
  }
}

void BM_StartupNotes(benchmark::State& state) { runToShown(state, NOTES_EXE); }
void BM_StartupMinimalQtWindow(benchmark::State& state) { runToShown(state, MINIMAL_EXE); }
void BM_StartupMinimalQtWindowWithText(benchmark::State& state) {
  runToShown(state, MINIMAL_EXE, {QStringLiteral("--text")});
}

BENCHMARK(BM_StartupMinimalQtWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupMinimalQtWindowWithText)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupNotes)->Unit(benchmark::kMillisecond)->Iterations(20);

// Prints the ratio of the two means after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string& name = r.benchmark_name();
      if (name.find("WithText") != std::string::npos)
        textFloor_ = r.GetAdjustedRealTime();
      else if (name.find("Minimal") != std::string::npos)
        floor_ = r.GetAdjustedRealTime();
      if (name.find("Notes") != std::string::npos && floor_ > 0 && textFloor_ > 0) {
        std::printf("start-up ratio notes / minimal window: %.2f\n", r.GetAdjustedRealTime() / floor_);
        std::printf("start-up ratio notes / minimal window with text: %.2f\n", r.GetAdjustedRealTime() / textFloor_);
      }
    }
  }

 private:
  double floor_ = 0;
  double textFloor_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
