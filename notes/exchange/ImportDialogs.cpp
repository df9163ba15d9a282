#include "notes/exchange/ImportDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/Help.h"
#include "notes/shell/Language.h"

namespace notes {

namespace {
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}
QPushButton* button(QWidget* parent, const char* name, int textId) {
  return named(new QPushButton(GetText(textId), parent), name);
}
}  // namespace

// ---- SelDataFormat ----

SelDataFormat::SelDataFormat(std::vector<ExchangeFormat> formats, QWidget* parent)
    : QDialog(parent), formats_(std::move(formats)) {
  setObjectName(QStringLiteral("SelDataFormat"));
  setWindowTitle(TitleText());
  auto* label = named(new QLabel(GetText(11097), this), "Label1");
  combo_ = named(new QComboBox(this), "Combo1");
  for (const ExchangeFormat& f : formats_) combo_->addItem(f.listText);
  combo_->setCurrentIndex(formats_.empty() ? -1 : 0);
  auto* next = button(this, "Command1", 11098);
  auto* cancel = button(this, "Command2", 11002);
  next->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(combo_);
  layout->addLayout(buttons);
  connect(next, &QPushButton::clicked, this, [this] {
    const int i = combo_->currentIndex();
    if (i >= 0 && size_t(i) < formats_.size()) {
      FormatText = formats_[size_t(i)].formatText;
      Filter = formats_[size_t(i)].filter;
    } else {
      FormatText = QStringLiteral("Cancel");
    }
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    FormatText = QStringLiteral("Cancel");
    reject();
  });
  ApplyInterfaceFont(this);
}

// ---- fImport ----

