// notes-cli export: records of a book into a file, through the same writers as the Export
// command.

#include <QFileInfo>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliFormats.h"
#include "notes/cli/CliVerbs.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/core/ExportCore.h"
#include "notes/store/Records.h"

namespace notes::cli {

namespace {

int RunExport(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("format"), QStringLiteral("where")}, {}, args);
      !e.isEmpty() || args.positional.size() != 2) {
    Err() << "notes-cli export: " << (e.isEmpty() ? QStringLiteral("needs BOOK.Kp3 and TARGET") : e)
          << "\n(notes-cli export --help)\n";
    return kExitUsage;
  }
  const QString bookPath = args.positional[0];
  const QString target = args.positional[1];
  const QString formatText = ExportFormatText(args.option(QStringLiteral("format")), target);
  if (formatText.isEmpty()) {
    Err() << "notes-cli export: unknown format; give --format (" << ExportFormatNames() << ")\n";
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
    Err() << "notes-cli export: " << (query.isEmpty() ? QString() : QStringLiteral("--where: ")) << e.text << '\n';
    return kExitFailed;
  }
  if (count == 0) {
    Err() << "notes-cli export: no records match; nothing written\n";
    return kExitFailed;
  }
  const ExportStats stats = ExportRecords(book.db(), book.layout(), where, formatText, target);
  if (stats.error) {
    Err() << "notes-cli export: " << target << ": " << stats.error.text << '\n';
    return kExitFailed;
  }
  Out() << "read " << count << " records from " << QFileInfo(bookPath).fileName() << "\nwrote " << stats.written
        << " records to " << QFileInfo(target).fileName() << " (" << formatText << ")\n";
  if (stats.unencodable)
    Out() << "warning: " << stats.unencodable << " characters cannot be held by the target's code page and were written as \"?\"\n";
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("export"), QStringLiteral("export BOOK.Kp3 TARGET [--format F] [--where QUERY]"),
     QStringLiteral("Writes the records of BOOK.Kp3 to TARGET, through the same writers as the Export\n"
                    "command. TARGET is replaced only once it is complete.\n\n"
                    "  --format F      the target's format: ") +
         ExportFormatNames() +
         QStringLiteral(".\n"
                        "                  Default: by the extension (.vcf .csv .txt .dbf).\n"
                        "  --where QUERY   only the records the condition selects, written as the search\n"
                        "                  window writes it: [F03] like '张*', [F02]='同事' and [F17]<>''.\n\n"
                        "A protected book's password is read from standard input, or asked for on the terminal.\n"
                        "Exit status: 0 done, 1 failed (no file written), 2 wrong usage.\n"),
     &RunExport});

}  // namespace

}  // namespace notes::cli
