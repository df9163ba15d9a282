#include "notes/cli/CliVerbs.h"

#include <cstdio>

namespace notes::cli {

static std::vector<Verb>& Table() {
  static std::vector<Verb> verbs;
  return verbs;
}

bool RegisterVerb(Verb verb) {
  auto& t = Table();
  auto at = std::lower_bound(t.begin(), t.end(), verb.name, [](const Verb& v, const QString& n) { return v.name < n; });
  t.insert(at, std::move(verb));
  return true;
}

const std::vector<Verb>& Verbs() { return Table(); }

const Verb* FindVerb(const QString& name) {
  for (const Verb& v : Table())
    if (v.name == name) return &v;
  return nullptr;
}

QTextStream& Out() {
  static QTextStream s(stdout);
  return s;
}

QTextStream& Err() {
  static QTextStream s(stderr);
  return s;
}

QString ParseArgs(const QStringList& args, const QStringList& valued, const QStringList& flagNames, Args& out) {
  out = {};
  bool onlyPositional = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (onlyPositional || !a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
      if (a == QLatin1String("--") && !onlyPositional) {
        onlyPositional = true;
        continue;
      }
      out.positional << a;
      continue;
    }
    QString name = a.mid(2);
    QString value;
    bool hasValue = false;
    if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
      value = name.mid(eq + 1);
      name = name.left(eq);
      hasValue = true;
    }
    if (name == QLatin1String("help") || flagNames.contains(name)) {
      if (hasValue) return QStringLiteral("option --%1 takes no value").arg(name);
      out.flags.insert(name);
    } else if (valued.contains(name)) {
      if (!hasValue) {
        if (i + 1 >= args.size()) return QStringLiteral("option --%1 needs a value").arg(name);
        value = args[++i];
      }
      out.options.insert(name, value);
    } else {
      return QStringLiteral("unknown option --%1").arg(name);
    }
  }
  return {};
}

void PrintVerbHelp(const Verb& verb, QTextStream& to) {
  to << "usage: notes-cli " << verb.synopsis << "\n\n" << verb.help;
  if (!verb.help.endsWith(u'\n')) to << '\n';
  to.flush();
}

}  // namespace notes::cli
