#include "notes/fields/AdvSet.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"
#include "notes/store/DataFile.h"

namespace notes {
namespace {

constexpr int kKindTexts[] = {11044, 11134, 11047, 11045, 11046};
const char* const kDefaultColours[] = {"", "&H000000", "&HFF0000", "&H0000FF", "&HFFFFFF"};

QLabel* label(QWidget* parent, const QString& name, int textId) {
  auto* l = new QLabel(textId ? GetText(textId) : QString(), parent);
  l->setObjectName(name);
  return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QString& colourSetting(Settings& s, int k) {
  switch (k) {
    case 1:
      return s.GeneralText;
    case 2:
      return s.FocusLabel;
    case 3:
      return s.FocusText;
    default:
      return s.TextBackground;
  }
}

bool sameLayout(const FieldLayout& a, const FieldLayout& b) {
  return a.FieldNames == b.FieldNames && a.FieldLengths == b.FieldLengths &&
         a.FieldDefaults == b.FieldDefaults && a.FieldTypes == b.FieldTypes && a.UrlField == b.UrlField &&
         a.EmailField == b.EmailField;
}

}  // namespace

AdvSet::AdvSet(Database* openBook, QWidget* parent) : QDialog(parent), db_(openBook) {
  setObjectName(QStringLiteral("AdvSet"));
  setWindowTitle(GetText(11118));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::ApplicationModal);
  const Settings& settings = App().settings;

  // Upper frame: the main window's appearance.
  auto* frame1 = new QGroupBox(GetText(11032), this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* g1 = new QGridLayout(frame1);
  for (int k = 0; k <= 4; ++k) {
    g1->addWidget(label(frame1, QStringLiteral("advlbl%1").arg(k), 11033 + k), k, 0);
    advTxt_[k] = new QLineEdit(frame1);
    advTxt_[k]->setObjectName(QStringLiteral("AdvTxt%1").arg(k));
    g1->addWidget(advTxt_[k], k, 1);
    if (k == 0) {
      auto* browseBtn = button(frame1, QStringLiteral("Command1"), QStringLiteral("..."));
      g1->addWidget(browseBtn, k, 2);
      connect(browseBtn, &QPushButton::clicked, this, &AdvSet::browse);
      advTxt_[k]->setText(settings.BackgroundBitmap);
      advTxt_[k]->setMinimumWidth(260);
    } else {
      colBtn_[k] = button(frame1, QStringLiteral("ColBtn%1").arg(k), QString());
      colBtn_[k]->setFixedSize(40, 20);
      g1->addWidget(colBtn_[k], k, 2);
      connect(colBtn_[k], &QPushButton::clicked, this, [this, k] { pickColour(k); });
      advTxt_[k]->setText(colourSetting(App().settings, k));
      paintSwatch(k, advTxt_[k]->text());
    }
  }

  // Lower frame: the fields.
  auto* frame2 = new QGroupBox(GetText(11048), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  list1_ = new QListWidget(frame2);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setMinimumWidth(170);
  lbID_ = label(frame2, QStringLiteral("lbID"), 0);
  lbDefaultName_ = label(frame2, QStringLiteral("lbDefaultName"), 0);
  txtName_ = new QLineEdit(frame2);
  txtName_->setObjectName(QStringLiteral("txtName"));
  combo1_ = new QComboBox(frame2);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  for (int id : kKindTexts) combo1_->addItem(GetText(id));
  lbLength_ = new QLineEdit(frame2);
  lbLength_->setObjectName(QStringLiteral("LBLength"));
  // Only digits can be typed (or pasted) into the length.
  lbLength_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), lbLength_));
  txtDefault_ = new QLineEdit(frame2);
  txtDefault_->setObjectName(QStringLiteral("txtDefault"));
  auto* g2 = new QGridLayout;
  const std::pair<QLabel*, QWidget*> rows[] = {
      {label(frame2, QStringLiteral("advlbl5"), 11038), lbID_},
      {label(frame2, QStringLiteral("Label1"), 11039), lbDefaultName_},
      {label(frame2, QStringLiteral("Label2"), 11041), txtName_},
      {label(frame2, QStringLiteral("Label3"), 11042), combo1_},
      {label(frame2, QStringLiteral("advlbl6"), 11040), lbLength_},
      {label(frame2, QStringLiteral("Label4"), 11043), txtDefault_},
  };
  int r = 0;
  for (const auto& [caption, editor] : rows) {
    g2->addWidget(caption, r, 0);
    g2->addWidget(editor, r++, 1);
  }
  g2->setRowStretch(r, 1);
  auto* h2 = new QHBoxLayout(frame2);
  h2->addWidget(list1_);
  h2->addLayout(g2, 1);

