#include "notes/search/Search.h"

#include <sqlite3.h>

#include <QApplication>
#include <algorithm>

#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/history/History.h"
#include "notes/search/SearchDialog.h"
#include "notes/search/query/BatchUpdate.h"
#include "notes/search/query/QueryText.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/engine/EngineProgress.h"

namespace notes {
namespace {

constexpr int kCaptionFind = 11012;
constexpr int kCaptionBatch = 11013;
constexpr int kCaptionExport = 11014;
constexpr int kTextCount = 11072;
constexpr int kMsgBadMerge = 12032;
constexpr int kMsgDiskError = 12002;
constexpr int kMsgValueTooLong = 12507;  // and 12508 after it

QWidget* ownerOf(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

// Shows dialog once; true when the user submitted.
bool run(FSearch& dialog) { return Host().exec(dialog) == QDialog::Accepted && dialog.Accepted(); }

std::optional<QString> askWhere(int caption, const FieldLayout& layout, QWidget* parent) {
  FSearch dialog(layout, ownerOf(parent));
  dialog.setWindowTitle(GetText(caption));
  dialog.setReplaceMode(false);
  if (!run(dialog)) return std::nullopt;
  return dialog.WhereClause();
}

}  // namespace

std::optional<QString> FindRecords(const FieldLayout& layout, QWidget* parent) {
  const std::optional<QString> where = askWhere(kCaptionFind, layout, parent);
  if (!where) return std::nullopt;
  return FindRecordSource(*where);
}

std::optional<QString> AskExportRange(const FieldLayout& layout, QWidget* parent) {
  return askWhere(kCaptionExport, layout, parent);
}

BatchModifyResult BatchModify(Database& db, const FieldLayout& layout, QWidget* parent) {
  BatchModifyResult result;
  FSearch dialog(layout, ownerOf(parent));
  dialog.setWindowTitle(GetText(kCaptionBatch));
  dialog.setReplaceMode(true);
  BatchStatement statement;
  for (;;) {
    if (!run(dialog)) return result;
    statement = BuildBatchStatement(dialog.targetField(), dialog.changeMode(), dialog.replacement(),
                                    dialog.WhereClause(), layout);
    if (statement.status == BatchStatement::Status::Ok) break;
    // A bad merge, and (never from the dialog's own lists) a field or mode out of range.
    ShowMessage(kMsgBadMerge, kIconError);
  }
  result.statement = statement.sql;
  int changed = 0;
  {
    // One statement: Cancel stops it, and a stopped statement has changed nothing.
    const std::unique_ptr<Progress> progress = StartProgress(GetText(kCaptionBatch));
    EngineProgress running(db, [&progress] { return progress->tick(); });
    result.error = RunLoggedUpdate(db, statement.sql, {dialog.targetField()}, dialog.WhereClause(), &changed);
    if (running.stopped() && result.error.number == kEngineCancelled) {
      result.status = BatchModifyResult::Status::Cancelled;
      return result;
    }
  }
  if (result.error) {
    result.status = BatchModifyResult::Status::Failed;
    // The column-size rule refused the value: say so in the user's words, naming the field by
    // its label, not the engine's English naming the column.
    if (result.error.sqliteCode == SQLITE_CONSTRAINT) {
      const int field = dialog.targetField();
      int bytes = field >= 1 && field <= kFieldCount ? layout.FieldLengths[size_t(field)] : 0;
      const auto sizes = ColumnSizes(db);
      if (field >= 1 && field <= kFieldCount && sizes[size_t(field)] > 0) bytes = sizes[size_t(field)];
      MessageRequest m;
      m.textId = kMsgValueTooLong;
      m.arg = FieldCaption(layout.FieldNames[size_t(std::clamp(field, 0, kFieldCount))]).chopped(1);
      m.prompt = GetText(kMsgValueTooLong, m.arg) + u'\n' + GetText(kMsgValueTooLong + 1, QString::number(bytes));
      m.style = kIconError;
      Host().message(m);
    } else
      ShowMessage(kMsgDiskError, kIconError);
    return result;
  }
  result.status = BatchModifyResult::Status::Done;
  result.changedRows = changed;
  return result;
}

QString BatchModifyStatusText(int changedRows) {
  return GetText(kCaptionBatch) + u' ' + GetText(kTextCount, QString::number(changedRows));
}

}  // namespace notes
