#include "notes/fields/ComboEdit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/fields/InputBox.h"
#include "notes/fields/core/ValueList.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/ErrorText.h"

namespace notes {
namespace {

int ask(int textId, const QString& prompt, int style, const QString& arg) {
  MessageRequest r;
  r.textId = textId;
  r.prompt = prompt;
  r.style = style;
  r.arg = arg;
  r.title = QStringLiteral("Orvik Notes");
  return Host().message(r);
}

}  // namespace

ComboEdit::ComboEdit(Database& db, int fieldNo, const QStringList& items, QWidget* parent)
    : QDialog(parent), FieldNo(fieldNo), db_(db) {
  setObjectName(QStringLiteral("ComboEdit"));
  setWindowTitle(GetText(11102));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::ApplicationModal);

  list1_ = new QListWidget(this);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->addItems(items);
  initialText_ = JoinValueList(items);
  auto* cAdd = DialogButton(this, "cAdd", 11056);
  cModify_ = DialogButton(this, "cModify", 11055);
  cDel_ = DialogButton(this, "cDel", 11054);
  mvUp_ = DialogButton(this, "mvUp", 11052);
  mvDn_ = DialogButton(this, "mvDn", 11053);
  auto* ok = DialogButton(this, "Command4", 11001);
  auto* cancel = DialogButton(this, "Command1", 11002);
  auto* help = DialogButton(this, "cHelp", 11003);
  ok->setDefault(true);

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {cAdd, cModify_, cDel_, mvUp_, mvDn_}) side->addWidget(b);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list1_, 1);
  top->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  bottom->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);

  connect(cAdd, &QPushButton::clicked, this, &ComboEdit::add);
  connect(cModify_, &QPushButton::clicked, this, &ComboEdit::modify);
  connect(cDel_, &QPushButton::clicked, this, &ComboEdit::remove);
  connect(mvUp_, &QPushButton::clicked, this, [this] { move(-1); });
  connect(mvDn_, &QPushButton::clicked, this, [this] { move(1); });
  connect(ok, &QPushButton::clicked, this, &ComboEdit::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("AdvItem.htm")); });
  // The buttons follow the selection as it changes (the old dialog polled it every 50 ms).
  connect(list1_, &QListWidget::currentRowChanged, this, &ComboEdit::updateButtons);
  connect(list1_, &QListWidget::itemSelectionChanged, this, &ComboEdit::updateButtons);
  ApplyInterfaceFont(this);
  list1_->setCurrentRow(-1);
  updateButtons();
}

QStringList ComboEdit::items() const {
  QStringList out;
  for (int i = 0; i < list1_->count(); ++i) out << list1_->item(i)->text();
  return out;
}

QString ComboEdit::MyInputbox(const QString& title, const QString& cap, const QString& defV) {
  const std::optional<QString> typed = AskText(title, cap, defV, this);
  const int maxBytes = FieldNo >= 1 && FieldNo <= kFieldCount ? App().layout.FieldLengths[FieldNo] : 0;
  const QString s = typed ? TrimAndCut(*typed, maxBytes) : QString();
  switch (CheckItem(items(), s)) {
    case ItemCheck::Ok:
      return s;
    case ItemCheck::Empty:
      return {};
    case ItemCheck::BadChar:
      ShowMessage(12038, kIconWarning);
      return {};
    case ItemCheck::Duplicate:
      ShowMessage(12020, kIconWarning);
      return {};
  }
  return {};
}

int ComboEdit::ChangeFieldValue(const QString& oldValue, const QString& newValue) {
  int count = 0;
  if (EngineError e = CountFieldValue(db_, FieldNo, oldValue, count)) {
    MessageBox(ErrorDetail(e), kIconError);
    return -2;
  }
  if (count == 0) return 0;
  const int textId = newValue.isEmpty() ? 12029 : 12028;
  const QString prompt =
      GetTextWith(12898, {GetText(11072, QString::number(count)), GetText(textId, oldValue)});
  if (ask(textId, prompt, kIconQuestion + kYesNo, oldValue) != kResultYes) return -2;
  int changed = 0;
  if (EngineError e = ReplaceFieldValue(db_, FieldNo, oldValue, newValue, changed)) {
    // Nothing was rewritten: the list keeps the item, so list and records stay in step.
    MessageBox(ErrorDetail(e), kIconError);
    return -2;
  }
  recordsChanged_ += changed;
  // The rewritten records are only in the working copy: closing must not drop them unasked.
  if (changed > 0) App().FileDirty = true;
  return changed;
}

void ComboEdit::add() {
  const QString s = MyInputbox(GetText(12031), windowTitle());
  if (!s.trimmed().isEmpty()) list1_->addItem(s);
  updateButtons();
}

void ComboEdit::modify() {
  QListWidgetItem* item = list1_->currentItem();
  if (!item || !item->isSelected()) return;
  const QString old = item->text();
  const QString s = MyInputbox(GetText(12030), windowTitle(), old).replace(u'|', u' ').trimmed();
  if (s.isEmpty()) return;
  if (ChangeFieldValue(old, s) != -2) item->setText(s);
}

void ComboEdit::remove() {
  QListWidgetItem* item = list1_->currentItem();
  if (!item || !item->isSelected()) return;
  if (ChangeFieldValue(item->text(), QString()) == -2) return;
  delete list1_->takeItem(list1_->row(item));
  list1_->setCurrentRow(-1);
  list1_->clearSelection();
  updateButtons();
}

void ComboEdit::move(int step) {
  const int row = list1_->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= list1_->count()) return;
  QListWidgetItem* item = list1_->takeItem(row);
  list1_->insertItem(to, item);
  list1_->setCurrentRow(to);
  updateButtons();
}

void ComboEdit::updateButtons() {
  const int row = list1_->currentRow();
  const bool selected = row >= 0 && list1_->item(row)->isSelected();
  cDel_->setEnabled(selected);
  cModify_->setEnabled(selected);
  mvUp_->setEnabled(selected && row > 0);
  mvDn_->setEnabled(selected && row < list1_->count() - 1);
}

void ComboEdit::confirm() {
  const QString text = JoinValueList(items());
  if (EngineError e = SaveValueList(db_, FieldNo, text)) {
    // The list is not in the book: stay open, so the user can try again or cancel.
    ShowMessage(12002, kIconError);
    return;
  }
  if (text != initialText_) App().FileDirty = true;
  valueText_ = text;
  accepted_ = true;
  accept();
}

ValueListOutcome EditValueList(Database& db, int field, const QStringList& items, QWidget* parent) {
  ComboEdit dialog(db, field, items, parent);
  Host().exec(dialog);
  ValueListOutcome out;
  out.Accepted = dialog.Accepted();
  if (out.Accepted) out.ValueText = dialog.ValueText();
  out.RecordsChanged = dialog.RecordsChanged();
  return out;
}

}  // namespace notes
