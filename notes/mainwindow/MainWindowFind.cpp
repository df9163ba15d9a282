// Fast find as the user types, the pinyin keys kept beside the record list, and the order the
// list is shown in.

#include <QLineEdit>
#include <QTimer>

#include "notes/mainwindow/MainWindow.h"
#include "notes/pinyin/FindIndex.h"
#include "notes/shell/FindSettings.h"
#include "notes/shell/Settings.h"

namespace notes {

namespace {
// Long enough that a typed word runs one search, short enough to feel immediate.
constexpr int kTypePauseMs = 150;
}  // namespace

void MainWindow::setupFind() {
  typePause_ = new QTimer(this);
  typePause_->setObjectName(QStringLiteral("TypePause"));
  typePause_->setSingleShot(true);
  typePause_->setInterval(kTypePauseMs);
  connect(typePause_, &QTimer::timeout, this, [this] {
    if (db_ && fstFind_->isEnabled()) FastFind();
  });
  // Only the user's own edits count (typing, pasting, deleting), not the program's.
  connect(fstFind_, &QLineEdit::textEdited, this, [this] {
    if (asYouType_ && db_) typePause_->start();
  });
  const FindSettings s = ReadFindSettings(SettingsPath());
  asYouType_ = s.AsYouType;
  listOrder_ = s.ListOrder;
}

void MainWindow::applyFindSettings() {
  const FindSettings s = ReadFindSettings(SettingsPath());
  asYouType_ = s.AsYouType;
  if (!asYouType_) typePause_->stop();
  describeFastFind();
  if (s.ListOrder == listOrder_) return;
  listOrder_ = s.ListOrder;
  // The list is shown anew in its new order; a change of the shown record is stored first.
  if (db_ && storeShownRecord()) {
    FillList();
    SetUiMode(1);
  }
}

bool MainWindow::keysWanted() const {
  // The pinyin matches belong to the source fast find set, not to a later search's; a list in
  // the entered order needs no keys at all.
  return (!pinyinText_.isEmpty() && recordSource_ == pinyinSource_) ||
         ListOrderFromNumber(listOrder_) != ListOrder::Entered;
}

bool MainWindow::listWithKeys(std::vector<ListItem>& items) {
  // The keys are made when first wanted, not with the book: opening waits for no key, and a
  // book that is never searched by pinyin costs none.
  if (!keysWanted() || findIndex().database() == db_) return false;
  if (showsWholeBook())
    return findIndex().attach(*db_, &items).ok();
  findIndex().attach(*db_);
  return false;
}

void MainWindow::completeList(std::vector<ListItem>& items) {
  if (!db_ || !keysWanted()) return;
  if (findIndex().database() != db_) findIndex().attach(*db_);
  const bool fastFind = !pinyinText_.isEmpty() && recordSource_ == pinyinSource_;
  findIndex().completeFastFind(items, fastFind ? pinyinText_ : QString(), ListOrderFromNumber(listOrder_));
}

FindIndex& MainWindow::findIndex() {
  // Made when first wanted: its collator loads the Chinese collation data, which a start-up (or
  // a book never found by pinyin nor listed in pinyin or stroke order) does not need.
  if (!findIndex_) findIndex_ = std::make_unique<FindIndex>();
  return *findIndex_;
}

void MainWindow::releaseFind() {
  typePause_->stop();
  if (findIndex_) findIndex_->detach();
  pinyinSource_.clear();
  pinyinText_.clear();
}

}  // namespace notes
