#pragma once
// notes-cli's verbs. Each verb lives in a file of its own in this folder and registers itself
// there, so adding one touches no shared file:
//
//   static const bool registered = notes::cli::RegisterVerb({
//       QStringLiteral("find"), QStringLiteral("find BOOK.Kp3 TEXT"),
//       QStringLiteral("Prints the records whose ..."), &RunFind});
//
// run() gets the arguments after the verb and returns the exit code: 0 success, 1 failure
// (the book is left as it was), 2 wrong usage.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <type_traits>
#include <vector>

namespace notes::cli {

// What --help prints below a synopsis: a fixed text, or one made when it is asked for (a text
// in the interface language, which is known only once the program runs).
class HelpText {
 public:
  HelpText(QString text) : text_(std::move(text)) {}
  template <typename Make, typename = std::enable_if_t<std::is_invocable_r_v<QString, Make>>>
  HelpText(Make make) : make_(std::move(make)) {}
  QString operator()() const { return make_ ? make_() : text_; }

 private:
  QString text_;
  std::function<QString()> make_;
};

struct Verb {
  QString name;
  QString synopsis;  // one line: the verb and its arguments
  HelpText help;     // what --help prints below the synopsis: every option
  std::function<int(const QStringList& args)> run;
};

bool RegisterVerb(Verb verb);
// The registered verbs, by name.
const std::vector<Verb>& Verbs();

// Reads which language file notes was told to use (its settings beside this program), so the
// texts below, and what the import and export write, speak the interface language.
void LoadInterfaceLanguage();

// Text number of the interface language: the language file's entry, else the built-in one;
// "%1" to "%9" replaced by args in one pass; a backslash and "n" is a line break.
QString Text(int number, const QStringList& args = {});

// Standard output and standard error, UTF-8.
QTextStream& Out();
QTextStream& Err();

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Arguments of a verb: positional ones, "--name value" / "--name=value" options and flags.
struct Args {
  QStringList positional;
  QHash<QString, QString> options;  // by name without the dashes
  QSet<QString> flags;
  QString option(const QString& name, const QString& fallback = {}) const {
    return options.value(name, fallback);
  }
};

// Parses args; valued names take a value, flag names none; "--help" is always a flag. An
// unknown option or a missing value gives the message to print (empty on success).
QString ParseArgs(const QStringList& args, const QStringList& valued, const QStringList& flagNames, Args& out);

// Prints a verb's synopsis and help.
void PrintVerbHelp(const Verb& verb, QTextStream& to);
const Verb* FindVerb(const QString& name);

}  // namespace notes::cli
