#include "notes/printing/PrePrint.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Progress.h"
#include "notes/printing/layout/PrintChecks.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

constexpr int kFontSizes[] = {7, 8, 9, 10, 11, 12, 14, 16, 18};
constexpr int kCaptionPrinting = 11114;

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}

double number(const QLineEdit* box) { return box->text().trimmed().toDouble(); }

}  // namespace

bool IsNumericText(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v);
}

PrePrint::PrePrint(PrintDevice& device, const PrintSource& source, int listCount, QWidget* parent)
    : QDialog(parent), device_(device), source_(source) {
  setObjectName(QStringLiteral("PrePrint"));
  setWindowTitle(GetText(11114));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::ApplicationModal);

  // Which records.
  auto* frame1 = new QGroupBox(GetText(11130), this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  const int selected = int(source.selectedIds.size());
  option_[0] = new QRadioButton(GetText(11110), frame1);
  option_[1] = new QRadioButton(GetText(11111, QString::number(selected)), frame1);
  option_[2] = new QRadioButton(GetText(11112, QString::number(listCount)), frame1);
  auto* v1 = new QVBoxLayout(frame1);
  for (int i = 0; i < 3; ++i) {
    option_[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
    v1->addWidget(option_[i]);
  }
  option_[0]->setEnabled(selected > 0 && source.currentRecordId >= 0);
  option_[1]->setEnabled(selected > 0);
  for (QRadioButton* o : option_)
    if (o->isEnabled()) {
      o->setChecked(true);
      break;
    }

  // Fields and their order.
  auto* frame2 = new QGroupBox(GetText(11129), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  pList_ = new QListWidget(frame2);
  pList_->setObjectName(QStringLiteral("PList"));
  for (int f = 1; f <= kFieldCount; ++f) {
    auto* item = new QListWidgetItem(App().layout.FieldNames[f], pList_);
    item->setData(Qt::UserRole, f);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(f < kFieldCount ? Qt::Checked : Qt::Unchecked);
  }
  pList_->setCurrentRow(-1);
  mvUp_ = DialogButton(frame2, "mvUp", 11052);
  mvDn_ = DialogButton(frame2, "mvDn", 11053);
  auto* command3 = DialogButton(frame2, "Command3", 11006);
  auto* command4 = DialogButton(frame2, "Command4", 11004);
  auto* g2 = new QGridLayout(frame2);
  g2->addWidget(pList_, 0, 0, 5, 1);
  g2->addWidget(mvUp_, 0, 1);
  g2->addWidget(mvDn_, 1, 1);
  g2->addWidget(command3, 3, 1);
  g2->addWidget(command4, 4, 1);
  g2->setRowStretch(2, 1);

  // Paper, fonts, margins, spacing.
  auto* frame3 = new QGroupBox(GetText(11131), this);
  frame3->setObjectName(QStringLiteral("Frame3"));
  for (int i = 0; i < 7; ++i) {
    tx_[i] = new QLineEdit(frame3);
    tx_[i]->setObjectName(QStringLiteral("Tx%1").arg(i));
  }
  for (int i : {2, 3}) {
    tx_[i]->setReadOnly(true);
    tx_[i]->setMinimumWidth(tx_[i]->fontMetrics().horizontalAdvance(QStringLiteral("WenQuanYi Micro Hei")) +
                            24);
  }
  auto* command1 = new QPushButton(QStringLiteral("..."), frame3);
  command1->setObjectName(QStringLiteral("Command1"));
  auto* command2 = new QPushButton(QStringLiteral("..."), frame3);
  command2->setObjectName(QStringLiteral("Command2"));
  for (QPushButton* b : {command1, command2}) {
    b->setAutoDefault(false);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  }
  combo1_ = new QComboBox(frame3);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  for (int size : kFontSizes) combo1_->addItem(QString::number(size), size);
  label13_ = label(frame3, "Label13", {});
  const QString mm = QStringLiteral("mm");
  auto* g3 = new QGridLayout(frame3);
  struct Row {
    const char* name;
    int textId;
    QWidget* box;
    QWidget* after;
  };
  const Row rows[] = {
      {"Label1", 11121, tx_[0], label(frame3, nullptr, mm)},
      {"Label2", 11122, tx_[1], label(frame3, nullptr, mm)},
      {"Label3", 11123, tx_[2], command1},
      {"Label4", 11124, tx_[3], command2},
      {"Label5", 11125, combo1_, label(frame3, nullptr, GetText(11128))},
      {"Label6", 11126, tx_[4], label(frame3, nullptr, mm)},
      {"Label7", 11127, tx_[5], label(frame3, nullptr, mm)},
      {"Label14", 11133, tx_[6], label(frame3, nullptr, QStringLiteral("%"))},
  };
  int r = 0;
  for (const Row& row : rows) {
    g3->addWidget(label(frame3, row.name, GetText(row.textId)), r, 0);
    g3->addWidget(row.box, r, 1);
    g3->addWidget(row.after, r, 2);
    ++r;
  }
  g3->addWidget(label13_, r, 0, 1, 3);

  auto* cmdOK = DialogButton(this, "cmdOK", 11113);
  auto* cmdCancel = DialogButton(this, "cmdCancel", 11002);
  auto* cmdHelp = DialogButton(this, "cmdHelp", 11003);
  cmdOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdHelp);

  auto* left = new QVBoxLayout;
  left->addWidget(frame1);
  left->addWidget(frame2, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(frame3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  ApplyInterfaceFont(this);

  // Initial values; SetLabel runs once they are all in.
  combo1_->setCurrentIndex(2);
  tx_[0]->setText(QString::number(device_.printableWidth(), 'f', 1));
  tx_[1]->setText(QString::number(device_.printableHeight(), 'f', 1));
  for (int i : {2, 3}) {
    tx_[i]->setText(InterfaceFont().family());
    tx_[i]->setCursorPosition(0);  // show the start of a long face name
  }
  for (int i : {4, 5, 6}) tx_[i]->setText(QStringLiteral("20.0"));
  SetLabel();
  updateMoveButtons();

  for (int i : {0, 1, 4, 5, 6})
    connect(tx_[i], &QLineEdit::textChanged, this, [this, i] { numericChanged(tx_[i]); });
  connect(combo1_, &QComboBox::currentIndexChanged, this, [this] { SetLabel(); });
  connect(command1, &QPushButton::clicked, this, [this] { chooseFont(tx_[2]); });
  connect(command2, &QPushButton::clicked, this, [this] { chooseFont(tx_[3]); });
  connect(pList_, &QListWidget::currentRowChanged, this, [this] { updateMoveButtons(); });
  connect(mvUp_, &QPushButton::clicked, this, [this] { move(-1); });
  connect(mvDn_, &QPushButton::clicked, this, [this] { move(1); });
  connect(command3, &QPushButton::clicked, this, [this] { checkAll(true); });
  connect(command4, &QPushButton::clicked, this, [this] { checkAll(false); });
  connect(cmdOK, &QPushButton::clicked, this, &PrePrint::startPrinting);
  connect(cmdCancel, &QPushButton::clicked, this, &PrePrint::reject);
  connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("Print.htm")); });
}

