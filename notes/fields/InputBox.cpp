#include "notes/fields/InputBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/shell/Language.h"

namespace notes {

InputBox::InputBox(const QString& prompt, const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmKey"));
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::ApplicationModal);
  auto* label = new QLabel(prompt, this);
  label->setObjectName(QStringLiteral("Label1"));
  txtKey_ = new QLineEdit(text, this);
  txtKey_->setObjectName(QStringLiteral("txtKey"));
  txtKey_->setMinimumWidth(240);
  auto* ok = new QPushButton(GetText(11001), this);
  ok->setObjectName(QStringLiteral("Command1"));
  auto* cancel = new QPushButton(GetText(11002), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  auto* help = new QPushButton(GetText(11003), this);
  help->setObjectName(QStringLiteral("Command3"));
  help->setVisible(false);  // no help page belongs to a free question
  ok->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(txtKey_);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] {
    accepted_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ApplyInterfaceFont(this);
  setFixedSize(sizeHint());
  txtKey_->selectAll();
  txtKey_->setFocus();
}

QString InputBox::text() const { return txtKey_->text(); }

std::optional<QString> AskText(const QString& prompt, const QString& caption, const QString& text,
                               QWidget* parent) {
  InputBox box(prompt, caption, text, parent);
  Host().exec(box);
  if (!box.Accepted()) return std::nullopt;
  return box.text();
}

}  // namespace notes
