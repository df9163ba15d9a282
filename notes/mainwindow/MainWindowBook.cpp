// The life of the open book as the main window sees it: new, open (with the password request),
// save, close, change of password, and closing the window.

#include <cmath>

#include <sqlite3.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/PasswordDialogs.h"
#include "notes/dialogs/Progress.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecentFiles.h"
#include "notes/mainwindow/StatusStrip.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/ErrorText.h"
#include "notes/store/WorkingCopy.h"

namespace notes {

namespace {
constexpr int kCaptionRepair = 11620;
}  // namespace

void MainWindow::statusText(const QString& text) { plan_->st2()->setText(text); }

void MainWindow::OpenFile(const QString& name) {
  AppState& app = App();
  if (name.isEmpty()) {
    app.DataFileName = ShowOpenDialog(GetText(13001), QStringLiteral("kp3"));
  } else {
    app.DataFileName = name;
  }
  if (app.DataFileName.isEmpty()) return;
  if (!QFileInfo(app.DataFileName).isFile()) {
    ShowMessage(12001, kIconError, app.DataFileName);
    app.DataFileName.clear();
    SetUiMode(0);
    return;
  }
  // A relative name (from the command line) means the current folder: held absolute, so the
  // recent-file list and every later save name the same file whatever the folder becomes.
  app.DataFileName = CanonicalPath(app.DataFileName);
  book_ = std::make_unique<Book>();
  const UnpackResult unpacked = book_->unpack(app.DataFileName);
  switch (unpacked.status) {
    case UnpackStatus::NoTempName:
    case UnpackStatus::DiskError:
    case UnpackStatus::Unreadable:
      // A full or read-only temporary folder is a disk problem, not a damaged book.
      ShowMessage(unpacked.status == UnpackStatus::Unreadable ? 12003 : 12002, kIconError);
      book_.reset();
      app.DataFileName.clear();
      SetUiMode(0);
      return;
    case UnpackStatus::Ok:
      break;
  }
  app.WorkingCopy = book_->workingCopy();
  if (!OpenWorkingCopy(QString())) {
    app.DataFileName.clear();
    SetUiMode(0);
    return;
  }
  FillList();
  statusText(listModel_->count() ? GetText(11072, QString::number(listModel_->count())) : GetText(11065));
  // The pinyin keys are made at the first find that wants them, not here.
  syncOnOpenOrSave(true);
}

void MainWindow::NewBook() {
  book_ = std::make_unique<Book>();
  if (book_->create(App().layout)) {
    ShowMessage(12002, kIconError);
    book_.reset();
    return;
  }
  App().WorkingCopy = book_->workingCopy();
  App().DataFileName.clear();
  if (OpenWorkingCopy(QString())) FillList();
}

bool MainWindow::OpenWorkingCopy(QString password) {
  AppState& app = App();
  recordSource_ = QStringLiteral("txl");
  if (!book_) return false;
  // A book that fails to open is closed and its working copy deleted, except one taken back
  // from a crash: that holds unsaved work, so it stays for the next start's offer.
  const auto dropBook = [this] {
    if (openingRecovered_) book_->release();
    book_.reset();
  };
  bool askedBefore = false;
  int wrongTries = 0;
  for (;;) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EngineError error = book_->open(password);
    QApplication::restoreOverrideCursor();
    if (error.ok()) break;
    // Our tables without our columns (a foreign database): the reading probe fails with a plain
    // SQL error. That is an unrecognised format, not a reason to end the program.
    const int number = error.number == kEngineOther && error.sqliteCode == SQLITE_ERROR ? kEngineUnknownFormat : error.number;
    switch (number) {
      case kEngineBadPassword: {
        if (askedBefore) {
          // Without a key verifier in its header a damaged book looks exactly like a wrong
          // password: after the third try, say that it may be either.
          ++wrongTries;
          ShowMessage(wrongTries >= 3 && !book_->hasKeyVerifier() ? 12541 : 12021, kIconError);
        }
        askedBefore = true;
        const std::optional<QString> typed = AskPassword();
        if (typed) {
          password = *typed;
          continue;
        }
        dropBook();
        db_ = nullptr;
        app.WorkingCopy.clear();
        SetUiMode(0);
        return false;
      }
      case kEngineDamaged:
        if (ShowMessage(12540, kYesNo + kIconWarning) == kResultYes) {
          Book::RepairFigures figures;
          EngineError repaired;
          {
            const std::unique_ptr<Progress> progress = StartProgress(GetText(kCaptionRepair));
            repaired = book_->repair(figures, [&progress](qint64 rows) { return progress->step(rows, 0); });
          }
          if (repaired.ok()) {
            repaired_ = figures;
            // The packed file on disk is still the damaged one: the first save keeps it.
            damagedOriginal_ = app.DataFileName;
            continue;
          }
          // Cancelled: the book stays as it was and is not opened; nothing to report.
          if (repaired.number != kEngineCancelled)
            ShowMessage(12509, kIconError, QString::number(repaired.sqliteCode ? repaired.sqliteCode : repaired.number));
        }
        dropBook();
        app.WorkingCopy.clear();
        SetUiMode(0);
        return false;
      case kEngineNoTable:
      case kEngineUnknownFormat:
        ShowMessage(12003, kIconError);
        dropBook();
        app.WorkingCopy.clear();
        SetUiMode(0);
        return false;
      default:
        // An engine failure nobody foresaw: say what the engine said. The book stays closed; the
        // program goes on (a file from anyone must not be able to end it).
        MessageBox(ErrorDetail(error), kIconError);
        dropBook();
        app.WorkingCopy.clear();
        SetUiMode(0);
        return false;
    }
  }
  db_ = &book_->db();
  // The list the open read while it checked the pages: the first FillList shows it.
  openedList_.clear();
  openedListReady_ = book_->takeFirstList(openedList_);
  startHistory();
  DictContents dict;
  if (const EngineError e = LoadDict(*db_, app.layout, dict)) engineFailure(e);
  app.layout = dict.layout;
  showValueLists(dict.valueLists);
  applyLayout();
  SetUiMode(1);
  dataVersion_ = dict.dataVersion;
  if (dataVersion_ > 10) plan_->setSt1(DataVersionCaption(dataVersion_));
  app.CurrentRecordId = -1;
  if (repaired_) {
    reportRepair(*repaired_);
    repaired_.reset();
  }
  return true;
}

