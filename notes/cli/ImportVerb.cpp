// notes-cli import: a file into a book, through the same readers, automatic mapping and
// duplicate rule as the Import command.

#include <QFile>
#include <QFileInfo>

#include "notes/cli/CliBook.h"
#include "notes/cli/CliFormats.h"
#include "notes/cli/CliVerbs.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/core/MappingFile.h"

namespace notes::cli {

namespace {

int RunImport(const QStringList& argv) {
  Args args;
  if (QString e = ParseArgs(argv, {QStringLiteral("format"), QStringLiteral("encoding"), QStringLiteral("table"),
                                   QStringLiteral("map"), QStringLiteral("duplicates")},
                            {QStringLiteral("keep-partial")}, args);
      !e.isEmpty() || args.positional.size() != 2) {
    Err() << "notes-cli import: " << (e.isEmpty() ? QStringLiteral("needs SOURCE and BOOK.Kp3") : e)
          << "\n(notes-cli import --help)\n";
    return kExitUsage;
  }
  const QString sourcePath = args.positional[0];
  const QString bookPath = args.positional[1];
  const QString formatText = ImportFormatText(args.option(QStringLiteral("format")), sourcePath);
  if (formatText.isEmpty()) {
    Err() << "notes-cli import: unknown format; give --format (" << ImportFormatNames() << ")\n";
    return kExitUsage;
  }
  const QString duplicates = args.option(QStringLiteral("duplicates"), QStringLiteral("skip"));
  if (duplicates != QLatin1String("skip") && duplicates != QLatin1String("update")) {
    Err() << "notes-cli import: --duplicates is skip or update\n";
    return kExitUsage;
  }
  if (!QFileInfo(sourcePath).isFile()) {
    Err() << "notes-cli import: " << sourcePath << ": no such file\n";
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
    Err() << "notes-cli import: " << sourcePath << ": " << e.text << '\n';
    return kExitFailed;
  }
  QString table = args.option(QStringLiteral("table"));
  if (table.isEmpty()) {
    table = source.tables().value(0);
  } else if (!source.tables().contains(table)) {
    Err() << "notes-cli import: " << sourcePath << " has no table \"" << table << "\" (tables: "
          << source.tables().join(QStringLiteral(", ")) << ")\n";
    return kExitFailed;
  }
  if (table.isEmpty()) {
    Err() << "notes-cli import: " << sourcePath << " holds no table\n";
    return kExitFailed;
  }
  if (EngineError e = source.load(table)) {
    Err() << "notes-cli import: " << sourcePath << ": " << e.text << '\n';
    return kExitFailed;
  }

  FieldMapping mapping = source.autoMapping();
  if (args.options.contains(QStringLiteral("map"))) {
    QFile f(args.option(QStringLiteral("map")));
    if (!f.open(QIODevice::ReadOnly)) {
      Err() << "notes-cli import: " << f.fileName() << ": " << f.errorString() << '\n';
      return kExitFailed;
    }
    QStringList columns;
    for (const SourceColumn& c : source.table().columns) columns << c.name;
    if (!ParseMappingFile(QString::fromUtf8(f.readAll()), layout, columns, mapping, error)) {
      Err() << "notes-cli import: " << f.fileName() << ": " << error << '\n';
      return kExitFailed;
    }
  } else if (mapping[3].isEmpty()) {
    Err() << "notes-cli import: the columns of " << sourcePath
          << " were not recognised; name them in a mapping file (--map FILE)\n";
    return kExitFailed;
  }
  if (kind == FormatKind::Notes2x) mapping[kPhotoField].clear();
  if (const auto problem = CheckMapping(source.table(), mapping, layout)) {
    Err() << "notes-cli import: ";
    if (problem->textId == 12011)
      Err() << "the name field (" << layout.FieldNames[3] << ") must be mapped\n";
    else if (problem->followedBy == 12014)
      Err() << "column \"" << problem->arg << "\" holds no pictures and cannot fill the photo\n";
    else
      Err() << "column \"" << problem->arg << "\" holds binary data and cannot fill \"" << problem->followedArg
            << "\"\n";
    return kExitFailed;
  }

  const int choice = duplicates == QLatin1String("update") ? 12 : 11;
  const bool keep = args.flags.contains(QStringLiteral("keep-partial"));
  auto keepPartial = [&](const SourceNotes& n, int read) {
    Err() << "notes-cli import: " << sourcePath << ": read " << read;
    if (n.promised >= 0) Err() << " of " << n.promised;
    Err() << " rows; the file ends early\n";
    if (!keep) Err() << "notes-cli import: nothing imported (--keep-partial keeps the rows that were read)\n";
    return keep;
  };
  const std::unique_ptr<RowSource> rows = source.rows();
  const ImportStats stats = ImportRows(book.db(), layout, *rows, mapping, [&](const QString&) { return choice; },
                                       kind == FormatKind::Notes2x ? &source.photos() : nullptr, {}, keepPartial);
  if (stats.error.number == kEngineCancelled) return kExitFailed;
  if (stats.error) {
    Err() << "notes-cli import: writing the records failed: " << stats.error.text << "\n";
    return kExitFailed;
  }
  if (!book.save(error)) {
    Err() << "notes-cli import: " << error << '\n';
    return kExitFailed;
  }
  const SourceNotes& notes = stats.notes;
  Out() << "read " << stats.read << " rows from " << QFileInfo(sourcePath).fileName();
  if (!notes.encoding.isEmpty()) Out() << " (" << notes.encoding << ")";
  Out() << "\nwrote " << stats.written << " records to " << QFileInfo(bookPath).fileName()
        << (book.created() ? " (new book)" : "") << "\nskipped " << stats.skipped << " duplicates\n";
  if (stats.cut) Out() << "warning: " << stats.cut << " values were longer than their field; cut, whole text kept in the remarks\n";
  if (notes.badBytes) Out() << "warning: " << notes.badBytes << " bytes were not valid " << notes.encoding << " and were replaced\n";
  if (notes.photoLinks) Out() << "warning: " << notes.photoLinks << " photos were given by address only and were not fetched (address kept in the remarks)\n";
  if (notes.brokenLines) Out() << "warning: " << notes.brokenLines << " lines could not be read and were skipped\n";
  if (notes.truncated) Out() << "warning: the source ended early; the rows read were kept\n";
  return kExitOk;
}

const bool registered = RegisterVerb(
    {QStringLiteral("import"), QStringLiteral("import SOURCE BOOK.Kp3 [--format F] [--encoding E] [--table T] [--map MAPFILE] [--duplicates skip|update] [--keep-partial]"),
     QStringLiteral(
         "Adds the records of SOURCE to BOOK.Kp3, through the same readers, automatic mapping and\n"
         "duplicate rule as the Import command. A book that does not exist yet is made with the\n"
         "built-in layout. Nothing is written to the book unless the whole import succeeds.\n\n"
         "  --format F        the source's format: ") +
         ImportFormatNames() +
         QStringLiteral(
             ".\n"
             "                    Default: by the extension (.vcf .csv .txt .tsv .dbf .mdb .txl).\n"
             "  --encoding E      read text in E (UTF-8, GB18030, GBK, Big5, UTF-16LE, UTF-16BE)\n"
             "                    instead of the encoding detected.\n"
             "  --table T         the table of an Access file (default: its first).\n"
             "  --map MAPFILE     which column fills which field, one \"FIELD = COLUMN\" a line, FIELD\n"
             "                    by number (1-22, 23 the photo) or by its name in the book; needed\n"
             "                    when the header is not recognised (see docs/notes-cli.md).\n"
             "  --duplicates skip|update\n"
             "                    a record whose name and nickname are already in the book is\n"
             "                    skipped (default) or updated with the source's values.\n"
             "  --keep-partial    keep the rows of a source that ends before what it promised\n"
             "                    (default: import nothing from it).\n\n"
             "A protected book's password is read from standard input, or asked for on the terminal.\n"
             "Prints what was read, written, skipped and warned about. Exit status: 0 done, 1 failed\n"
             "(the book is as it was), 2 wrong usage.\n"),
     &RunImport});

}  // namespace

}  // namespace notes::cli
