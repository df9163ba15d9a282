#pragma once
// The two password dialogs: frmKey asks for the password of a protected book, ChKey asks for a
// new password twice. Both are shown through the dialog host, so a scripted host can fill their
// boxes and press their buttons. The password stays in memory: it is never logged, written or
// put into a message.

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace notes {

// Enter password. Controls: Label1 (11081), txtKey (masked), Command1 OK (11001, enabled only
// while txtKey is not empty), Command2 Cancel (11002), Command3 Help (11003, page "Key.htm").
class FrmKey final : public QDialog {
  Q_OBJECT
 public:
  explicit FrmKey(QWidget* parent = nullptr);
  bool Accepted() const { return accepted_; }
  QString password() const;
  void reject() override;  // Cancel, Escape and the close button: empties txtKey

 private:
  bool accepted_ = false;
  QLineEdit* txtKey_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Change password. Controls: Lab1 (11050), Passwd1, lab2 (11051), Passwd2, cmdOK (11001),
// cmdCancel (11002). OK with two different entries (letter case counts) shows message 12023,
// empties both boxes and stays open.
class ChKey final : public QDialog {
  Q_OBJECT
 public:
  explicit ChKey(QWidget* parent = nullptr);
  bool Accepted() const { return accepted_; }
  QString password() const;  // the text of Passwd1
  void reject() override;

 private:
  void confirm();
  bool accepted_ = false;
  QLineEdit* passwd1_ = nullptr;
  QLineEdit* passwd2_ = nullptr;
};

// Shows frmKey; the typed password, or nothing when the user cancelled.
std::optional<QString> AskPassword();
// Shows ChKey; the new password (empty: remove the password), or nothing when cancelled.
std::optional<QString> AskNewPassword();

}  // namespace notes
