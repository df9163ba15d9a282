#include "notes/dialogs/Options.h"

#include "notes/dialogs/BirthdayOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/BirthdayOptions.h"
#include "notes/dialogs/CommDlg.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/AppState.h"
#include "notes/shell/Association.h"
#include "notes/shell/FindSettings.h"
#include "notes/shell/InterfaceFont.h"
#include "notes/shell/Language.h"
#include "notes/shell/Settings.h"

namespace notes {
namespace {

constexpr int kMaxLanguageFiles = 16;
constexpr int kFontDialogFlags = 74753;  // screen fonts only, as the old dialog was asked for

// A Western or unknown set stands for Latin here: a face holding Latin keeps it.
QFontDatabase::WritingSystem scriptOf(int charset) {
  const QFontDatabase::WritingSystem ws = WritingSystemForCharset(charset);
  return ws == QFontDatabase::Any ? QFontDatabase::Latin : ws;
}

QLabel* label(QWidget* parent, const char* name, int textId) {
  auto* l = new QLabel(GetText(textId), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

}  // namespace

std::vector<LanguageEntry> LanguageEntries(const QString& folder) {
  std::vector<LanguageEntry> entries{{BuiltinText(10000), QString()}};
  if (folder.isEmpty()) return entries;
  QDir dir(folder);
  // Names compare without regard to case, as on the file system the language files came from,
  // and by name, so that which sixteen are offered does not depend on the disk.
  const QStringList names =
      dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (qsizetype i = 0; i < names.size() && i < kMaxLanguageFiles; ++i) {
    const QString language =
        ReadIniKey(QStringLiteral("System"), QStringLiteral("Language"), QString(), dir.filePath(names[i]));
    if (!language.isEmpty()) entries.push_back({names[i] + u' ' + language, names[i]});
  }
  return entries;
}

int CharsetForFace(const QString& face, int current) {
  const QList<QFontDatabase::WritingSystem> held = QFontDatabase::writingSystems(face);
  if (held.contains(scriptOf(current))) return current;
  for (int cjk : {LocaleCharset(), 134, 136, 128, 129})
    if (cjk != 0 && held.contains(scriptOf(cjk))) return cjk;
  return 0;
}

FOption::FOption(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fOption"));
  setWindowTitle(GetText(11080));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::ApplicationModal);
  const Settings& s = App().settings;

  auto* frame = new QGroupBox(GetText(11074), this);
  frame->setObjectName(QStringLiteral("frm"));

  languages_ = new QComboBox(frame);
  languages_->setObjectName(QStringLiteral("Co0"));
  for (const LanguageEntry& e : LanguageEntries(App().ProgramFolder)) {
    languages_->addItem(e.text, e.fileName);
    if (!e.fileName.isEmpty() && e.fileName.compare(s.LanguageFile, Qt::CaseInsensitive) == 0)
      languages_->setCurrentIndex(languages_->count() - 1);
  }

  defaultFile_ = new QLineEdit(s.DefaultOpenFile, frame);
  defaultFile_->setObjectName(QStringLiteral("Text1"));
  auto* browseButton = DialogButton(frame, "Command1", QStringLiteral("..."));

  photo_ = new QComboBox(frame);
  photo_->setObjectName(QStringLiteral("Co1"));
  for (int id : {11103, 11104, 11105}) photo_->addItem(GetText(id));
  photo_->setCurrentIndex(s.PhotoQuality >= 0 && s.PhotoQuality <= 2 ? s.PhotoQuality : 0);

  fontName_ = new QLineEdit(InterfaceFont().family(), frame);
  fontName_->setObjectName(QStringLiteral("Text2"));
  charset_ = InterfaceCharSet();
  auto* fontButton = DialogButton(frame, "Command3", QStringLiteral("..."));

  associate_ = new QCheckBox(GetText(11079), frame);
  associate_->setObjectName(QStringLiteral("Ck"));
  associate_->setChecked(s.DefaultAssociate != 0);

  auto* advanced = DialogButton(frame, "Command2", GetText(11008));

  auto* grid = new QGridLayout(frame);
  grid->addWidget(label(frame, "l0", 11075), 0, 0);
  grid->addWidget(languages_, 0, 1, 1, 2);
  grid->addWidget(label(frame, "l1", 11076), 1, 0);
  grid->addWidget(defaultFile_, 1, 1);
  grid->addWidget(browseButton, 1, 2);
  grid->addWidget(label(frame, "l2", 11078), 2, 0);
  grid->addWidget(photo_, 2, 1, 1, 2);
  grid->addWidget(label(frame, "l3", 11117), 3, 0);
  grid->addWidget(fontName_, 3, 1);
  grid->addWidget(fontButton, 3, 2);
  grid->addWidget(associate_, 4, 0, 1, 2);
  grid->addWidget(advanced, 4, 2, Qt::AlignRight);
  grid->setColumnMinimumWidth(1, 260);
  for (QPushButton* b : {browseButton, fontButton}) b->setMaximumWidth(40);

  // Finding and the list's order.
  const FindSettings find = ReadFindSettings(SettingsPath());
  auto* findFrame = new QGroupBox(GetText(11640), this);
  findFrame->setObjectName(QStringLiteral("frmFind"));
  asYouType_ = new QCheckBox(GetText(11641), findFrame);
  asYouType_->setObjectName(QStringLiteral("CkAsYouType"));
  asYouType_->setChecked(find.AsYouType);
  listOrder_ = new QComboBox(findFrame);
  listOrder_->setObjectName(QStringLiteral("CoListOrder"));
  for (int id : {11643, 11644, 11645}) listOrder_->addItem(GetText(id));
  listOrder_->setCurrentIndex(find.ListOrder);
  auto* findGrid = new QGridLayout(findFrame);
  findGrid->addWidget(asYouType_, 0, 0, 1, 2);
  findGrid->addWidget(label(findFrame, "lListOrder", 11642), 1, 0);
  findGrid->addWidget(listOrder_, 1, 1);
  findGrid->setColumnStretch(1, 1);

  // Made in the order they are seen, which is the order Tab visits them.
  birthdays_ = new BirthdayOptionsBox(LoadBirthdaySettings(SettingsPath()), this);
  auto* ok = DialogButton(this, "c1", GetText(11001));
  auto* cancel = DialogButton(this, "c2", GetText(11002));
  auto* help = DialogButton(this, "c0", GetText(11003));
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(findFrame);
  layout->addWidget(birthdays_);
  layout->addLayout(buttons);

  connect(browseButton, &QPushButton::clicked, this, &FOption::browse);
  connect(fontButton, &QPushButton::clicked, this, &FOption::chooseFont);
  connect(advanced, &QPushButton::clicked, this, [this] {
    if (openAdvanced) openAdvanced();
  });
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("Option.htm")); });
  connect(ok, &QPushButton::clicked, this, &FOption::SaveOption);
  connect(cancel, &QPushButton::clicked, this, &FOption::reject);

  ApplyInterfaceFont(this);
  setFixedSize(sizeHint());
}

