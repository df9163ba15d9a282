#include "notes/duplicates/DuplicatesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/Language.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"

namespace notes {
namespace {

// The fields the group list shows beside each record's list text.
constexpr int kShownFields[] = {3, 1, 17, 10, 14, 20, 7};

QString FieldTitle(const FieldLayout& layout, int field) {
  QString s = layout.FieldNames[size_t(field)];
  return s.remove(u'_').remove(u' ').remove(QChar(0x3000));
}

QCheckBox* RuleBox(QWidget* parent, const char* name, int textId) {
  auto* b = new QCheckBox(GetText(textId), parent);
  b->setObjectName(QLatin1String(name));
  b->setChecked(true);
  return b;
}

}  // namespace

QString RuleTexts(unsigned rules) {
  QStringList names;
  const std::pair<unsigned, int> texts[] = {
      {kRuleExact, 11733}, {kRuleName, 11734}, {kRulePhone, 11735}, {kRuleEmail, 11736}, {kRulePinyin, 11737}};
  for (const auto& [rule, text] : texts)
    if (rules & rule) names << GetText(text);
  return JoinedList(names);
}

FMerge::FMerge(const std::vector<DuplicateRecord>& records, const FieldLayout& layout, QWidget* parent)
    : QDialog(parent), kept_(kFieldCount + 1, nullptr) {
  setObjectName(QStringLiteral("fMerge"));
  setWindowTitle(GetText(11724));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  const MergeChoice fullest = FullestValues(records);

  auto* table = new QTableWidget(kFieldCount, int(records.size()) + 1, this);
  table->setObjectName(QStringLiteral("Fields"));
  table->setAccessibleName(GetText(11724));
  QStringList columns;
  for (size_t k = 0; k < records.size(); ++k) columns << GetText(11738, QString::number(k + 1));
  columns << GetText(11739);
  table->setHorizontalHeaderLabels(columns);
  QStringList rows;
  for (int i = 1; i <= kFieldCount; ++i) rows << FieldTitle(layout, i);
  table->setVerticalHeaderLabels(rows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 1; i <= kFieldCount; ++i) {
    QStringList values;
    for (size_t k = 0; k < records.size(); ++k) {
      const QString v = records[k].fields[size_t(i)].trimmed();
      auto* cell = new QTableWidgetItem(v);
      cell->setToolTip(v);
      table->setItem(i - 1, int(k), cell);
      if (!values.contains(v)) values << v;
    }
    auto* pick = new QComboBox(table);
    pick->setObjectName(QStringLiteral("Keep%1").arg(i, 2, 10, QChar(u'0')));
    pick->setAccessibleName(GetText(11739) + u' ' + FieldTitle(layout, i));
    for (const QString& v : values) pick->addItem(v);
    pick->setCurrentIndex(std::max(0, pick->findText(fullest.fields[size_t(i)].trimmed())));
    pick->setEnabled(values.size() > 1);
    table->setCellWidget(i - 1, int(records.size()), pick);
    kept_[size_t(i)] = pick;
    // Rows whose records differ stand out.
    if (values.size() > 1) {
      QFont bold = table->font();
      bold.setBold(true);
      table->verticalHeaderItem(i - 1)->setFont(bold);
    }
  }
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  photo_ = new QComboBox(this);
  photo_->setObjectName(QStringLiteral("CoPhoto"));
  photo_->setAccessibleName(GetText(11743));
  photo_->addItem(GetText(11740), -1);
  for (size_t k = 0; k < records.size(); ++k)
    if (records[k].photoBytes > 0) photo_->addItem(GetText(11741, QString::number(k + 1)), records[k].id);
  photo_->setCurrentIndex(std::max(0, photo_->findData(fullest.photoFrom)));

  joinRemarks_ = new QCheckBox(GetText(11742), this);
  joinRemarks_->setObjectName(QStringLiteral("CkJoinRemarks"));
  joinRemarks_->setChecked(true);
  // Joined remarks take the remarks of all; the pick list of field 22 then has no say.
  auto remarksPick = [this] { kept_[22]->setEnabled(!joinRemarks_->isChecked() && kept_[22]->count() > 1); };
  connect(joinRemarks_, &QCheckBox::toggled, this, remarksPick);
  remarksPick();

  auto* ok = DialogButton(this, "cmdOK", GetText(11001));
  auto* cancel = DialogButton(this, "cmdCancel", GetText(11002));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* options = new QHBoxLayout;
  auto* photoLabel = new QLabel(GetText(11743), this);
  photoLabel->setBuddy(photo_);
  options->addWidget(photoLabel);
  options->addWidget(photo_);
  options->addWidget(joinRemarks_);
  options->addStretch();
  options->addWidget(ok);
  options->addWidget(cancel);
  auto* layoutBox = new QVBoxLayout(this);
  auto* note = new QLabel(GetText(11744), this);
  note->setWordWrap(true);
  layoutBox->addWidget(note);
  layoutBox->addWidget(table);
  layoutBox->addLayout(options);
  ApplyInterfaceFont(this);
  resize(760, 560);
}

MergeChoice FMerge::choice() const {
  MergeChoice c;
  for (int i = 1; i <= kFieldCount; ++i) c.fields[size_t(i)] = kept_[size_t(i)]->currentText();
  c.photoFrom = photo_->currentData().toInt();
  c.joinRemarks = joinRemarks_->isChecked();
  return c;
}

FDuplicates::FDuplicates(Database& db, const FieldLayout& layout, QWidget* parent)
    : QDialog(parent), db_(db), layout_(layout) {
  setObjectName(QStringLiteral("fDuplicates"));
  setWindowTitle(GetText(11723));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  name_ = RuleBox(this, "CkName", 11726);
  phone_ = RuleBox(this, "CkPhone", 11727);
  email_ = RuleBox(this, "CkEmail", 11728);
  pinyin_ = RuleBox(this, "CkPinyin", 11729);
  auto* scanButton = DialogButton(this, "cmdScan", GetText(11730));

  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("Groups"));
  QStringList headers{GetText(11745)};
  for (int f : kShownFields) headers << FieldTitle(layout_, f);
  tree_->setHeaderLabels(headers);
  tree_->setAccessibleName(GetText(11723));

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lblCount"));
  auto* merge = DialogButton(this, "cmdMerge", GetText(11731));
  auto* mergeAll = DialogButton(this, "cmdMergeAll", GetText(11732));
  auto* close = DialogButton(this, "cmdClose", GetText(11746));

