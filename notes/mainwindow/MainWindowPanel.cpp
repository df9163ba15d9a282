// The record panel of the main window: change tracking, focus colouring, keys, pick lists and
// the photo frame.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "notes/fields/ComboEdit.h"
#include "notes/mainwindow/CommandBar.h"
#include "notes/mainwindow/FieldValues.h"
#include "notes/history/History.h"
#include "notes/mainwindow/MainWindow.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

QColor colourOf(const QString& text) { return ColourFromBgr(IniColour(text)); }

void setTextColour(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Text, c);
  pal.setColor(QPalette::WindowText, c);
  w->setPalette(pal);
}

// Filling the panel is never taken for an edit: the guard nests.
struct FillGuard {
  int& depth;
  explicit FillGuard(int& d) : depth(d) { ++depth; }
  ~FillGuard() { --depth; }
};

}  // namespace

bool MainWindow::isFilling() const { return filling_ > 0; }

int MainWindow::fieldOf(QObject* box) const {
  for (int i = 1; i <= kFieldCount; ++i)
    if (fieldBox(i) == box) return i;
  if (box == cTxt2_) return 2;
  if (box == cTxt4_) return 4;
  return 0;
}

void MainWindow::connectPanel() {
  for (int i = 1; i <= 21; ++i)
    connect(txt_[size_t(i)], &QLineEdit::textChanged, this, [this, i] { markChanged(i); });
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { markChanged(22); });
  connect(cTxt2_, &QComboBox::activated, this, [this](int index) { pickListChosen(2, index); });
  connect(cTxt4_, &QComboBox::activated, this, [this](int index) { pickListChosen(4, index); });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!listTakingFocus_) listEntryChosen(current.row());
          });
  // The selection is complete only after the current entry changed: count it again then.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (mode_ == 2) selectionStatus();
  });
  fstFind_->installEventFilter(this);
  list_->installEventFilter(this);
}

void MainWindow::markChanged(int field) {
  if (isFilling()) return;
  App().EditState |= 1;
  if (field >= 1 && field <= kPhotoField) touched_[size_t(field)] = true;
  // The two fields that make up the list text: the record must be stored by Update first.
  if (field == 1 || field == 3) list_->setEnabled(false);
}

void MainWindow::clearPanel() {
  FillGuard guard(filling_);
  // A box that already shows nothing, as clearing leaves it, is left alone: resetting an empty
  // box costs a new document (remarks) or a round of change handling, at every fill of the list.
  for (int i = 1; i <= kFieldCount; ++i)
    if (!fieldShowsNothing(i)) setFieldText(i, QString());
  cTxt2_->setCurrentIndex(-1);
  cTxt4_->setCurrentIndex(-1);
  storedFields_ = {};
  storedPhoto_.clear();
  touched_ = {};
  setPhoto(QImage());
}

void MainWindow::ComboAdd(int field, const QString& values) {
  QComboBox* combo = field == 2 ? cTxt2_ : field == 4 ? cTxt4_ : nullptr;
  if (!combo) return;
  FillGuard guard(filling_);
  QStringList items;
  if (!values.trimmed().isEmpty()) {
    items << QString();
    items << values.split(QLatin1Char('|'));
  }
  items << GetText(11101);
  // A book with the lists of the one before (the same book opened again, or the usual ones)
  // finds them in place: the pick list is only made again when an entry differs.
  bool same = combo->count() == items.size();
  for (int i = 0; same && i < items.size(); ++i) same = combo->itemText(i) == items[i];
  if (!same) {
    combo->clear();
    combo->addItems(items);
  }
  combo->setCurrentIndex(-1);
}

void MainWindow::showValueLists(const std::vector<std::pair<int, QString>>& lists) {
  // Each pick list once, with the last list the book holds for it (none: no entries).
  QString values2, values4;
  for (const auto& [id, value] : lists) {
    if (id == 2) values2 = value;
    if (id == 4) values4 = value;
  }
  ComboAdd(2, values2);
  ComboAdd(4, values4);
}

