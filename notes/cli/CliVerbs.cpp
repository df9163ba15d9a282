#include "notes/cli/CliVerbs.h"

#include <QCoreApplication>
#include <cstdio>

#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"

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

void LoadInterfaceLanguage() {
  App().ProgramFolder = QCoreApplication::applicationDirPath() + u'/';
  App().settings.LanguageFile = ReadIniKey(QStringLiteral("Default"), QStringLiteral("LanguageFile"), {},
                                           SettingsPathIn(SettingsFolder(App().ProgramFolder)));
}

QString Text(int number, const QStringList& args) {
  const QString text = GetText(number).replace(QLatin1String("\\n"), QLatin1String("\n"));
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      const qsizetype n = text[i + 1].unicode() - u'1';
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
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
      if (hasValue) return Text(12587, {name});
      out.flags.insert(name);
    } else if (valued.contains(name)) {
      if (!hasValue) {
        if (i + 1 >= args.size()) return Text(12588, {name});
        value = args[++i];
      }
      out.options.insert(name, value);
    } else {
      return Text(12589, {name});
    }
  }
  return {};
}

void PrintVerbHelp(const Verb& verb, QTextStream& to) {
  const QString help = verb.help();
  to << Text(13582, {verb.synopsis}) << "\n\n" << help;
  if (!help.endsWith(u'\n')) to << '\n';
  to.flush();
}

}  // namespace notes::cli