  // Made in the order they are seen, which is the order Tab visits them.
  auto* command5 = button(this, QStringLiteral("Command5"), GetText(11005));
  ok_ = button(this, QStringLiteral("Ok"), GetText(11001));
  ok_->setDefault(true);
  auto* cancel = button(this, QStringLiteral("Cancel"), GetText(11002));
  auto* help = button(this, QStringLiteral("help"), GetText(11003));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(command5);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame1);
  layout->addWidget(frame2, 1);
  layout->addLayout(buttons);

  w_ = WorkingCopyOf(App().layout);
  fillList();
  lbLength_->setEnabled(!fileOpen());
  txtDefault_->setEnabled(fileOpen());
  combo1_->setCurrentIndex(-1);

  connect(list1_, &QListWidget::currentRowChanged, this, &AdvSet::selectField);
  connect(txtName_, &QLineEdit::textChanged, this, &AdvSet::nameEdited);
  connect(lbLength_, &QLineEdit::textChanged, this, &AdvSet::lengthEdited);
  connect(txtDefault_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (eventsActive_ && field_) w_.defaults[field_] = t;
  });
  connect(combo1_, &QComboBox::activated, this, &AdvSet::kindChosen);
  connect(ok_, &QPushButton::clicked, this, &AdvSet::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("option.htm")); });
  connect(command5, &QPushButton::clicked, this, &AdvSet::defaults);
  ApplyInterfaceFont(this);
  eventsActive_ = true;
}

void AdvSet::fillList() {
  const bool active = eventsActive_;
  eventsActive_ = false;
  list1_->clear();
  for (int i = 1; i <= kFieldCount; ++i) list1_->addItem(FieldListEntry(i, w_.names[i]));
  list1_->setCurrentRow(-1);
  eventsActive_ = active;
}

