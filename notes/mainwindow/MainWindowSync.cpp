// Server sync in the main window: the commands, and the list shown again after a sync.

#include <QAction>
#include <QIcon>

#include "notes/history/History.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/engine/Database.h"
#include "notes/modules/Modules.h"
#include "notes/sync/state/SyncState.h"

namespace notes {

void MainWindow::applySyncCaptions() {
  for (const auto& [id, text] : {std::pair{kSyncCommand, 11760}, std::pair{kSyncAccountCommand, 11771}}) {
    QAction* a = bar_->action(id);
    if (!a) continue;
    a->setText(GetText(text));
    a->setIconText(ToolbarCaption(a->text()));
    a->setToolTip(a->iconText());
  }
}

void MainWindow::editSyncAccount() {
  if (!db_) return;
  SyncFeature* feature = Sync();
  if (feature && feature->editAccount(*db_, this)) App().FileDirty = true;
}

void MainWindow::syncBook(bool automatic) {
  if (!db_) return;
  // A change still in the panel goes up with the rest.
  if (!storeShownRecord()) return;
  SyncFeature* feature = Sync();
  if (!feature) return;
  bool changedBook = false;
  {
    // What the sync changed here is one step to undo (undone, it goes up with the next sync).
    UndoStep step(*db_, StepName{11772, {}});
    changedBook = feature->runSync(*db_, App().layout, this, automatic);
  }
  refreshUndoCommands();
  if (!changedBook) return;
  App().FileDirty = true;
  FillList();
  SetUiMode(1);
}

void MainWindow::syncOnOpenOrSave(bool opening) {
  if (!db_) return;
  sync::Account a;
  if (sync::LoadAccount(*db_, a) || !a.isSet()) return;
  if (opening ? a.syncOnOpen : a.syncOnSave) syncBook(true);
}

}  // namespace notes
