#include "notes/dialogs/PasswordDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogButton.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/Help.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/shell/Language.h"

namespace notes {
namespace {

QLineEdit* passwordBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  box->setEchoMode(QLineEdit::Password);
  // Shown as "*", whatever the style's own mask character is.
  box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  return box;
}

void fixDialog(QDialog* d) {
  d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  d->setWindowModality(Qt::ApplicationModal);
  ApplyInterfaceFont(d);
  d->setFixedSize(d->sizeHint());
}

}  // namespace

FrmKey::FrmKey(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKey"));
  setWindowTitle(GetText(11082));
  auto* prompt = new QLabel(GetText(11081), this);
  prompt->setObjectName(QStringLiteral("Label1"));
  txtKey_ = passwordBox(this, "txtKey");
  ok_ = DialogButton(this, "Command1", 11001);
  auto* cancel = DialogButton(this, "Command2", 11002);
  auto* help = DialogButton(this, "Command3", 11003);
  ok_->setDefault(true);
  ok_->setEnabled(false);
  txtKey_->setMinimumWidth(240);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(txtKey_);
  layout->addLayout(buttons);

  // An empty password can never be submitted.
  connect(txtKey_, &QLineEdit::textChanged, this,
          [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (txtKey_->text().isEmpty()) return;
    accepted_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &FrmKey::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("Key.htm")); });
  fixDialog(this);
  txtKey_->setFocus();
}

QString FrmKey::password() const { return txtKey_->text(); }

void FrmKey::reject() {
  txtKey_->clear();
  accepted_ = false;
  QDialog::reject();
}

ChKey::ChKey(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ChKey"));
  setWindowTitle(GetText(11049));
  auto* lab1 = new QLabel(GetText(11050), this);
  lab1->setObjectName(QStringLiteral("Lab1"));
  auto* lab2 = new QLabel(GetText(11051), this);
  lab2->setObjectName(QStringLiteral("lab2"));
  passwd1_ = passwordBox(this, "Passwd1");
  passwd2_ = passwordBox(this, "Passwd2");
  passwd1_->setMinimumWidth(200);
  auto* ok = DialogButton(this, "cmdOK", 11001);
  auto* cancel = DialogButton(this, "cmdCancel", 11002);
  ok->setDefault(true);

  auto* grid = new QGridLayout;
  grid->addWidget(lab1, 0, 0);
  grid->addWidget(passwd1_, 0, 1);
  grid->addWidget(lab2, 1, 0);
  grid->addWidget(passwd2_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &ChKey::confirm);
  connect(cancel, &QPushButton::clicked, this, &ChKey::reject);
  fixDialog(this);
  passwd1_->setFocus();
}

QString ChKey::password() const { return passwd1_->text(); }

void ChKey::confirm() {
  if (passwd1_->text() == passwd2_->text()) {
    accepted_ = true;
    accept();
    return;
  }
  ShowMessage(12023, kIconError);
  passwd1_->clear();
  passwd2_->clear();
  passwd1_->setFocus();
}

void ChKey::reject() {
  accepted_ = false;
  QDialog::reject();
}

std::optional<QString> AskPassword() {
  FrmKey dialog(QApplication::activeWindow());
  if (Host().exec(dialog) != QDialog::Accepted || !dialog.Accepted()) return std::nullopt;
  return dialog.password();
}

std::optional<QString> AskNewPassword() {
  ChKey dialog(QApplication::activeWindow());
  if (Host().exec(dialog) != QDialog::Accepted || !dialog.Accepted()) return std::nullopt;
  return dialog.password();
}

}  // namespace notes
