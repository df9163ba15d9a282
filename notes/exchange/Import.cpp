#include "notes/exchange/Import.h"

#include <QDir>
#include <QFileInfo>

#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Progress.h"
#include "notes/exchange/core/ImportCore.h"
#include "notes/exchange/formats/AccessFile.h"
#include "notes/exchange/ImportDialogs.h"
#include "notes/exchange/TextPreview.h"
#include "notes/shell/Language.h"
#include "notes/store/ErrorText.h"

namespace notes {

namespace {
void ShowProblem(const MappingProblem& p) {
  MessageRequest r;
  r.textId = p.textId;
  r.arg = p.arg;
  r.style = p.style;
  r.prompt = GetText(p.textId, p.arg);
  if (p.followedBy) r.prompt += GetText(p.followedBy, p.followedArg);
  r.title = TitleText();
  Host().message(r);
}

// The message of an engine error, with the reason below it where the message alone does not
// tell (a file that cannot be read is not always a file of another format).
void ShowFailure(const EngineError& e) {
  MessageRequest r;
  r.textId = ImportErrorMessage(e);
  r.style = kIconError;
  r.arg = AccessErrorArgument(e);  // where the missing reader program was looked for
  r.prompt = GetText(r.textId, r.arg);
  if (r.textId == 12003 || r.textId == 12016) {
    const QString detail = ErrorDetail(e);
    if (!detail.isEmpty() && detail != GetText(12883)) r.prompt += u'\n' + detail;
  }
  r.title = TitleText();
  Host().message(r);
}

// The extension a filter's pattern names ("*.dbf" -> "dbf").
QString FilterExtension(const QString& filter) {
  const qsizetype dot = filter.lastIndexOf(u'.');
  return dot < 0 ? QString() : filter.mid(dot + 1);
}
}  // namespace

ImportOutcome RunImport(Database& db, const FieldLayout& layout, const ImportHooks& hooks) {
  ImportOutcome outcome;
  SelDataFormat format(ImportFormats(), hooks.parent);
  Host().exec(format);
  if (format.FormatText == QStringLiteral("Cancel")) return outcome;
  const FormatKind kind = KindOfFormat(format.FormatText);

  const QString file = ShowOpenDialog(format.Filter, FilterExtension(format.Filter));
  if (file.isEmpty()) return outcome;
  // An empty file is no damaged one: said as it is, before any window about its contents.
  if (QFileInfo(file).isFile() && QFileInfo(file).size() == 0) {
    ShowMessage(12869, kIconWarning, QDir::toNativeSeparators(file));
    return outcome;
  }

  ImportSource source;
  source.setLayout(layout);
  // Text and xBase files show their first rows as they decode, so a wrong guess of the
  // encoding (or of a text file's delimiter) is put right before anything is mapped.
  if (kind == FormatKind::Text || kind == FormatKind::Xbase) {
    FPreview preview(file, kind == FormatKind::Text, hooks.parent);
    Host().exec(preview);
    if (preview.Tag == QStringLiteral("Cancel")) return outcome;
    source.setEncoding(preview.encoding());
    source.setDelimiter(preview.delimiter());
  }
  if (EngineError e = source.open(kind, file)) {
    ShowFailure(e);
    return outcome;
  }

  FImport mapping(layout, hooks.parent);
  if (kind == FormatKind::Notes2x) mapping.removePhotoTarget();
  mapping.setFileBased(kind == FormatKind::Xbase || kind == FormatKind::Text || kind == FormatKind::VCard);
  mapping.setAutoMapping([&source] { return source.autoMapping(); });
  EngineError loadError;
  mapping.setTables(source.tables(), kind == FormatKind::Notes2x,
                    [&](const QString& table, QStringList& columns) {
                      if ((loadError = source.load(table))) {
                        ShowFailure(loadError);
                        return false;
                      }
                      for (const SourceColumn& c : source.table().columns) columns << c.name;
                      return true;
                    });
  // The first table could not be read: the import ends with its message. (A later choice in
  // the dialog that fails only leaves the column list empty.)
  if (loadError) return outcome;

  for (;;) {
    Host().exec(mapping);
    if (mapping.Tag == QStringLiteral("Cancel")) return outcome;
    const auto problem = CheckMapping(source.table(), mapping.mapping(), layout);
    if (!problem) break;
    ShowProblem(*problem);
  }

  if (hooks.status) hooks.status(GetText(11071));
  auto ask = [&](const QString& listText) {
    Rep rep(LabelledText(GetText(11073), listText), hooks.parent);
    Host().exec(rep);
    return rep.Result;
  };
  const std::unique_ptr<Progress> progress = StartProgress(GetText(11071));
  // A source that ends before what it promised is never imported as if it were whole: the
  // user decides, and by default the book stays as it was.
  auto keepPartial = [&](const SourceNotes& notes, int read) {
    const QString count =
        notes.promised >= 0 ? QStringLiteral("%1 / %2").arg(read).arg(notes.promised) : QString::number(read);
    return ShowMessage(12581, kYesNo + kIconWarning + 256, count) == kResultYes;
  };
  const std::unique_ptr<RowSource> rows = source.rows();
  const ImportStats stats = ImportRows(db, layout, *rows, mapping.mapping(), ask,
                                       kind == FormatKind::Notes2x ? &source.photos() : nullptr,
                                       [&](qint64 done, qint64 total) { return progress->step(done, total); },
                                       keepPartial);
  if (stats.error.number == kEngineCancelled) {
    if (hooks.status) hooks.status(GetText(12582));
    return outcome;
  }
  outcome.ran = true;
  outcome.written = stats.written;
  if (stats.written > 0) App().FileDirty = true;
  if (stats.error) {
    outcome.failed = true;
    ShowFailure(stats.error);
    return outcome;
  }
  if (hooks.status) {
    QString done = GetText(11077, QString::number(stats.written));
    if (stats.cut) done += QStringLiteral("  ") + GetText(12580, QString::number(stats.cut));
    // What the reading noticed: bytes the encoding does not allow, photos given only by address.
    if (stats.notes.badBytes)
      done += QStringLiteral("  ") + GetText(12585, QString::number(stats.notes.badBytes)).replace(QStringLiteral("%2"), stats.notes.encoding);
    if (stats.notes.photoLinks) done += QStringLiteral("  ") + GetText(12586, QString::number(stats.notes.photoLinks));
    hooks.status(done);
  }
  return outcome;
}

}  // namespace notes
