// notes-cli: import, export and the other verbs of the address book, for scripts and for
// converting files in bulk. The verbs are in the files beside this one.

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "notes/cli/CliVerbs.h"
#include "notes/store/WorkingCopy.h"

using namespace notes::cli;

static void PrintUsage(QTextStream& to) {
  to << Text(13580) << '\n';
  for (const Verb& v : Verbs()) to << "  " << v.synopsis << '\n';
  to << '\n' << Text(13581) << '\n';
  to.flush();
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  LoadInterfaceLanguage();
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    PrintUsage(Err());
    return kExitUsage;
  }
  const QString name = args.takeFirst();
  if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
    if (!args.isEmpty())
      if (const Verb* v = FindVerb(args.front())) {
        PrintVerbHelp(*v, Out());
        return kExitOk;
      }
    PrintUsage(Out());
    return kExitOk;
  }
  const Verb* verb = FindVerb(name);
  if (!verb) {
    Err() << "notes-cli: " << Text(12590, {name}) << "\n\n";
    PrintUsage(Err());
    return kExitUsage;
  }
  if (args.contains(QStringLiteral("--help"))) {
    PrintVerbHelp(*verb, Out());
    return kExitOk;
  }
  const int rc = verb->run(args);
  notes::RemoveMadeScratchFolder();  // the verb's books are closed
  Out().flush();
  // For the benchmarks: the peak memory of this run (a parent's own measure of a child counts
  // the parent's pages too).
  if (qEnvironmentVariableIsSet("NOTES_CLI_PEAK_MEMORY")) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
      for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) Err() << line << '\n';
  }
  Err().flush();
  return rc;
}
