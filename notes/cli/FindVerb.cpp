// notes-cli find: the list texts fast find shows for a typed text, one a line, in the list's
// order, pinyin matches included; for scripts and launchers.

#include <QCoreApplication>

#include "notes/store/ErrorText.h"
#include "notes/cli/CliBook.h"
#include "notes/cli/CliVerbs.h"
#include "notes/mainwindow/FastFind.h"
#include "notes/pinyin/FindIndex.h"
#include "notes/shell/FindSettings.h"
#include "notes/shell/Settings.h"
#include "notes/store/Records.h"

namespace notes::cli {

namespace {

// TEXT as the fast-find box would hold it after typing it: the same key filter, so blanks stand
// for one character and what the box refuses is left out.
QString AsTyped(const QString& text) {
  QString box;
  for (char32_t c : text.toUcs4()) {
    if (c == U'\r' || c == U'\n' || c == U'\b') continue;
    const FastFindKey k = FilterFastFindKey(c, box);
    if (k.action == FastFindKeyAction::Accept)
      box += QString::fromUcs4(&c, 1);
    else if (k.action == FastFindKeyAction::Replace)
      box += k.replacement;
  }
  return box;
}

int RunFind(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("order")}, {}, args); !e.isEmpty() || args.positional.size() != 2) {
    Err() << "notes-cli find: " << (e.isEmpty() ? Text(12591, {QStringLiteral("BOOK.Kp3"), QStringLiteral("TEXT")}) : e)
          << "\n(notes-cli find --help)\n";
    return kExitUsage;
  }
  // The order chosen in the options of notes, whose settings file is beside this program.
  const QString settings = SettingsPathIn(SettingsFolder(QCoreApplication::applicationDirPath() + u'/'));
  int order = ReadFindSettings(settings).ListOrder;
  if (args.options.contains(QStringLiteral("order"))) {
    const QStringList names{QStringLiteral("entered"), QStringLiteral("pinyin"), QStringLiteral("strokes")};
    order = int(names.indexOf(args.option(QStringLiteral("order")).toLower()));
    if (order < 0) {
      Err() << "notes-cli find: " << Text(12640) << '\n';
      return kExitUsage;
    }
  }
  CliBook book;
  QString error;
  if (!book.open(args.positional[0], false, error)) {
    Err() << "notes-cli find: " << error << '\n';
    return kExitFailed;
  }
  const FastFindSource found = BuildFastFindSource(AsTyped(args.positional[1]), book.layout());
  std::vector<ListItem> items;
  if (EngineError e = ListRecords(book.db(), found.recordSource, items)) {
    Err() << "notes-cli find: " << ErrorDetail(e) << '\n';
    return kExitFailed;
  }
  FindIndex index;
  if (EngineError e = index.attach(book.db())) {
    Err() << "notes-cli find: " << ErrorDetail(e) << '\n';
    return kExitFailed;
  }
  index.completeFastFind(items, found.pinyinText, ListOrderFromNumber(order));
  for (const ListItem& item : items) Out() << item.text << '\n';
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("find"), QStringLiteral("find BOOK.Kp3 TEXT [--order entered|pinyin|strokes]"),
     [] { return Text(13640); },
     &RunFind});

}  // namespace

}  // namespace notes::cli
