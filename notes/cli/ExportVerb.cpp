// notes-cli export: records of a book into a file, through the same writers as the Export
// command.

#include <QFileInfo>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliFormats.h"
#include "notes/cli/CliVerbs.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/core/ExportCore.h"
#include "notes/store/ErrorText.h"
#include "notes/store/Records.h"

namespace notes::cli {

namespace {

int RunExport(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("format"), QStringLiteral("where")}, {}, args);
      !e.isEmpty() || args.positional.size() != 2) {
    Err() << "notes-cli export: " << (e.isEmpty() ? Text(12591, {QStringLiteral("BOOK.Kp3"), QStringLiteral("TARGET")}) : e)
          << "\n(notes-cli export --help)\n";
    return kExitUsage;
  }
  const QString bookPath = args.positional[0];
  const QString target = args.positional[1];
  const QString formatText = ExportFormatText(args.option(QStringLiteral("format")), target);
  if (formatText.isEmpty()) {
    Err() << "notes-cli export: " << Text(12592, {ExportFormatNames()}) << '\n';
    return kExitUsage;
  }
  CliBook book;
  QString error;
  if (!book.open(bookPath, false, error)) {
    Err() << "notes-cli export: " << error << '\n';
    return kExitFailed;
  }
  const QString query = args.option(QStringLiteral("where")).trimmed();
  const QString where = query.isEmpty() ? QString() : QStringLiteral(" where ") + query;
  int count = 0;
  if (EngineError e = CountRecords(book.db(), QStringLiteral("Select * from txl") + where, count)) {
    Err() << "notes-cli export: " << (query.isEmpty() ? QString() : QStringLiteral("--where: ")) << ErrorDetail(e) << '\n';
    return kExitFailed;
  }
  if (count == 0) {
    Err() << "notes-cli export: " << Text(12613) << '\n';
    return kExitFailed;
  }
  const ExportStats stats = ExportRecords(book.db(), book.layout(), where, formatText, target);
  if (stats.error) {
    Err() << "notes-cli export: " << target << ": " << ErrorDetail(stats.error) << '\n';
    return kExitFailed;
  }
  Out() << Text(12614, {QString::number(count), QFileInfo(bookPath).fileName()}) << '\n'
        << Text(12606, {QString::number(stats.written), QFileInfo(target).fileName()}) << " (" << FormatName(formatText) << ")\n";
  if (stats.unencodable) Out() << Text(12615, {QString::number(stats.unencodable)}) << '\n';
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("export"), QStringLiteral("export BOOK.Kp3 TARGET [--format F] [--where QUERY]"),
     [] { return Text(13584, {ExportFormatNames()}); },
     &RunExport});

}  // namespace

}  // namespace notes::cli