void MainWindow::reportRepair(const Book::RepairFigures& f) {
  // How many of how many: a count when the damaged table still gave one, else the highest
  // record number it ever gave out (an upper bound, as records may have been deleted).
  // One sentence a line, so every language reads them apart.
  QString text = GetText(12512, QString::number(f.rowsAfter));
  if (f.rowsBefore >= f.rowsAfter)
    text += u'\n' + GetText(12513, QString::number(f.rowsBefore));
  else if (f.highestNumber >= f.rowsAfter)
    text += u'\n' + GetText(12514, QString::number(f.highestNumber));
  if (!damagedOriginal_.isEmpty()) text += u'\n' + GetText(12515);
  MessageRequest m;
  m.textId = 12512;
  m.prompt = text;
  m.arg = QString::number(f.rowsAfter);
  m.style = kIconInformation;
  Host().message(m);
  App().FileDirty = true;  // the repaired book differs from the file on disk
}

void MainWindow::applyLayout() {
  const FieldLayout& layout = App().layout;
  UrlField = layout.UrlField;
  EmailField = layout.EmailField;
  // Only changed captions are named again (a book with the layout of the one before changes
  // none).
  bool changed = false;
  for (int i = 1; i <= kFieldCount; ++i) {
    QLabel* label = ll_[size_t(i)];
    const QString caption = FieldCaption(layout.FieldNames[size_t(i)]);
    if (label->text() != caption) {
      label->setText(caption);
      changed = true;
    }
    const QChar type = layout.FieldTypes[size_t(i)];
    if (type.isNull()) continue;
    QWidget* box = fieldBox(i);
    const QString letter(type);
    if (box->property("typeLetter").toString() != letter) box->setProperty("typeLetter", letter);
  }
  if (changed) applyAccessibleNames();
}