void PrePrint::SetLabel() {
  if (tx_[0]->text().isEmpty() || tx_[4]->text().isEmpty()) return;
  const QString sample = BuiltinText(11010);
  device_.setFont(tx_[2]->text(), combo1_->currentData().toInt());
  sampleHeight_ = device_.textHeight(sample);
  oneColumn_ = OneColumn(device_.textWidth(sample), number(tx_[0]), number(tx_[4]));
  label13_->setText(GetText(11132) + (oneColumn_ ? QStringLiteral(" 1") : QStringLiteral(" 2")));
}

PrintChoice PrePrint::choice() const {
  PrintChoice c;
  c.range = option_[0]->isChecked()   ? PrintRange::Current
            : option_[1]->isChecked() ? PrintRange::Selected
                                      : PrintRange::All;
  c.settings.paperWidth = number(tx_[0]);
  c.settings.paperHeight = number(tx_[1]);
  c.settings.labelFace = tx_[2]->text();
  c.settings.contentFace = tx_[3]->text();
  c.settings.fontSize = combo1_->currentData().toInt();
  c.settings.sideMargin = number(tx_[4]);
  c.settings.topMargin = number(tx_[5]);
  c.settings.lineSpacing = number(tx_[6]);
  for (int i = 0; i < pList_->count(); ++i)
    if (pList_->item(i)->checkState() == Qt::Checked)
      c.order.push_back(pList_->item(i)->data(Qt::UserRole).toInt());
  c.oneColumn = oneColumn_;
  c.sampleHeight = sampleHeight_;
  return c;
}

