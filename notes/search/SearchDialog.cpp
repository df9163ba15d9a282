#include "notes/search/SearchDialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/Help.h"
#include "notes/search/query/BatchUpdate.h"
#include "notes/search/query/QueryText.h"
#include "notes/shell/Language.h"

namespace notes {

void ExtentList::setHorizontalExtent(int pixels) {
  extent_ = std::max(0, pixels);
  updateGeometries();
}

void ExtentList::updateGeometries() {
  QListWidget::updateGeometries();
  QScrollBar* bar = horizontalScrollBar();
  bar->setRange(0, std::max(0, extent_ - viewport()->width()));
  bar->setPageStep(viewport()->width());
}

namespace {

constexpr int kTimerMs = 100;
constexpr int kInitialWidest = 450;

template <typename W>
W* named(W* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

QLabel* label(QWidget* parent, const char* name, int textId) {
  return named(new QLabel(GetText(textId), parent), name);
}

QComboBox* pickList(QWidget* parent, const char* name) {
  auto* c = named(new QComboBox(parent), name);
  c->setEditable(false);
  c->setMinimumContentsLength(8);
  return c;
}

}  // namespace

FSearch::FSearch(const FieldLayout& layout, QWidget* parent) : QDialog(parent), layout_(layout) {
  setObjectName(QStringLiteral("fSearch"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::ApplicationModal);

  auto* frame1 = named(new QGroupBox(GetText(11015), this), "Frame1");
  auto* label1 = label(frame1, "Label1", 11016);
  auto* label2 = label(frame1, "Label2", 11017);
  auto* label3 = label(frame1, "Label3", 11018);
  cName_ = pickList(frame1, "CName");
  cOp_ = pickList(frame1, "COp");
  vl_ = named(new QLineEdit(frame1), "VL");
  sList_ = named(new ExtentList(frame1), "SList");
  sList_->setSelectionMode(QAbstractItemView::SingleSelection);
  sList_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  sList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sList_->setMinimumSize(460, 140);
  uList_ = named(new QListWidget(frame1), "UList");
  uList_->hide();
  oand_ = DialogButton(frame1, "Oand", 11009);
  oor_ = DialogButton(frame1, "Oor", 11010);
  all_ = DialogButton(frame1, "All", 11006);
  clear_ = DialogButton(frame1, "Clear", 11004);

  for (int i = 1; i <= kFieldCount; ++i) cName_->addItem(layout_.FieldNames[size_t(i)], i);
  for (int textId : kSearchOpText) cOp_->addItem(GetText(textId));

  auto* g1 = new QGridLayout(frame1);
  g1->addWidget(label1, 0, 0);
  g1->addWidget(label2, 0, 1);
  g1->addWidget(label3, 0, 2);
  g1->addWidget(cName_, 1, 0);
  g1->addWidget(cOp_, 1, 1);
  g1->addWidget(vl_, 1, 2);
  g1->addWidget(sList_, 2, 0, 1, 3);
  auto* rowButtons = new QHBoxLayout;
  for (QPushButton* b : {oand_, oor_, all_, clear_}) rowButtons->addWidget(b);
  g1->addLayout(rowButtons, 3, 0, 1, 3);
  g1->setColumnStretch(2, 1);

  frame3_ = named(new QGroupBox(GetText(11027), this), "Frame3");
  label5_ = label(frame3_, "Label5", 11016);
  label6_ = label(frame3_, "Label6", 11019);
  label4_ = label(frame3_, "Label4", 11109);
  cName2_ = pickList(frame3_, "CName2");
  cOp2_ = pickList(frame3_, "COP2");
  vl2_ = named(new QLineEdit(frame3_), "VL2");
  for (int i = 1; i <= kFieldCount; ++i)
    if (IsBatchField(i)) cName2_->addItem(layout_.FieldNames[size_t(i)], i);
  for (int textId : kChangeModeText) cOp2_->addItem(GetText(textId));
  auto* g3 = new QGridLayout(frame3_);
  g3->addWidget(label5_, 0, 0);
  g3->addWidget(label6_, 0, 1);
  g3->addWidget(label4_, 0, 2);
  g3->addWidget(cName2_, 1, 0);
  g3->addWidget(cOp2_, 1, 1);
  g3->addWidget(vl2_, 1, 2);
  g3->setColumnStretch(2, 1);

  ok_ = DialogButton(this, "cmdOK", 11007);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  auto* cancel = DialogButton(this, "Cancel", 11002);
  auto* help = DialogButton(this, "help", 11003);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  for (QPushButton* b : {ok_, cancel, help}) bottom->addWidget(b);

  auto* main = new QVBoxLayout(this);
  main->addWidget(frame1);
  main->addWidget(frame3_);
  main->addLayout(bottom);

  // No choice yet in any pick list.
  for (QComboBox* c : {cName_, cOp_, cName2_, cOp2_}) c->setCurrentIndex(-1);

  connect(oand_, &QPushButton::clicked, this, &FSearch::addCondition);
  connect(oor_, &QPushButton::clicked, this, &FSearch::addAlternative);
  connect(all_, &QPushButton::clicked, this, &FSearch::selectAll);
  connect(clear_, &QPushButton::clicked, this, &FSearch::clearRows);
  connect(ok_, &QPushButton::clicked, this, &FSearch::submit);
  connect(cancel, &QPushButton::clicked, this, &FSearch::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("Search.htm")); });
  connect(sList_, &QListWidget::currentRowChanged, this, [this](int row) {
    rows_.select(row);
    uList_->setCurrentRow(row);
  });

