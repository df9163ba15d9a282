// notes-cli import: a file into a book, through the same readers, automatic mapping and
// duplicate rule as the Import command.

#include <QFile>
#include <QFileInfo>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliFormats.h"
#include "notes/cli/CliVerbs.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/core/MappingFile.h"
#include "notes/shell/Language.h"
#include "notes/store/ErrorText.h"

namespace notes::cli {

namespace {

int RunImport(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("format"), QStringLiteral("encoding"), QStringLiteral("table"),
                                   QStringLiteral("map"), QStringLiteral("duplicates")},
                            {QStringLiteral("keep-partial")}, args);
      !e.isEmpty() || args.positional.size() != 2) {
    Err() << "notes-cli import: " << (e.isEmpty() ? Text(12591, {QStringLiteral("SOURCE"), QStringLiteral("BOOK.Kp3")}) : e)
          << "\n(notes-cli import --help)\n";
    return kExitUsage;
  }
  const QString sourcePath = args.positional[0];
  const QString bookPath = args.positional[1];
  const QString formatText = ImportFormatText(args.option(QStringLiteral("format")), sourcePath);
  if (formatText.isEmpty()) {
    Err() << "notes-cli import: " << Text(12592, {ImportFormatNames()}) << '\n';
    return kExitUsage;
  }
  const QString duplicates = args.option(QStringLiteral("duplicates"), QStringLiteral("skip"));
  if (duplicates != QLatin1String("skip") && duplicates != QLatin1String("update")) {
    Err() << "notes-cli import: " << Text(12593) << '\n';
    return kExitUsage;
  }
  if (!QFileInfo(sourcePath).isFile()) {
    Err() << "notes-cli import: " << Text(12594, {sourcePath}) << '\n';
    return kExitFailed;
  }
  if (QFileInfo(sourcePath).size() == 0) {
    Err() << "notes-cli import: " << Text(12869, {sourcePath}) << '\n';
    return kExitFailed;
  }

  CliBook book;
  QString error;
  if (!book.open(bookPath, true, error)) {
    Err() << "notes-cli import: " << error << '\n';
    return kExitFailed;
  }
  const FieldLayout& layout = book.layout();

  ImportSource source;
  source.setLayout(layout);
  source.setEncoding(args.option(QStringLiteral("encoding")));
  const FormatKind kind = KindOfFormat(formatText);
  if (EngineError e = source.open(kind, sourcePath)) {
    Err() << "notes-cli import: " << sourcePath << ": " << ErrorDetail(e) << '\n';
    return kExitFailed;
  }
  QString table = args.option(QStringLiteral("table"));
  if (table.isEmpty()) {
    table = source.tables().value(0);
  } else if (!source.tables().contains(table)) {
    Err() << "notes-cli import: " << Text(12595, {sourcePath, table, JoinedList(source.tables())}) << '\n';
    return kExitFailed;
  }
  if (table.isEmpty()) {
    Err() << "notes-cli import: " << Text(12596, {sourcePath}) << '\n';
    return kExitFailed;
  }
  if (EngineError e = source.load(table)) {
    Err() << "notes-cli import: " << sourcePath << ": " << ErrorDetail(e) << '\n';
    return kExitFailed;
  }

  FieldMapping mapping = source.autoMapping();
  if (args.options.contains(QStringLiteral("map"))) {
    QFile f(args.option(QStringLiteral("map")));
    if (!f.open(QIODevice::ReadOnly)) {
      Err() << "notes-cli import: " << f.fileName() << ": " << ErrorDetail(FileError(f)) << '\n';
      return kExitFailed;
    }
    QStringList columns;
    for (const SourceColumn& c : source.table().columns) columns << c.name;
    if (!ParseMappingFile(QString::fromUtf8(f.readAll()), layout, columns, mapping, error)) {
      Err() << "notes-cli import: " << f.fileName() << ": " << error << '\n';
      return kExitFailed;
    }
  } else if (mapping[3].isEmpty()) {
    Err() << "notes-cli import: " << Text(12597, {sourcePath}) << '\n';
    return kExitFailed;
  }
  if (kind == FormatKind::Notes2x) mapping[kPhotoField].clear();
  if (const auto problem = CheckMapping(source.table(), mapping, layout)) {
    Err() << "notes-cli import: ";
    if (problem->textId == 12011)
      Err() << Text(12598, {layout.FieldNames[3]}) << '\n';
    else if (problem->followedBy == 12014)
      Err() << Text(12599, {problem->arg}) << '\n';
    else
      Err() << Text(12600, {problem->arg, problem->followedArg}) << '\n';
    return kExitFailed;
  }

  const int choice = duplicates == QLatin1String("update") ? 12 : 11;
  const bool keep = args.flags.contains(QStringLiteral("keep-partial"));
  auto keepPartial = [&](const SourceNotes& n, int read) {
    Err() << "notes-cli import: "
          << (n.promised >= 0 ? Text(12602, {sourcePath, QString::number(read), QString::number(n.promised)})
                              : Text(12601, {sourcePath, QString::number(read)}))
          << '\n';
    if (!keep) Err() << "notes-cli import: " << Text(12603) << '\n';
    return keep;
  };
  const std::unique_ptr<RowSource> rows = source.rows();
  const ImportStats stats = ImportRows(book.db(), layout, *rows, mapping, [&](const QString&) { return choice; },
                                       kind == FormatKind::Notes2x ? &source.photos() : nullptr, {}, keepPartial);
  if (stats.error.number == kEngineCancelled) return kExitFailed;
  if (stats.error) {
    Err() << "notes-cli import: " << Text(12604, {ErrorDetail(stats.error)}) << '\n';
    return kExitFailed;
  }
  if (!book.save(error)) {
    Err() << "notes-cli import: " << error << '\n';
    return kExitFailed;
  }
  const SourceNotes& notes = stats.notes;
  auto number = [](int n) { return QString::number(n); };
  Out() << Text(12605, {number(stats.read), QFileInfo(sourcePath).fileName()});
  if (!notes.encoding.isEmpty()) Out() << " (" << notes.encoding << ")";
  Out() << '\n' << Text(12606, {number(stats.written), QFileInfo(bookPath).fileName()});
  if (book.created()) Out() << ' ' << Text(11601);
  Out() << '\n' << Text(12607, {number(stats.skipped)}) << '\n';
  if (stats.cut) Out() << Text(12608, {number(stats.cut)}) << '\n';
  if (notes.badBytes) Out() << Text(12609, {number(notes.badBytes), notes.encoding}) << '\n';
  if (notes.photoLinks) Out() << Text(12610, {number(notes.photoLinks)}) << '\n';
  if (notes.brokenLines) Out() << Text(12611, {number(notes.brokenLines)}) << '\n';
  if (notes.truncated) Out() << Text(12612) << '\n';
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("import"), QStringLiteral("import SOURCE BOOK.Kp3 [--format F] [--encoding E] [--table T] [--map MAPFILE] [--duplicates skip|update] [--keep-partial]"),
     [] { return Text(13583, {ImportFormatNames()}) + Text(13587); },
     &RunImport});

}  // namespace

}  // namespace notes::cli