  auto* ruleRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{name_, phone_, email_, pinyin_}) ruleRow->addWidget(w);
  ruleRow->addStretch();
  ruleRow->addWidget(scanButton);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_);
  buttons->addStretch();
  buttons->addWidget(merge);
  buttons->addWidget(mergeAll);
  buttons->addWidget(close);
  auto* box = new QVBoxLayout(this);
  box->addLayout(ruleRow);
  box->addWidget(tree_);
  box->addLayout(buttons);

  connect(scanButton, &QPushButton::clicked, this, &FDuplicates::scan);
  connect(merge, &QPushButton::clicked, this, &FDuplicates::mergeChosen);
  connect(mergeAll, &QPushButton::clicked, this, &FDuplicates::mergeAllExact);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { mergeChosen(); });
  ApplyInterfaceFont(this);
  resize(820, 520);
  scan();
}

unsigned FDuplicates::rules() const {
  unsigned r = kRuleExact;
  if (name_->isChecked()) r |= kRuleName;
  if (phone_->isChecked()) r |= kRulePhone;
  if (email_->isChecked()) r |= kRuleEmail;
  if (pinyin_->isChecked()) r |= kRulePinyin;
  return r;
}

void FDuplicates::scan() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const EngineError e = ScanDuplicates(db_, layout_, rules(), groups_);
  QApplication::restoreOverrideCursor();
  if (e) MessageBox(e.text, kIconError);
  fill();
}

