// Start-up of notes to a shown main window (no file open), against a bare Qt window program
// started the same way, and one that shows a line of Chinese text (so it loads the fonts any
// window with text pays). Whole processes on the offscreen platform, alternated round by round,
// so a busy moment of the machine falls on both.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "bench/support/Compare.h"

namespace {

double run(const char* exe, const QStringList& args, bool& ok) {
  // A home and a temporary folder of their own, the same for all three programs: a working copy
  // another program left in the shared temporary folder would have notes ask about recovering it.
  static const QTemporaryDir home, temp;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ORVIK_EXIT_AFTER_SHOW"), QStringLiteral("1"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("TMPDIR"), temp.path());
  QProcess p;
  p.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  p.start(QString::fromLocal8Bit(exe), args);
  ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return double(t.nsecsElapsed()) / 1e9;
}

void BM_Startup(benchmark::State& state) {
  bench::Pair bare(state, "start-up to a shown window", 1.5);
  bench::Pair text(state, "start-up (against a window with text)", 0);
  bool ok = true;
  // One unmeasured round first: the programs' files come into the cache.
  run(NOTES_EXE, {}, ok);
  run(MINIMAL_EXE, {}, ok);
  for (auto _ : state) {
    const double notes = run(NOTES_EXE, {}, ok);
    bare.addOurs(notes);
    text.addOurs(notes);
    bare.addBaseline(run(MINIMAL_EXE, {}, ok));
    text.addBaseline(run(MINIMAL_EXE, {QStringLiteral("--text")}, ok));
    if (!ok) state.SkipWithError("a program did not finish cleanly");
  }
}

BENCHMARK(BM_Startup)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCH_MAIN()