void MainWindow::pickListChosen(int field, int index) {
  if (isFilling()) return;
  QComboBox* combo = field == 2 ? cTxt2_ : cTxt4_;
  if (index < 0) return;
  if (index != combo->count() - 1) {
    setFieldText(field, combo->itemText(index));
    markChanged(field);
    return;
  }
  // The last entry opens the value-list editor with the entries between the first and the last.
  QStringList items;
  for (int i = 1; i <= combo->count() - 2; ++i) items << combo->itemText(i);
  if (db_) {
    // A pending change of the shown record is stored first: the editor may rename or delete the
    // very value the panel holds, and storing the panel afterwards would write the old one back.
    if (!storeShownRecord()) {
      combo->setCurrentIndex(-1);
      return;
    }
    if (App().EditState == 1) App().EditState = 0;
    notes::UndoStep step(*db_, steps::ValueList());
    const ValueListOutcome r = EditValueList(*db_, field, items, this);
    if (r.Accepted) ComboAdd(field, r.ValueText);
    // Records whose value was renamed or deleted: show the shown one as it is stored now.
    if (r.RecordsChanged > 0 && App().CurrentRecordId != -1 && App().EditState == 0) ShowRecord(App().CurrentRecordId);
  }
  combo->setCurrentIndex(-1);
}

void MainWindow::fieldFocus(QWidget* box, bool in) {
  const int i = fieldOf(box);
  if (!i) return;
  const Settings& s = App().settings;
  const QColor general = colourOf(s.GeneralText);
  setTextColour(ll_[size_t(i)], in ? colourOf(s.FocusLabel) : general);
  setTextColour(box, in ? colourOf(s.FocusText) : general);
  // Only what the user typed is normalised: a stored value that does not fit its type (an
  // imported "1984-07-19 00:00:00", a mobile "+86 151-0801-1835") stays as it is.
  if (!in && i != 2 && i != 4 && fieldTouched(i)) {
    const QString letter = box->property("typeLetter").toString();
    const QChar type = letter.isEmpty() ? QLatin1Char('S') : letter.at(0);
    const QString text = fieldText(i);
    const QString normal = NormaliseValue(text, type);
    if (normal != text) setFieldText(i, normal);
  }
}

void MainWindow::photoMenuAt(const QPoint& globalPos) {
  bar_->popup(QStringLiteral("PopupBand6"), globalPos);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The list makes its first entry current when it takes the focus without one (tabbing in,
  // the window or a dialog giving the focus back): no choice of the user's, so no record is
  // shown for it and the list stays without a current entry.
  if (watched == list_ && event->type() == QEvent::FocusIn && !listTakingFocus_ && !list_->currentIndex().isValid()) {
    listTakingFocus_ = true;
    QCoreApplication::sendEvent(list_, event);
    if (!list_->selectionModel()->hasSelection())
      list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    listTakingFocus_ = false;
    return true;
  }
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (auto* w = qobject_cast<QWidget*>(watched); w && fieldOf(w) && !qobject_cast<QComboBox*>(w))
        fieldFocus(w, event->type() == QEvent::FocusIn);
      break;
    case QEvent::ShortcutOverride:
      // The fast-find box keeps Undo and Redo only while it has typing of its own to take back;
      // otherwise they undo and redo the book, as they do from the list.
      if (watched == fstFind_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !fstFind_->isUndoAvailable()) ||
            (key->matches(QKeySequence::Redo) && !fstFind_->isRedoAvailable())) {
          event->ignore();
          return true;
        }
      }
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (watched == fstFind_) return fastFindKey(key);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      if (qobject_cast<QComboBox*>(watched)) {
        // A pick list only chooses: arrows move, Enter goes on, everything else is dropped.
        if (enter) {
          focusNextChild();
          return true;
        }
        const int k = key->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right) return false;
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return false;
        return true;
      }
      if (watched == memo_ && key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
        memo_->insertPlainText(QStringLiteral("\t"));
        return true;
      }
      if (enter && fieldOf(watched) && watched != memo_) {
        focusNextChild();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (watched == photoPlan_ || watched == photoTag_) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton && photoPlan_->isEnabled()) {
          photoMenuAt(m->globalPosition().toPoint());
          return true;
        }
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace notes