FImport::FImport(const FieldLayout& fields, QWidget* parent) : QDialog(parent), layout_(fields) {
  setObjectName(QStringLiteral("fImport"));
  setWindowTitle(TitleText());
  tables_ = named(new QComboBox(this), "Combo1");
  tables_->setAccessibleName(GetText(11823));  // it has no label of its own
  sources_ = named(new QListWidget(this), "List1");
  mapped_ = named(new QListWidget(this), "List2");
  targets_ = named(new QListWidget(this), "List3");
  map_ = named(new QPushButton(QStringLiteral(">>"), this), "Command2");
  unmap_ = named(new QPushButton(QStringLiteral("<<"), this), "Command1");
  auto* ok = button(this, "Ok", 11001);
  auto* cancel = button(this, "Cancel", 11002);
  auto* help = button(this, "help", 11003);
  auto* caption = named(new QLabel(GetText(11061), this), "labCation");
  caption->setWordWrap(true);
  for (int i = 1; i <= kPhotoField; ++i) {
    targets_->addItem(QStringLiteral("%1. %2").arg(i).arg(layout_.FieldNames[size_t(i)]));
    mapped_->addItem(QString());
  }

  auto* grid = new QGridLayout;
  grid->addWidget(tables_, 0, 0);
  grid->addWidget(named(new QLabel(GetText(11059), this), "Label1"), 1, 0);
  grid->addWidget(named(new QLabel(GetText(11058), this), "Label2"), 1, 2);
  grid->addWidget(named(new QLabel(GetText(11057), this), "Label3"), 1, 3);
  grid->addWidget(sources_, 2, 0);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  arrows->addWidget(map_);
  arrows->addWidget(unmap_);
  arrows->addStretch();
  grid->addLayout(arrows, 2, 1);
  grid->addWidget(mapped_, 2, 2);
  grid->addWidget(targets_, 2, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(caption, 1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // List2 follows List3, so each mapping stays beside its target.
  connect(targets_, &QListWidget::currentRowChanged, this, [this](int row) {
    mapped_->setCurrentRow(row);
    updateButtons();
  });
  connect(mapped_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (targets_->currentRow() != row) targets_->setCurrentRow(row);
  });
  connect(targets_->verticalScrollBar(), &QScrollBar::valueChanged, mapped_->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(mapped_->verticalScrollBar(), &QScrollBar::valueChanged, targets_->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(sources_, &QListWidget::currentRowChanged, this, &FImport::updateButtons);
  connect(map_, &QPushButton::clicked, this, &FImport::mapSelected);
  connect(unmap_, &QPushButton::clicked, this, &FImport::unmapSelected);
  connect(tables_, &QComboBox::activated, this, &FImport::chooseTable);
  connect(ok, &QPushButton::clicked, this, [this] {
    Tag.clear();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &FImport::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("Mapfields.htm")); });
  connect(this, &QDialog::rejected, this, [this] { Tag = QStringLiteral("Cancel"); });
  targets_->setCurrentRow(0);
  updateButtons();
  ApplyInterfaceFont(this);
}

void FImport::setTables(const QStringList& tables, bool fixedTable, TableLoader loader) {
  loader_ = std::move(loader);
  tables_->clear();
  tables_->addItems(tables);
  tables_->setEnabled(!fixedTable);
  if (!tables.isEmpty()) {
    tables_->setCurrentIndex(0);
    chooseTable(0);
  }
}

void FImport::removePhotoTarget() {
  if (targets_->count() > kFieldCount) {
    delete targets_->takeItem(kFieldCount);
    delete mapped_->takeItem(kFieldCount);
  }
}

void FImport::setFileBased(bool fileBased) {
  sources_->setProperty("tag", fileBased ? QStringLiteral("Y") : QString());
}

QString FImport::table() const { return tables_->currentText(); }

FieldMapping FImport::mapping() const {
  FieldMapping m;
  for (int i = 0; i < mapped_->count(); ++i) m[size_t(i + 1)] = mapped_->item(i)->text();
  return m;
}

void FImport::chooseTable(int index) {
  sources_->clear();
  for (int i = 0; i < mapped_->count(); ++i) mapped_->item(i)->setText(QString());
  QStringList columns;
  if (index >= 0 && loader_ && loader_(tables_->itemText(index), columns)) {
    sources_->addItems(columns);
    if (autoMapping_) presetMapping(autoMapping_());
  }
  if (sources_->count()) sources_->setCurrentRow(0);
  updateButtons();
}

void FImport::presetMapping(const FieldMapping& mapping) {
  for (int i = 0; i < mapped_->count(); ++i) {
    const QString& column = mapping[size_t(i + 1)];
    if (column.isEmpty() || !mapped_->item(i)->text().isEmpty()) continue;
    const auto found = sources_->findItems(column, Qt::MatchExactly);
    if (found.isEmpty()) continue;
    mapped_->item(i)->setText(column);
    delete sources_->takeItem(sources_->row(found.front()));
  }
  updateButtons();
}

void FImport::mapSelected() {
  const int source = sources_->currentRow();
  const int target = targets_->currentRow();
  if (source < 0 || target < 0) return;
  const QString column = sources_->item(source)->text();
  QListWidgetItem* slot = mapped_->item(target);
  if (!slot->text().isEmpty()) {
    // The old mapping goes back where the new one came from.
    sources_->item(source)->setText(slot->text());
  } else {
    delete sources_->takeItem(source);
  }
  slot->setText(column);
  if (sources_->count()) sources_->setCurrentRow(std::min(source, sources_->count() - 1));
  updateButtons();
}

void FImport::unmapSelected() {
  const int target = targets_->currentRow();
  if (target < 0) return;
  QListWidgetItem* slot = mapped_->item(target);
  if (slot->text().isEmpty()) return;
  sources_->addItem(slot->text());
  slot->setText(QString());
  if (sources_->currentRow() < 0) sources_->setCurrentRow(0);
  updateButtons();
}

void FImport::updateButtons() {
  const int target = targets_->currentRow();
  map_->setEnabled(sources_->currentRow() >= 0 && target >= 0);
  unmap_->setEnabled(target >= 0 && target < mapped_->count() && !mapped_->item(target)->text().isEmpty());
}

// ---- REP ----

Rep::Rep(const QString& label1, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("REP"));
  setWindowTitle(TitleText());
  auto* l1 = named(new QLabel(label1, this), "Label1");
  auto* l2 = named(new QLabel(GetText(11095) + u'\n' + GetText(11096), this), "Label2");
  all_ = named(new QCheckBox(GetText(11092), this), "Check1");
  auto* skip = button(this, "Command1", 11093);
  auto* update = button(this, "Command2", 11094);
  skip->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(all_);
  buttons->addStretch();
  buttons->addWidget(skip);
  buttons->addWidget(update);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(l1);
  layout->addWidget(l2);
  layout->addLayout(buttons);
  auto choose = [this](int code) {
    Result = code + (all_->isChecked() ? 10 : 0);
    accept();
  };
  connect(skip, &QPushButton::clicked, this, [choose] { choose(1); });
  connect(update, &QPushButton::clicked, this, [choose] { choose(2); });
  ApplyInterfaceFont(this);
}

}  // namespace notes