void FDuplicates::fill() {
  tree_->clear();
  // Members' matching fields, read once for the records shown.
  std::vector<int> ids;
  for (const DuplicateGroup& g : groups_)
    for (const DuplicateMember& m : g.members) ids.push_back(m.id);
  std::vector<DuplicateRecord> records;
  ReadDuplicateRecords(db_, ids, records);
  size_t next = 0;
  QFont bold = tree_->font();
  bold.setBold(true);
  for (size_t n = 0; n < groups_.size(); ++n) {
    const DuplicateGroup& g = groups_[n];
    auto* top = new QTreeWidgetItem(tree_, {GetText(11747, QString::number(n + 1)) + QStringLiteral("  ") + RuleTexts(g.rules)});
    top->setData(0, Qt::UserRole, int(n));
    top->setFirstColumnSpanned(true);
    for (const DuplicateMember& m : g.members) {
      auto* row = new QTreeWidgetItem(top, {m.text});
      row->setData(0, Qt::UserRole, int(n));
      const DuplicateRecord* r = next < records.size() && records[next].id == m.id ? &records[next++] : nullptr;
      int column = 1;
      for (int f : kShownFields) {
        if (r) row->setText(column, r->fields[size_t(f)]);
        if (m.fields & (1u << f)) {
          row->setFont(column, bold);
          row->setForeground(column, QColor(0, 0, 200));
        }
        ++column;
      }
    }
  }
  tree_->expandAll();
  for (int c = 0; c < tree_->columnCount(); ++c) tree_->resizeColumnToContents(c);
  count_->setText(groups_.empty() ? GetText(12723) : GetText(12724, QString::number(groups_.size())));
  if (tree_->topLevelItemCount()) tree_->setCurrentItem(tree_->topLevelItem(0));
}

void FDuplicates::mergeChosen() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return;
  const int n = item->data(0, Qt::UserRole).toInt();
  if (n < 0 || size_t(n) >= groups_.size()) return;
  std::vector<int> ids;
  for (const DuplicateMember& m : groups_[size_t(n)].members) ids.push_back(m.id);
  std::vector<DuplicateRecord> records;
  if (const EngineError e = ReadDuplicateRecords(db_, ids, records)) {
    MessageBox(e.text, kIconError);
    return;
  }
  if (records.size() < 2) return scan();
  FMerge dialog(records, layout_, this);
  if (Host().exec(dialog) != QDialog::Accepted) return;
  const MergeChoice choice = dialog.choice();
  std::vector<int> present;
  for (const DuplicateRecord& r : records) present.push_back(r.id);
  const MergeOutcome r = MergeDuplicates(db_, layout_, present, choice, QDate::currentDate().toString(Qt::ISODate));
  switch (r.result) {
    case MergeResult::Duplicate:
      ShowMessage(12720, kIconError, ListText(choice.fields[3].trimmed(), choice.fields[1].trimmed()));
      return;
    case MergeResult::Failed:
      MessageBox(r.error.text, kIconError);
      return;
    case MergeResult::Done:
      changed_ = true;
      scan();
      return;
  }
}

void FDuplicates::mergeAllExact() {
  int surplus = 0;
  for (const DuplicateGroup& g : groups_)
    if (g.exact()) surplus += int(g.members.size()) - 1;
  if (surplus == 0) {
    ShowMessage(12721, kIconInformation);
    return;
  }
  if (ShowMessage(12722, kYesNo + kIconQuestion, QString::number(surplus)) != kResultYes) return;
  int removed = 0;
  if (const EngineError e = MergeAllExact(db_, groups_, &removed)) {
    MessageBox(e.text, kIconError);
    return;
  }
  changed_ = changed_ || removed > 0;
  scan();
}

bool ShowDuplicates(Database& db, const FieldLayout& layout, QWidget* parent) {
  FDuplicates dialog(db, layout, parent);
  Host().exec(dialog);
  return dialog.Changed();
}

}  // namespace notes
