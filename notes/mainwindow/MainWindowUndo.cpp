// Undo and redo in the main window: the book's history starts when a book is bound and ends
// when it is closed; the Edit menu names the step each command would take back or repeat.

#include <QAction>
#include <QApplication>
#include <QListView>

#include "notes/dialogs/MessageBox.h"
#include "notes/history/History.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/ErrorText.h"
#include "notes/store/engine/Database.h"

namespace notes {

void MainWindow::startHistory() {
  if (!db_) return;
  if (history_ && history_->isAttached()) {
    // The same book on a reopened connection.
    if (const EngineError e = history_->reattach()) MessageBox(ErrorDetail(e), kIconError);
    return;
  }
  history_ = std::make_unique<History>();
  // Without a history the book still works; only undo is not offered.
  if (history_->attach(*db_)) history_.reset();
  refreshUndoCommands();
}

void MainWindow::endHistory() {
  history_.reset();
  refreshUndoCommands();
}

void MainWindow::refreshUndoCommands() {
  QAction* undo = bar_->action(301);
  QAction* redo = bar_->action(308);
  if (!undo || !redo) return;
  const bool usable = history_ && db_ && mode_ != 3;
  const StepName u = history_ ? history_->undoName() : StepName{};
  const StepName r = history_ ? history_->redoName() : StepName{};
  undo->setText(u.isEmpty() ? GetText(11800) : GetText(11801, u.display()));
  redo->setText(r.isEmpty() ? GetText(11802) : GetText(11803, r.display()));
  undo->setToolTip(undo->text());
  redo->setToolTip(redo->text());
  undo->setEnabled(usable && history_->canUndo());
  redo->setEnabled(usable && history_->canRedo());
}

// The value lists and the layout as the book now holds them, after a step that changed them.
void MainWindow::reloadDict() {
  AppState& app = App();
  DictContents dict;
  if (const EngineError e = LoadDict(*db_, app.layout, dict)) {
    MessageBox(ErrorDetail(e), kIconError);
    return;
  }
  app.layout = dict.layout;
  showValueLists(dict.valueLists);
  applyLayout();
}

void MainWindow::undoRedo(bool redo) {
  if (!db_ || !history_ || mode_ == 3) return;
  // A change still in the panel is stored first: it is then the step that is taken back.
  if (!storeShownRecord()) return;
  history_->seal(steps::Change());
  if (redo ? !history_->canRedo() : !history_->canUndo()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const UndoOutcome r = redo ? history_->redo() : history_->undo();
  QApplication::restoreOverrideCursor();
  if (r.error) {
    MessageBox(r.error.text, kIconError);  // nothing was changed: the step is still there
    refreshUndoCommands();
    return;
  }
  if (!r.done) return;
  AppState& app = App();
  app.FileDirty = true;
  if (r.dictChanged) reloadDict();
  FillList();
  SetUiMode(1);
  // One record taken back: show it as it is now.
  if (r.ids.size() == 1) {
    for (int row = 0; row < listModel_->count(); ++row) {
      if (listModel_->entry(row).id != r.ids.front()) continue;
      list_->setCurrentIndex(listModel_->index(row));
      break;
    }
  }
  statusText(GetText(redo ? 11812 : 11811, r.name.display()));
  refreshUndoCommands();
}

}  // namespace notes
