// notes-cli duplicates: the groups of records that are likely the same person, one line per
// record (group number, the rules that joined it, list text), for scripts.

#include "notes/store/ErrorText.h"
#include "notes/cli/CliBook.h"
#include "notes/cli/CliVerbs.h"
#include "notes/duplicates/core/Duplicates.h"

namespace notes::cli {

namespace {

const std::pair<unsigned, const char*> kRuleNames[] = {
    {kRuleExact, "exact"}, {kRuleName, "name"}, {kRulePhone, "phone"}, {kRuleEmail, "email"}, {kRulePinyin, "pinyin"}};

int RunDuplicates(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("rules")}, {}, args); !e.isEmpty() || args.positional.size() != 1) {
    Err() << "notes-cli duplicates: " << (e.isEmpty() ? Text(12725, {QStringLiteral("BOOK.Kp3")}) : e)
          << "\n(notes-cli duplicates --help)\n";
    return kExitUsage;
  }
  unsigned rules = kRuleExact | kAllDuplicateRules;
  if (args.options.contains(QStringLiteral("rules"))) {
    rules = kRuleExact;
    for (const QString& name : args.option(QStringLiteral("rules")).split(u',', Qt::SkipEmptyParts)) {
      unsigned found = 0;
      for (const auto& [rule, text] : kRuleNames)
        if (name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0) found = rule;
      if (!found) {
        Err() << "notes-cli duplicates: " << Text(12726, {name}) << '\n';
        return kExitUsage;
      }
      rules |= found;
    }
  }
  CliBook book;
  QString error;
  if (!book.open(args.positional[0], false, error)) {
    Err() << "notes-cli duplicates: " << error << '\n';
    return kExitFailed;
  }
  std::vector<DuplicateGroup> groups;
  if (EngineError e = ScanDuplicates(book.db(), book.layout(), rules, groups)) {
    Err() << "notes-cli duplicates: " << ErrorDetail(e) << '\n';
    return kExitFailed;
  }
  for (size_t n = 0; n < groups.size(); ++n) {
    QStringList names;
    for (const auto& [rule, text] : kRuleNames)
      if (groups[n].rules & rule) names << QLatin1String(text);
    for (const DuplicateMember& m : groups[n].members) Out() << n + 1 << '\t' << names.join(u'+') << '\t' << m.text << '\n';
  }
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("duplicates"), QStringLiteral("duplicates BOOK.Kp3 [--rules name,phone,email,pinyin]"),
     [] { return Text(13720); },
     &RunDuplicates});

}  // namespace

}  // namespace notes::cli
