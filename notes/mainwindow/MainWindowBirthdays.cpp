// Birthdays in the main window: the upcoming-birthdays window (Tools menu, and at start-up when
// the options ask for it) and the birthday-calendar export (File menu).

#include <QAction>
#include <QListView>
#include <QTimer>

#include "notes/birthdays/ExportBirthdays.h"
#include "notes/birthdays/UpcomingWindow.h"
#include "notes/dialogs/BirthdayOptions.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/CommandTable.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/mainwindow/RecordListModel.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"
#include "notes/store/engine/Database.h"

namespace notes {

void MainWindow::applyBirthdayCaptions() {
  for (auto [id, text] : {std::pair{kUpcomingBirthdaysCommand, 11680}, std::pair{kExportBirthdaysCommand, 11681}}) {
    if (QAction* a = bar_->action(id)) {
      a->setText(GetText(text));
      a->setIconText(ToolbarCaption(a->text()));
      a->setToolTip(a->iconText());
    }
  }
}

void MainWindow::ShowUpcomingAtStart() {
  if (!LoadBirthdaySettings(SettingsPath()).showAtStart) return;
  // After the window is up, and only when there is something to remind of.
  QTimer::singleShot(0, this, [this] { showUpcomingBirthdays(true); });
}

UpcomingWindow* MainWindow::showUpcomingBirthdays(bool onlyWhenAny) {
  if (!db_) return nullptr;
  const int days = LoadBirthdaySettings(SettingsPath()).days;
  std::vector<BirthdayEntry> entries;
  ReadBirthdays(*db_, BirthdayField(App().layout), entries);  // a book that cannot be read lists none
  const std::vector<UpcomingBirthday> list = UpcomingBirthdays(entries, birthdayToday_(), days);
  if (onlyWhenAny && list.empty()) return nullptr;
  if (upcoming_) upcoming_->close();
  upcoming_ = new UpcomingWindow(list, days, this);
  upcomingBook_ = db_->path();
  connect(upcoming_, &UpcomingWindow::ShowRecordRequested, this, &MainWindow::showBirthdayRecord);
  upcoming_->show();
  upcoming_->raise();
  upcoming_->activateWindow();
  return upcoming_;
}

void MainWindow::showBirthdayRecord(int id) {
  // While a changed name waits for Update the list is locked; so is the choice made here.
  // The list names records of the book it was made for; another book has other numbers.
  if (!db_ || db_->path() != upcomingBook_) {
    if (upcoming_) upcoming_->close();
    return;
  }
  if (!list_->isEnabled() || !storeShownRecord()) return;
  const auto rowOf = [this](int wanted) {
    for (int row = 0; row < listModel_->count(); ++row)
      if (listModel_->entry(row).id == wanted) return row;
    return -1;
  };
  int row = rowOf(id);
  if (row < 0 && !showsWholeBook()) {
    // Not among the found records: show the whole book again.
    recordSource_ = QStringLiteral("txl");
    FillList();
    SetUiMode(1);
    row = rowOf(id);
  }
  if (row < 0) return;  // deleted since the list was made
  list_->setCurrentIndex(listModel_->index(row));
  list_->scrollTo(listModel_->index(row));
  activateWindow();
}

void MainWindow::exportBirthdays() {
  if (!db_ || !storeShownRecord()) return;  // the change on screen goes into the calendar
  ExportBirthdayCalendar(*db_, App().layout);
}

}  // namespace notes
