// Command dispatch of the main window: every command identifier to its action.

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <algorithm>
#include <optional>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Options.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/FieldValues.h"
#include "notes/exchange/Export.h"
#include "notes/exchange/Import.h"
#include "notes/fields/AdvSet.h"
#include "notes/history/History.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/mainwindow/Startup.h"
#include "notes/modules/Modules.h"
#include "notes/search/Search.h"
#include "notes/shell/AppState.h"
#include "notes/shell/CalendarLauncher.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/engine/Database.h"

namespace notes {
namespace {
// The maker's address.
const QString kMakerMail = QStringLiteral("notes@orvik.example");
}  // namespace

void MainWindow::Dispatch(int id, const QString& path) {
  AppState& app = App();
  switch (id) {
    case 201: NewBook(); break;
    case 202: OpenFile(QString()); break;
    case 203: CloseDataFile(true); break;
    case 204:
      syncOnOpenOrSave(false);
      SaveDataFile(app.DataFileName);
      break;
    case 205: SaveDataFile(QString()); break;
    case 206: exportRecords(); break;
    case 207: importRecords(); break;
    case 208: printRecords(); break;
    case 209: close(); break;
    case 301: undoRedo(false); break;
    case 308: undoRedo(true); break;
    case 302: DeleteRecords(); break;
    case 303: AddRecord(); break;
    case 304:
      if (confirmCancelAdd()) CancelAdd();
      break;
    case 305: UpdateRecord(); break;
    case 306: ContinueAdding(); break;
    case 401: findRecords(); break;
    case 402: batchModify(); break;
    case 501: showOptions(); break;
    case 502: ChangePassword(); break;
    case 503: startCalendar(); break;
    case 504: openInternet(); break;
    case 505: openEmail(); break;
    case kUpcomingBirthdaysCommand: showUpcomingBirthdays(); break;
    case kExportBirthdaysCommand: exportBirthdays(); break;
    case kSyncCommand: syncBook(false); break;
    case kSyncAccountCommand: editSyncAccount(); break;
    case kFindDuplicatesId: findDuplicates(); break;
    case 601: ShowHelp(QStringLiteral("Start.htm")); break;
    // The program has no web site of its own: its pages are the help pages it ships.
    case 602: ShowHelp(QStringLiteral("Start.htm")); break;
    case 603: OpenDocument(QUrl(QStringLiteral("mailto:") + kMakerMail)); break;
    case 604: showAbout(); break;
    case 701: ChangePhoto(); break;
    case 702: DelPhoto(); break;
    case 703: SavePhoto(); break;
    case kRecentFileId: OpenFile(path); break;
    default: break;  // menus (101-105, 307) and identifiers without an action
  }
  // A change no command named is still a step of its own.
  if (history_) history_->seal(steps::Change());
  refreshUndoCommands();
}

void MainWindow::showOptions() {
  const OptionResult r = ShowOptions([this] { openFieldLayout(); }, this);
  // Every OK applies the language again, and the interface font with it (a new font included).
  if (r.language) {
    if (!db_) InitDefaultLayout();  // new books take the field names of the new language
    InstallQtTexts();
    ApplyLanguage();
  }
  if (r.colours) ApplyColours();
  if (r.find) applyFindSettings();
}

void MainWindow::openFieldLayout() {
  // Opened from the options dialog; its colours take effect when that dialog is confirmed.
  const FieldLayout before = App().layout;
  std::optional<notes::UndoStep> step;
  if (db_) step.emplace(*db_, steps::Layout());
  const FieldLayoutOutcome r = ShowFieldLayoutDialog(db_, QApplication::activeModalWidget());
  if (!r.LayoutChanged) return;
  applyLayout();
  if (!db_) return;
  // A new type applies to what is typed from now on; stored values that do not fit it are kept,
  // and the user is told how many there are.
  const FieldLayout& after = App().layout;
  for (int i = 1; i <= kFieldCount; ++i) {
    const QChar type = after.FieldTypes[size_t(i)];
    if (type.toUpper() == before.FieldTypes[size_t(i)].toUpper()) continue;
    const int unfit = CountUnfitValues(*db_, i, type);
    if (unfit <= 0) continue;
    MessageRequest m;
    m.textId = 12501;
    m.prompt = GetText(12500, FieldCaption(after.FieldNames[size_t(i)]).chopped(1)) + u'\n' +
               GetText(12501, QString::number(unfit));
    m.style = kIconInformation;
    m.arg = QString::number(unfit);
    Host().message(m);
  }
}

int CountUnfitValues(Database& db, int field, QChar typeLetter) {
  EngineError e;
  Statement st = db.prepare(QStringLiteral("SELECT [%1] FROM txl").arg(FieldColumn(field)), &e);
  if (e) return 0;
  int unfit = 0;
  while (st.step() == Statement::Step::Row) {
    const QString value = st.text(0);
    if (!value.isEmpty() && NormaliseValue(value, typeLetter).isEmpty()) ++unfit;
  }
  return unfit;
}

void MainWindow::findRecords() {
  if (!storeShownRecord()) return;  // the new list empties the panel
  const std::optional<QString> source = FindRecords(App().layout, this);
  if (!source) return;
  recordSource_ = *source;
  FillList();
  SetUiMode(1);
}

void MainWindow::batchModify() {
  if (!db_) return;
  // Stored first: storing the panel afterwards would undo the change on the shown record.
  if (!storeShownRecord()) return;
  notes::UndoStep step(*db_, steps::BatchModify(0));
  const BatchModifyResult r = BatchModify(*db_, App().layout, this);
  step.rename(steps::BatchModify(r.changedRows));
  if (r.status != BatchModifyResult::Status::Done) return;
  // A change of many records is a change of the book: closing must offer to save it.
  if (r.changedRows > 0) App().FileDirty = true;
  FillList();
  SetUiMode(1);
  statusText(BatchModifyStatusText(r.changedRows));
}

void MainWindow::importRecords() {
  if (!db_ || !storeShownRecord()) return;
  ImportHooks hooks;
  hooks.parent = this;
  hooks.status = [this](const QString& text) { statusText(text); };
  notes::UndoStep step(*db_, steps::Import(0));
  const ImportOutcome r = RunImport(*db_, App().layout, hooks);
  step.rename(steps::Import(r.written));
  if (r.written <= 0) return;
  // New records have new numbers: the list is read again.
  FillList();
  SetUiMode(1);
  statusText(GetText(11077, QString::number(r.written)));
}

void MainWindow::exportRecords() {
  if (!db_ || !storeShownRecord()) return;  // the export includes the change on screen
  const std::optional<QString> where = AskExportRange(App().layout, this);
  if (!where) return;
  // The list shows what is exported, as a search would.
  recordSource_ = QStringLiteral("Select * from txl") + *where;
  FillList();
  SetUiMode(1);
  ExportHooks hooks;
  hooks.parent = this;
  hooks.status = [this](const QString& text) { statusText(text); };
  RunExport(*db_, App().layout, *where, hooks);
}

void MainWindow::printRecords() {
  // What is printed is what is stored: a pending change of the shown record is stored first.
  if (App().EditState == 1) {
    if (!storeShownRecord()) return;
    App().EditState = 0;
    list_->setEnabled(true);
  }
  PrintFeature* printing = Print();
  if (!printing) return;
  PrintSource source;
  source.db = db_;
  source.currentRecordId = App().CurrentRecordId;
  QModelIndexList rows = list_->selectionModel()->selectedIndexes();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows) source.selectedIds.push_back(listModel_->entry(index.row()).id);
  source.recordSource = recordSource_;
  printing->printRecords(source, this);
}

