// The Tools menu's find-duplicates command: the window of likely duplicates, and the list shown
// anew when records were merged (each merge one step of the undo).

#include <QAction>

#include "notes/duplicates/DuplicatesWindow.h"
#include "notes/history/History.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"

namespace notes {

void MainWindow::findDuplicates() {
  if (!db_) return;
  // The list is rebuilt afterwards: a change of the shown record is stored first, and made a
  // step of its own so that a merge's undo takes back the merge alone.
  if (!storeShownRecord()) return;
  if (History* h = History::of(db_)) h->seal(steps::Change());
  if (!ShowDuplicates(*db_, App().layout, this)) return;
  App().FileDirty = true;
  FillList();
  SetUiMode(1);
  refreshUndoCommands();
}

void MainWindow::applyDuplicateCaption() {
  if (QAction* a = bar_->action(kFindDuplicatesId)) {
    a->setText(GetText(11720));
    a->setIconText(ToolbarCaption(a->text()));
  }
}

}  // namespace notes