void AdvSet::paintSwatch(int k, const QString& colourText) {
  const QColor c = ColourFromBgr(IniColour(colourText));
  colBtn_[k]->setProperty("colour", c);
  colBtn_[k]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

void AdvSet::NonAble(bool x) {
  list1_->setEnabled(!x);
  ok_->setEnabled(!x);
}

void AdvSet::selectField(int row) {
  if (!eventsActive_ || row < 0 || row >= kFieldCount) return;
  const int i = row + 1;
  eventsActive_ = false;
  field_ = i;
  lbID_->setText(QString::number(i));
  lbDefaultName_->setText(App().layout.FieldNames[i]);
  lbLength_->setText(QString::number(w_.lengths[i]));
  txtName_->setText(w_.names[i]);
  txtDefault_->setText(w_.defaults[i]);
  combo1_->setCurrentIndex(int(KindOf(w_, i)));
  eventsActive_ = true;
  lbLength_->setEnabled(!fileOpen() && i != kFieldCount);
}

void AdvSet::nameEdited(const QString& text) {
  if (!eventsActive_ || !field_) return;
  w_.names[field_] = text;
  if (QListWidgetItem* item = list1_->item(field_ - 1)) item->setText(FieldListEntry(field_, text));
  nameOk_ = IsValidFieldName(text);
  NonAble(!(nameOk_ && lengthOk_));
}

void AdvSet::lengthEdited(const QString& text) {
  if (!eventsActive_ || !field_) return;
  const std::optional<int> n = ParseFieldLength(text);
  if (field_ == kFieldCount) return;  // field 22 keeps its length
  lengthOk_ = n.has_value();
  if (n) w_.lengths[field_] = *n;
  NonAble(!(nameOk_ && lengthOk_));
}

void AdvSet::kindChosen(int index) {
  if (!eventsActive_ || !field_ || index < 0 || index > 4) return;
  SetKind(w_, field_, FieldKind(index));
}

void AdvSet::pickColour(int k) {
  const uint32_t current = BgrFromColour(colBtn_[k]->property("colour").value<QColor>());
  if (const std::optional<uint32_t> c = ShowColorDialog(current)) {
    advTxt_[k]->setText(IniColourText(*c));
    paintSwatch(k, advTxt_[k]->text());
  }
  advTxt_[k]->setFocus();
}

void AdvSet::browse() {
  CommDlg dlg;
  dlg.Filter = QStringLiteral("Picture Files(*.bmp,*.jpg,*.gif)|*.bmp;*.jpg;*.gif");
  dlg.InitDir = App().ProgramFolder;
  dlg.flags = kOfnFileMustExist | kOfnHideReadOnly;
  dlg.Owner = this;
  if (dlg.Action(CommDlg::kOpen) == DialogOutcome::Done) advTxt_[0]->setText(dlg.FileName);
}

void AdvSet::defaults() {
  eventsActive_ = false;
  ResetToDefaults(w_, fileOpen());
  fillList();
  field_ = 0;
  lbID_->clear();
  lbDefaultName_->clear();
  lbLength_->clear();
  txtName_->clear();
  txtDefault_->clear();
  combo1_->setCurrentIndex(-1);
  for (int k = 1; k <= 4; ++k) {
    advTxt_[k]->setText(QLatin1String(kDefaultColours[k]));
    paintSwatch(k, advTxt_[k]->text());
  }
  nameOk_ = lengthOk_ = true;
  NonAble(false);
  eventsActive_ = true;
}

void AdvSet::confirm() {
  AppState& app = App();
  const QString picture = advTxt_[0]->text();
  if (!picture.isEmpty() && !QFileInfo(picture).isFile()) {
    ShowMessage(12001, kIconInformation, picture);
    advTxt_[0]->clear();
  }
  for (int k = 1; k <= 4; ++k) colourSetting(app.settings, k) = advTxt_[k]->text();
  app.settings.BackgroundBitmap = advTxt_[0]->text();
  WriteColourSettings(app.settings, SettingsPath());

  for (const NameProblem& p : CheckNames(w_, app.layout)) {
    MessageRequest m;
    m.textId = p.textId;
    m.prompt = p.prompt;
    m.style = kIconInformation;
    m.arg = QString::number(p.field);
    m.title = QStringLiteral("Orvik Notes");
    Host().message(m);
  }
  const LayoutTexts before = MakeLayoutTexts(app.layout);
  app.layout = CommitLayout(w_, app.layout);
  savedToBook_ = SaveAdv();
  const LayoutTexts after = MakeLayoutTexts(app.layout);
  // The rows are only in the working copy: closing must not drop them unasked.
  if (savedToBook_ && (before.names != after.names || before.defaults != after.defaults ||
                       before.webEmail != after.webEmail || before.types != after.types))
    app.FileDirty = true;
  accepted_ = true;
  accept();
}

bool AdvSet::SaveAdv() {
  if (!db_) return false;
  if (SaveLayout(*db_, App().layout)) {
    ShowMessage(12002, kIconError);
    return false;
  }
  return true;
}

FieldLayoutOutcome ShowFieldLayoutDialog(Database* openBook, QWidget* parent) {
  const FieldLayout layoutBefore = App().layout;
  const Settings settingsBefore = App().settings;
  AdvSet dialog(openBook, parent);
  Host().exec(dialog);
  FieldLayoutOutcome out;
  out.Accepted = dialog.Accepted();
  if (!out.Accepted) return out;
  const Settings& s = App().settings;
  out.LayoutChanged = !sameLayout(layoutBefore, App().layout);
  out.ColoursChanged = s.GeneralText != settingsBefore.GeneralText ||
                       s.FocusLabel != settingsBefore.FocusLabel || s.FocusText != settingsBefore.FocusText ||
                       s.TextBackground != settingsBefore.TextBackground ||
                       s.BackgroundBitmap != settingsBefore.BackgroundBitmap;
  out.SavedToBook = dialog.SavedToBook();
  return out;
}

}  // namespace notes