void MainWindow::updateContentCommands() {
  // Mode 2: the web and mail commands follow the fields' content, the photo commands the photo.
  if (UrlField >= 1 && UrlField <= kFieldCount)
    bar_->action(504)->setEnabled(IsInternetAddress(fieldText(UrlField)));
  if (EmailField >= 1 && EmailField <= kFieldCount)
    bar_->action(505)->setEnabled(IsEmailAddress(fieldText(EmailField)));
  bar_->action(702)->setEnabled(!photoSrc_.isNull() || undecodablePhoto());
  bar_->action(703)->setEnabled(!photoSrc_.isNull());
}

void MainWindow::openInternet() {
  if (UrlField < 1 || UrlField > kFieldCount) return;
  const InternetTarget target = InternetCommandTarget(fieldText(UrlField));
  if (target.fieldChanged) setFieldText(UrlField, target.fieldText);  // marks the record changed
  OpenDocument(target.url);  // an address that cannot be opened is not reported
}

void MainWindow::openEmail() {
  if (EmailField < 1 || EmailField > kFieldCount) return;
  OpenDocument(EmailCommandUrl(fieldText(EmailField)));
}

void MainWindow::startCalendar() {
  if (LaunchCalendar(App().ProgramFolder) == CalendarLaunch::Missing)
    ShowMessage(12033, kIconError, CalendarExecutableName());
}

void MainWindow::showAbout() {
  QDialog about(this);
  about.setObjectName(QStringLiteral("frmAbout"));
  about.setWindowTitle(GetText(11115));
  auto* layout = new QVBoxLayout(&about);
  auto* name = new QLabel(QStringLiteral("Orvik Notes"), &about);
  QFont big = name->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  name->setFont(big);
  layout->addWidget(name, 0, Qt::AlignHCenter);
  layout->addWidget(new QLabel(QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision),
                               &about),
                    0, Qt::AlignHCenter);
  auto* ok = new QPushButton(GetText(11001), &about);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  ApplyInterfaceFont(&about);
  name->setFont(big);
  Host().exec(about);
}

}  // namespace notes
