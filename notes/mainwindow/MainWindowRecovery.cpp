// Crash recovery as the main window sees it: the offer at start, the recovered book, and the
// program's end by a signal or the desktop session.

#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>

#include "notes/dialogs/MessageBox.h"
#include "notes/history/History.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/Recovery.h"
#include "notes/store/WorkingCopy.h"

namespace notes {

namespace {

// When the unsaved work was last touched: the working copy's last write, not the open that made
// it (a book open all day and edited just before the crash would read as the morning's work).
QDateTime UnsavedWorkTime(const WorkingCopyRecord& r) {
  const QDateTime written = QFileInfo(r.workingCopy).lastModified();
  return written.isValid() && written > r.created ? written : r.created;
}

}  // namespace

bool MainWindow::OfferRecovery() {
  for (const WorkingCopyRecord& r : FindOrphanedWorkingCopies()) {
    const QString book = r.bookPath.isEmpty() ? GetText(11540) : QDir::toNativeSeparators(r.bookPath);
    // Numbers only, as the status line's clock: the system locale's month names need not be
    // the interface language.
    const QString when = UnsavedWorkTime(r).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int answer = ShowMessage(12542, kYesNoCancel + kIconQuestion, book + QStringLiteral(", ") + when);
    if (answer == kResultYes) {
      // One book at a time; the others are offered again at the next start.
      if (OpenRecoveredBook(r)) return true;
      continue;
    }
    // Only a plain No deletes the unsaved work: Cancel (and Escape) leave it for the next start.
    if (answer == kResultNo) DiscardWorkingCopy(r);
  }
  return false;
}

bool MainWindow::OpenRecoveredBook(const WorkingCopyRecord& record) {
  AppState& app = App();
  book_ = std::make_unique<Book>();
  book_->adopt(record);
  app.WorkingCopy = book_->workingCopy();
  app.DataFileName = record.bookPath;
  openingRecovered_ = true;
  const bool opened = OpenWorkingCopy(QString());
  openingRecovered_ = false;
  if (!opened) {
    app.DataFileName.clear();
    SetUiMode(0);
    return false;
  }
  FillList();
  // What the working copy holds was never saved.
  app.FileDirty = true;
  statusText(GetText(11072, QString::number(listModel_->count())));
  return true;
}

void MainWindow::EndKeepingWorkingCopy() {
  QueryEndSession(false);
  QCoreApplication::quit();
}

bool MainWindow::QueryEndSession(bool mayAsk) {
  if (mayAsk) return queryUnload();
  AppState& state = App();
  if (!state.FileDirty && state.EditState != 1 && state.EditState != 3) {
    // Nothing unsaved: the book closes as usual, and the next start offers nothing.
    if (db_ || !state.DataFileName.isEmpty()) CloseDataFile(false);
    return true;
  }
  if (history_) history_->detach();
  releaseFind();  // its kept statement would hold the connection open
  if (book_) book_->release();  // the connection ends cleanly; the files stay for the offer
  book_.reset();
  db_ = nullptr;
  AppState& app = App();
  app.WorkingCopy.clear();
  app.FileDirty = false;
  app.EditState = 0;
  return true;
}

}  // namespace notes