int MainWindow::SaveDataFile(const QString& givenName) {
  AppState& app = App();
  if (!db_) return 2;
  // A change still in the panel is stored first, so saving never drops it. The list is then
  // read again as after Update: a stored addition must not stay in the panel as a record
  // without a number, where the next store would write it a second time.
  if (app.EditState == 1 || app.EditState == 3) {
    if (!SaveRecord()) return 2;
    FillList();
    SetUiMode(1);
  }
  QString name = givenName;
  if (name.isEmpty()) {
    name = ShowSaveDialog(QDir::currentPath(), GetText(13001), QStringLiteral("Kp3"));
    if (name.isEmpty()) return 1;
  }
  name = CanonicalPath(WithDataFileExtension(name));
  // The first save over a repaired book's damaged file keeps that file beside it: what the
  // repair could not rescue may still be rescued from it by other means.
  QString keptOriginal;
  if (!damagedOriginal_.isEmpty() && CanonicalPath(damagedOriginal_) == name && QFileInfo::exists(name)) {
    const QFileInfo info(name);
    keptOriginal = info.dir().filePath(
        QStringLiteral("%1 (%2 %3).%4")
            .arg(info.completeBaseName(), GetText(13500),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss")), info.suffix()));
    if (!QFile::copy(name, keptOriginal)) {
      ShowMessage(12002, kIconError);  // nothing written: the damaged file is still there
      return 2;
    }
  }
  statusText(GetText(11067));
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SaveResult saved = book_->save(name, [this](int percent) {
    statusText(QString::number(percent) + QLatin1Char('%'));
  });
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  if (!saved.ok) {
    // The old file is as it was; the book stays open and keeps its changes.
    if (!keptOriginal.isEmpty()) QFile::remove(keptOriginal);
    ShowMessage(12002, kOkOnly);
    return 2;
  }
  damagedOriginal_.clear();
  if (!keptOriginal.isEmpty()) ShowMessage(12516, kIconInformation, keptOriginal);
  statusText(GetText(11069));
  app.DataFileName = name;
  SetTitle();
  app.FileDirty = false;
  app.EditState = 0;
  return 0;
}

bool MainWindow::CloseDataFile(bool saveFirst) {
  AppState& app = App();
  if (saveFirst) {
    const bool changed = app.FileDirty || app.EditState == 1 || app.EditState == 3;
    const int saved = SaveDataFile(app.DataFileName);
    // A failed save keeps the book; so does a cancelled save dialog when the book holds changes
    // that would be lost (an untouched never-saved book simply closes).
    if (saved == 2 || (saved == 1 && changed)) return false;
  }
  endHistory();
  releaseFind();
  std::vector<ListItem>().swap(openedList_);
  openedListReady_ = false;
  damagedOriginal_.clear();
  book_.reset();  // closes the database and deletes the working copy
  db_ = nullptr;
  app.WorkingCopy.clear();
  if (!app.DataFileName.isEmpty()) bar_->setRecentFiles(RecordRecentFile(bar_->recentFiles(), app.DataFileName));
  app.DataFileName.clear();
  recordSource_ = QStringLiteral("txl");
  clearPanel();
  app.CurrentRecordId = -1;
  SetUiMode(0);
  return true;
}

void MainWindow::ChangePassword() {
  if (!db_) return;
  const std::optional<QString> typed = AskNewPassword();
  if (!typed) return;
  // The connection is opened again under the new key: a find's statement left on the old one
  // would keep it, and the old file under the old key, open. The next find builds anew.
  releaseFind();
  if (const EngineError e = book_->changePassword(*typed)) {
    engineFailure(e);  // the old password stays
    return;
  }
  App().FileDirty = true;  // the working copy has the new key; the data file not yet
  startHistory();  // the connection was opened again: the history carries on
  if (ShowMessage(12004, kYesNo + kIconQuestion) == kResultYes) SaveDataFile(App().DataFileName);
}

bool MainWindow::queryUnload() {
  AppState& app = App();
  // Every write to the book sets FileDirty at once; a change still in the panel counts too.
  app.FileDirty = app.FileDirty || app.EditState == 1 || app.EditState == 3;
  if (app.FileDirty) {
    switch (ShowMessage(12022, kYesNoCancel + kIconQuestion)) {
      case kResultCancel: return false;
      case kResultYes: return CloseDataFile(true);
      default: return CloseDataFile(false);
    }
  }
  // Any open book is closed, a never-saved one too: its working copy must not stay behind.
  if (db_ || !app.DataFileName.isEmpty()) CloseDataFile(false);
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (queryUnload()) {
    storeWindowPlace();
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace notes
