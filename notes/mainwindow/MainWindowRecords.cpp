// Records in the main window: the list, showing a record, storing the panel, adding, updating,
// deleting, the photo commands and fast find.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <utility>

#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/history/History.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/FastFind.h"
#include "notes/mainwindow/FieldValues.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/photos/GetPhoto.h"
#include "notes/photos/core/JpegLibrary.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"
#include "notes/store/engine/Database.h"

namespace notes {
namespace {

// Filling the panel is never taken for an edit: the guard nests.
struct FillGuard {
  int& depth;
  explicit FillGuard(int& d) : depth(d) { ++depth; }
  ~FillGuard() { --depth; }
};

}  // namespace

std::optional<ListEntry> MainWindow::currentEntry() const {
  const QModelIndex index = list_->currentIndex();
  if (!index.isValid() || index.row() >= listModel_->count()) return std::nullopt;
  return listModel_->entry(index.row());
}

void MainWindow::FillList() {
  std::vector<ListEntry> entries;
  if (db_) {
    std::vector<ListItem> items;
    // A source the engine refuses lists nothing. The first list of a book is the one read while
    // the book was opened, or comes with its pinyin keys when they are wanted from the start:
    // one pass over the table either way.
    const bool opened = std::exchange(openedListReady_, false) && showsWholeBook();
    if (!listWithKeys(items)) {
      if (opened)
        items = std::move(openedList_);
      else
        ListRecords(*db_, recordSource_, items);
    }
    std::vector<ListItem>().swap(openedList_);
    completeList(items);  // pinyin matches of a fast find; the list's order
    entries.reserve(items.size());
    for (ListItem& item : items) entries.push_back({item.id, std::move(item.text)});
  }
  listModel_->setEntries(std::move(entries));
  clearPanel();
  App().EditState = 0;
  App().CurrentRecordId = -1;
}

void MainWindow::listEntryChosen(int row) {
  if (listModel_->count() == 0 || row < 0 || row >= listModel_->count()) return;
  AppState& app = App();
  // The shown record is stored first; the chosen one is shown whether or not that worked.
  if (app.CurrentRecordId != -1) SaveRecord();
  app.EditState = 0;
  ShowRecord(listModel_->entry(row).id);
  SetUiMode(2);
}

void MainWindow::ShowRecord(int id) {
  if (!db_) return;
  RecordData record;
  bool found = false;
  if (ReadRecord(*db_, id, record, &found) || !found) return;  // the record is gone: nothing to show
  {
    FillGuard guard(filling_);
    // Stored texts are shown as they are: normalising is for what the user types, and a value
    // that does not fit its type (any more) must neither vanish nor be written back changed.
    for (int i = 1; i <= kFieldCount; ++i) setFieldText(i, record.fields[size_t(i)]);
    for (auto [field, combo] : {std::pair{2, cTxt2_}, std::pair{4, cTxt4_}}) {
      const int index = combo->findText(fieldText(field), Qt::MatchExactly);
      combo->setCurrentIndex(index > 0 && index < combo->count() - 1 ? index : -1);
    }
    storedPhoto_ = record.photo;
    touched_ = {};
    setPhoto(record.photo.size() < kShortestPhoto ? QImage() : QImage::fromData(record.photo));
  }
  storedFields_ = record.fields;
  App().CurrentRecordId = id;
}

bool MainWindow::SaveRecord() {
  AppState& app = App();
  if (!db_) return true;
  if (app.EditState != 1 && app.EditState != 3) return true;
  if (listModel_->count() == 0 && app.EditState != 3) return true;
  const bool adding = app.EditState == 3;
  // A stored record gets back only what the user changed; a new one is all the user's.
  const auto changed = [&](int i) { return adding || touched_[size_t(i)]; };
  if (changed(3) && fieldText(3).trimmed().isEmpty()) setFieldText(3, QStringLiteral("***"));

  const auto& lengths = app.layout.FieldLengths;
  std::array<QString, kFieldCount + 1> values;
  for (int i = 1; i <= kFieldCount; ++i)
    values[size_t(i)] = changed(i) ? TrimAndCut(fieldText(i), lengths[size_t(i)]) : storedFields_[size_t(i)];

  // Duplicate test by the text the record will have once stored: on the list as shown, and on
  // the rest of the book when the list shows only a part of it (a search, fast find).
  const QString candidate = ListText(values[3], values[1]);
  bool duplicate =
      adding ? listModel_->countMatching(candidate) > 0 : listModel_->hasOtherEntry(candidate, app.CurrentRecordId);
  if (!duplicate && !showsWholeBook()) {
    if (const EngineError e = FindListText(*db_, candidate, adding ? -1 : app.CurrentRecordId, duplicate)) {
      engineFailure(e);
      return false;
    }
  }
  if (adding) {
    if (duplicate) {
      ShowMessage(12020, kIconError);
      return false;
    }
  } else if (duplicate) {
    ShowMessage(12019, kIconError);
    {
      FillGuard guard(filling_);
      setFieldText(3, storedFields_[3]);
      setFieldText(1, storedFields_[1]);
    }
    touched_[3] = touched_[1] = false;
    return false;
  }

  RecordData record;
  record.id = adding ? -1 : app.CurrentRecordId;
  for (int i = 1; i <= kFieldCount; ++i) record.fields[size_t(i)] = values[size_t(i)];
  record.photo = storedPhoto_;
  // Encoding is lossy: a photo is encoded only when the user gave a new one.
  if (changed(kPhotoField)) {
    JpegResult photo = CompressPhoto(photoSrc_, app.settings.PhotoQuality);
    if (!photo.ok) {
      ShowMessage(12510, kIconWarning);
      return false;
    }
    record.photo = photo.bytes;
  }
  std::array<bool, kPhotoField + 1> columns{};
  for (int i = 1; i <= kPhotoField; ++i) columns[size_t(i)] = changed(i);
  notes::UndoStep step(*db_, adding ? steps::Add(candidate) : steps::Store(candidate));
  const EngineError e =
      adding ? WriteRecord(*db_, app.layout, record) : WriteChangedFields(*db_, app.layout, record, columns);
  if (e) {
    engineFailure(e);
    return false;
  }
  app.FileDirty = true;
  for (int i = 1; i <= kFieldCount; ++i)
    if (changed(i)) storedFields_[size_t(i)] = record.fields[size_t(i)];
  storedPhoto_ = record.photo;
  touched_ = {};
  return true;
}

void MainWindow::AddRecord() {
  AppState& app = App();
  if (app.EditState == 2 || app.EditState == 3) return;
  if (app.CurrentRecordId != -1) {
    const bool changed = app.EditState == 1;
    if (!SaveRecord()) return;
    // The duplicate test of the new record looks at the list: it must show the stored name.
    if (changed) FillList();
  }
  clearPanel();
  app.EditState = 2;
  Tick();
  for (int i = 1; i <= kFieldCount; ++i) {
    const QString& def = app.layout.FieldDefaults[size_t(i)];
    if (!def.isEmpty()) setFieldText(i, def);  // a default counts as a change
  }
  SetUiMode(3);
  updateContentCommands();
  txt_[1]->setFocus();  // typing starts in the first field
}

bool MainWindow::confirmCancelAdd() {
  // Nothing typed yet: nothing to lose. Otherwise the typed record goes only when the user says so.
  if (App().EditState != 3) return true;
  return ShowMessage(12502, kYesNo + kIconQuestion) == kResultYes;
}

void MainWindow::CancelAdd() {
  FillList();
  SetUiMode(1);
}

void MainWindow::UpdateRecord() {
  AppState& app = App();
  if (fieldBox(1)->isEnabled() && (app.EditState == 1 || app.EditState == 3)) {
    if (!SaveRecord()) return;  // the user corrects the record
  } else if (app.CurrentRecordId == -1 && app.EditState != 4) {
    app.EditState = 0;
    SetUiMode(1);
    return;
  }
  FillList();
  app.EditState = 0;
  SetUiMode(1);
}

void MainWindow::ContinueAdding() {
  if (App().EditState != 3) return;
  UpdateRecord();
  // A refused store leaves the addition in progress: nothing more then.
  if (App().EditState == 0) AddRecord();
}

void MainWindow::DeleteRecords() {
  AppState& app = App();
  if (!db_) return;
  // Exactly the highlighted entries: with several highlighted all of them, never another one.
  std::vector<int> ids;
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
    if (index.row() < listModel_->count()) ids.push_back(listModel_->entry(index.row()).id);
  if (ids.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int deleted = 0;
  notes::UndoStep step(*db_, steps::Delete(int(ids.size())));
  const EngineError error = notes::DeleteRecords(*db_, ids, &deleted);
  QApplication::restoreOverrideCursor();
  if (error) engineFailure(error);
  if (deleted > 0) app.FileDirty = true;
  app.CurrentRecordId = -1;
  app.EditState = 4;
  UpdateRecord();
}

void MainWindow::DelPhoto() {
  markChanged(kPhotoField);  // first: the frame then shows nothing rather than the unreadable mark
  setPhoto(QImage());
  updateContentCommands();
}

void MainWindow::ChangePhoto() {
  const PhotoChoice choice = GetPhoto::Ask(photoSrc_, this);
  if (!choice.accepted || !choice.changed) return;  // the stored photo stays as it is
  setPhoto(choice.picture);
  markChanged(kPhotoField);
  updateContentCommands();
}

void MainWindow::SavePhoto() {
  QString name = ShowSaveDialog(QDir::currentPath(), GetText(13003), QStringLiteral("bmp"));
  if (name.isEmpty()) return;
  if (name.right(4).toUpper() != QLatin1String(".BMP")) name += QStringLiteral(".bmp");
  if (photoSrc_.isNull() || !photoSrc_.save(name, "BMP")) {
    ShowMessage(12002, kIconError);
    return;
  }
  ShowMessage(12008, kIconInformation, name);
}

void MainWindow::engineFailure(const EngineError& e) {
  // The engine's own text is English and names columns: the user gets the interface language,
  // with the engine's code for whoever helps.
  ShowMessage(12509, kIconError, QString::number(e.sqliteCode ? e.sqliteCode : e.number));
}

bool MainWindow::storeShownRecord() {
  const AppState& app = App();
  if (app.CurrentRecordId == -1 || app.EditState != 1) return true;
  return SaveRecord();
}

bool MainWindow::fastFindKey(QKeyEvent* key) {
  const QString typed = key->text();
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    FastFind();
    return true;
  }
  // Tab and Delete are keys, not typed characters, even where the platform gives them a text.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete) return false;
  if (typed.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const char32_t ch = typed.toUcs4().value(0);
  if (key->key() == Qt::Key_Backspace) return false;
  const FastFindKey decision = FilterFastFindKey(ch, fstFind_->text(), fstFind_->selectedText().size());
  switch (decision.action) {
    case FastFindKeyAction::Accept: return false;
    case FastFindKeyAction::Replace: fstFind_->insert(QString(decision.replacement)); return true;
    case FastFindKeyAction::Run: FastFind(); return true;
    case FastFindKeyAction::Discard: return true;
  }
  return true;
}

void MainWindow::FastFind() {
  typePause_->stop();
  // Rebuilding the list empties the panel: a change of the shown record is stored first.
  if (!storeShownRecord()) return;
  const FastFindSource found = BuildFastFindSource(fstFind_->text(), App().layout);
  recordSource_ = pinyinSource_ = found.recordSource;
  pinyinText_ = found.pinyinText;
  FillList();
  SetUiMode(1);
}

}  // namespace notes
