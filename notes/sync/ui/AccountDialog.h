#pragma once
// frmAccount: the book's server account. The user types the server's address, the user name
// and the password, presses Find and picks an address book from what the server offers (or
// makes one); the choice is kept in the book, the password in the desktop's secret store.

#include <QDialog>

#include "notes/sync/state/SyncState.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace notes {
class Database;
}

namespace notes::sync {

class AccountDialog : public QDialog {
  Q_OBJECT
 public:
  AccountDialog(Database& db, QWidget* parent = nullptr);

  // Finds the address books at what was typed (asking about an untrusted certificate), off the
  // window's thread with progress and Cancel.
  void findBooks();
  // How long the server may stay silent during discovery before it is given up on.
  void setTimeout(int ms) { timeoutMs_ = ms; }
  // Stores the account and the password; false (and a message) when not complete.
  bool store();
  void removeAccount();

  bool changed() const { return changed_; }

 private:
  Database& db_;
  Account account_;
  bool boundHere_ = false;  // account_ was set up or accepted on this machine for this book
  QLineEdit* server_;
  QLineEdit* user_;
  QLineEdit* password_;
  QComboBox* books_;
  QCheckBox* onOpen_;
  QCheckBox* onSave_;
  QPushButton* find_;
  QPushButton* remove_;
  bool changed_ = false;
  int timeoutMs_ = 30000;
};

// Shows the dialog through the dialog host; true when the account changed.
bool EditAccount(Database& db, QWidget* owner);

// Asks for the password of account for this session (dialog frmSyncPassword). False: cancelled.
bool AskPassword(const Account& account, QString& password, QWidget* owner);

// Asks whether to accept a certificate the system does not trust (messages 12766 and 12777).
bool AcceptCertificate(const QByteArray& fingerprint);

}  // namespace notes::sync