void PrePrint::numericChanged(QLineEdit* box) {
  if (!box->text().isEmpty() && !IsNumericText(box->text())) {
    box->clear();  // runs this again for the empty text
    return;
  }
  SetLabel();
}

void PrePrint::chooseFont(QLineEdit* box) {
  const std::optional<QFont> chosen = Host().font(InterfaceFont());
  if (!chosen) return;
  box->setText(chosen->family());
  box->setCursorPosition(0);
  // The sample is measured in the label font: a new face can change the columns.
  SetLabel();
}

void PrePrint::move(int step) {
  const int row = pList_->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= pList_->count()) return;
  // Text, check mark and field number travel together as one item.
  QListWidgetItem* item = pList_->takeItem(row);
  pList_->insertItem(to, item);
  pList_->setCurrentRow(to);
}

void PrePrint::checkAll(bool on) {
  for (int i = 0; i < pList_->count(); ++i) pList_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void PrePrint::updateMoveButtons() {
  const int row = pList_->currentRow();
  mvUp_->setEnabled(row > 0);
  mvDn_->setEnabled(row >= 0 && row < pList_->count() - 1);
}

void PrePrint::startPrinting() {
  const PrintChoice c = choice();
  if (c.order.empty()) {
    ShowMessage(12034, kIconError);
    return;
  }
  for (int i : {0, 1, 4, 5, 6})
    if (tx_[i]->text().trimmed().isEmpty()) {
      ShowMessage(12037, kIconError);
      return;
    }
  const PrintSettingsCheck check = CheckPrintSettings(c.settings, device_.printableWidth(), device_.printableHeight());
  if (check.problem != PrintSettingsProblem::None) {
    switch (check.problem) {
      case PrintSettingsProblem::BeyondPaper:
        ShowMessage(12503, kIconError,
                    QStringLiteral("%1 × %2 mm")
                        .arg(QString::number(device_.printableWidth(), 'f', 1),
                             QString::number(device_.printableHeight(), 'f', 1)));
        break;
      case PrintSettingsProblem::NoPaper: ShowMessage(12504, kIconError); break;
      case PrintSettingsProblem::Margins: ShowMessage(12505, kIconError); break;
      default: ShowMessage(12506, kIconError); break;
    }
    tx_[size_t(check.box)]->setFocus();
    tx_[size_t(check.box)]->selectAll();
    return;
  }
  {
    const std::unique_ptr<Progress> progress = StartProgress(GetText(kCaptionPrinting));
    result_ = RunPrintJob(device_, source_, c, App().layout, progress.get());
  }
  switch (result_.outcome) {
    case PrintOutcome::Cancelled:
      reject();
      return;
    case PrintOutcome::PageTooSmall:
      ShowMessage(12036, kIconWarning);
      return;
    case PrintOutcome::Failed:
      ShowMessage(12002, kIconError);
      return;
    case PrintOutcome::Printed:
      printed_ = true;
      accept();
      return;
  }
}

}  // namespace notes