void FOption::browse() {
  CommDlg d;
  d.InitDir = QDir::currentPath();
  d.Filter = GetText(13001);
  d.DefaultExt = QStringLiteral("kp3");
  d.flags = kOfnFileMustExist | kOfnHideReadOnly;
  d.Owner = this;
  if (d.Action(CommDlg::kOpen) == DialogOutcome::Done) defaultFile_->setText(d.FileName);
}

void FOption::chooseFont() {
  CommDlg d;
  d.FontName = InterfaceFont().family();
  d.FontCharSet = InterfaceCharSet();
  d.flags = kFontDialogFlags;
  d.Owner = this;
  if (d.Action(CommDlg::kFont) != DialogOutcome::Done) return;
  fontName_->setText(d.FontName);
  charset_ = CharsetForFace(d.FontName, charset_);
}

bool FOption::SaveOption() {
  Settings& s = App().settings;
  s.LanguageFile = languages_->currentData().toString();

  QString file = defaultFile_->text();
  if (!file.isEmpty() && !QFileInfo(file).isFile()) {
    ShowMessage(12001, kIconInformation, file);
    file.clear();
    defaultFile_->clear();
  }

  // A face that is not installed gives way to the locale's default for this run; the typed
  // name is still what the file keeps, with the character set that was actually applied.
  const QFont before = InterfaceFont();
  const int charsetBefore = InterfaceCharSet();
  QString face = fontName_->text();
  SetInterfaceFont(face, charset_);
  fontChanged_ = InterfaceFont() != before || InterfaceCharSet() != charsetBefore;

  s.DefaultAssociate = associate_->isChecked() ? 1 : 0;
  s.PhotoQuality = photo_->currentIndex();
  s.DefaultOpenFile = file;
  s.Font = fontName_->text();
  s.FontCharSet = charset_;
  bool written = WriteOptionSettings(s, SettingsPath());
  written &= WriteFindSettings({asYouType_->isChecked(), listOrder_->currentIndex()}, SettingsPath());
  if (birthdays_->Changed()) written &= SaveBirthdaySettings(birthdays_->Settings(), SettingsPath());

  // Written or removed on every confirmation, whatever was there before.
  if (setAssociation)
    setAssociation(s.DefaultAssociate);
  else
    SetAssociation(s.DefaultAssociate);

  accepted_ = true;
  accept();
  return written;
}

OptionResult ShowOptions(const std::function<void()>& openAdvanced, QWidget* parent) {
  FOption dialog(parent);
  dialog.openAdvanced = openAdvanced;
  Host().exec(dialog);
  OptionResult r;
  r.accepted = dialog.Accepted();
  r.language = r.accepted;
  r.font = r.accepted && dialog.FontChanged();
  r.colours = r.accepted;
  r.find = r.accepted;
  return r;
}

}  // namespace notes
