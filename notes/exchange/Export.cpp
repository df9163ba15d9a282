#include "notes/exchange/Export.h"

#include <QDir>

#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Progress.h"
#include "notes/exchange/core/ExchangeFormats.h"
#include "notes/exchange/core/ExportCore.h"
#include "notes/exchange/ImportDialogs.h"
#include "notes/shell/Language.h"
#include "notes/store/ErrorText.h"
#include "notes/store/Records.h"

namespace notes {

namespace {
// 12002 with the reason underneath, so a name the target refuses can be told from a full disk.
void ShowFailure(const EngineError& e) {
  MessageRequest r;
  r.textId = 12002;
  r.prompt = GetText(12002) + u'\n' + ErrorDetail(e);
  r.style = kIconError;
  r.title = TitleText();
  Host().message(r);
}
}  // namespace

ExportOutcome RunExport(Database& db, const FieldLayout& layout, const QString& whereClause,
                        const ExportHooks& hooks) {
  ExportOutcome outcome;
  SelDataFormat format(ExportFormats(), hooks.parent);
  Host().exec(format);
  if (format.FormatText == QStringLiteral("Cancel")) return outcome;

  QString file = ShowSaveDialog(QDir::currentPath(), format.Filter, format.Filter.right(3));
  if (file.isEmpty()) return outcome;
  file = WithFilterExtension(file, format.Filter);

  int count = 0;
  if (EngineError e = CountRecords(db, QStringLiteral("Select * from txl") + whereClause, count)) {
    ShowFailure(e);
    outcome.failed = true;
    return outcome;
  }
  if (count == 0) {
    ShowMessage(12018, kIconWarning);
    return outcome;
  }

  const QString exporting = GetText(11068);
  const std::unique_ptr<Progress> progress = StartProgress(exporting.trimmed());
  const ExportStats stats =
      ExportRecords(db, layout, whereClause, format.FormatText, file, [&](int written, int total) {
        if (hooks.status && (written % 100 == 0 || written == total))
          hooks.status(exporting + QString::number(written) + QStringLiteral(" / ") + QString::number(total));
        return progress->step(written, total);
      });
  if (stats.error.number == kEngineCancelled) {
    if (hooks.status) hooks.status(GetText(12583));
    return outcome;
  }
  outcome.ran = true;
  if (stats.error) {
    outcome.failed = true;
    ShowFailure(stats.error);
    return outcome;
  }
  outcome.written = stats.written;
  outcome.file = file;
  if (hooks.status) hooks.status(GetText(11070, QString::number(stats.written)));
  // Characters the file's code page cannot hold were written as "?": say how many.
  if (stats.unencodable) ShowMessage(12584, kIconWarning, QString::number(stats.unencodable));
  return outcome;
}

}  // namespace notes