  // The timer keeps the buttons in step; a change of choice also does so at once, so a quick
  // click is not lost to the wait for the next tick.
  for (QComboBox* c : {cName_, cOp_, cName2_, cOp2_})
    connect(c, &QComboBox::currentIndexChanged, this, &FSearch::updateButtons);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(kTimerMs);
  connect(timer_, &QTimer::timeout, this, &FSearch::updateButtons);
  timer_->start();

  ApplyInterfaceFont(this);
  rows_.select(-1);
  clearRows();  // as with no row selected: one empty row, the widest width back to 450
  applyReplaceMode();
}

void FSearch::setReplaceMode(bool on) {
  replaceMode_ = on;
  applyReplaceMode();
}

int FSearch::targetField() const { return cName2_->currentIndex() < 0 ? 0 : cName2_->currentData().toInt(); }
int FSearch::changeMode() const { return cOp2_->currentIndex(); }
QString FSearch::replacement() const { return vl2_->text(); }

void FSearch::applyReplaceMode() {
  for (QWidget* w : std::initializer_list<QWidget*>{frame3_, cName2_, cOp2_, vl2_, label4_, label5_, label6_})
    w->setEnabled(replaceMode_);
  updateButtons();
}

void FSearch::showEvent(QShowEvent* event) {
  accepted_ = false;  // a dialog shown again after a refused merge starts undecided
  applyReplaceMode();
  QDialog::showEvent(event);
}

void FSearch::resizeEvent(QResizeEvent* event) {
  applyReplaceMode();
  QDialog::resizeEvent(event);
}

void FSearch::showRows() {
  const QSignalBlocker b1(sList_);
  const QSignalBlocker b2(uList_);
  sList_->clear();
  uList_->clear();
  for (const SearchRow& r : rows_.rows()) {
    sList_->addItem(r.text);
    uList_->addItem(r.sql);
  }
  sList_->setCurrentRow(rows_.selected());
  uList_->setCurrentRow(rows_.selected());
  if (rows_.selected() < 0) sList_->clearSelection();
}

int FSearch::textWidth(const QString& text) const {
  return QFontMetrics(sList_->font()).horizontalAdvance(text);
}

void FSearch::setWidest(int pixels) {
  widest_ = pixels;
  sList_->setHorizontalExtent(widest_);
}

void FSearch::addCondition() {
  if (cName_->currentIndex() < 0 || cOp_->currentIndex() < 0) {
    oand_->setEnabled(false);
    return;
  }
  const int field = cName_->currentIndex() + 1;
  const int op = cOp_->currentIndex();
  const int r =
      rows_.addCondition(field, op, vl_->text(), layout_.FieldNames[size_t(field)], cOp_->currentText());
  if (r < 0) return;
  showRows();
  cName_->setCurrentIndex(-1);
  vl_->clear();
  const int w = textWidth(rows_.row(r).text);
  setWidest(std::max(widest_, w));
  updateButtons();
}

void FSearch::addAlternative() {
  if (!ComputeSearchButtons(rows_, true, true, false, true, true).oor) return;
  rows_.addAlternative();
  showRows();
  updateButtons();
}

void FSearch::selectAll() {
  rows_.selectAll();
  showRows();
  updateButtons();
}

void FSearch::clearRows() {
  const bool wasSelected = rows_.selected() >= 0;
  rows_.clear();
  showRows();
  if (!wasSelected) {
    setWidest(kInitialWidest);
  } else {
    int w = 0;
    for (const SearchRow& r : rows_.rows()) w = std::max(w, textWidth(r.text));
    setWidest(w);
  }
  for (QWidget* c : std::initializer_list<QWidget*>{cName_, cOp_, vl_}) c->setEnabled(true);
  updateButtons();
}

void FSearch::submit() {
  // The buttons follow the input only every 100 ms: a click can come before the next tick.
  updateButtons();
  if (!ok_->isEnabled()) return;
  accepted_ = true;
  whereClause_ = rows_.whereClause();
  accept();
}

void FSearch::reject() {
  accepted_ = false;
  QDialog::reject();
}

void FSearch::updateButtons() {
  const SearchButtons b =
      ComputeSearchButtons(rows_, cName_->currentIndex() >= 0, cOp_->currentIndex() >= 0, replaceMode_,
                           cName2_->currentIndex() >= 0, cOp2_->currentIndex() >= 0);
  oand_->setEnabled(b.oand);
  oor_->setEnabled(b.oor);
  ok_->setEnabled(b.ok);
  if (b.lockConditions)
    for (QWidget* c : std::initializer_list<QWidget*>{cName_, cOp_, vl_}) c->setEnabled(false);
}

}  // namespace notes
