#include "notes/sync/ui/AccountDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>
#include <functional>

#include "notes/dialogs/ApplyFont.h"
#include "notes/dialogs/DialogHost.h"
#include "notes/dialogs/MessageBox.h"
#include "notes/dialogs/Progress.h"
#include "notes/shell/Language.h"
#include "notes/store/ErrorText.h"
#include "notes/sync/DavClient.h"
#include "notes/sync/Secrets.h"
#include "notes/sync/ui/OffThread.h"

namespace notes::sync {

bool AcceptCertificate(const QByteArray& fingerprint) {
  SyncError e;
  e.kind = SyncErrorKind::Certificate;
  e.fingerprint = fingerprint;
  return MessageBox(SyncErrorMessage(e) + QStringLiteral("\n\n") + GetText(12777), kYesNo | kIconWarning | 256) ==
         kResultYes;
}

bool AskPassword(const Account& account, QString& password, QWidget* owner) {
  QInputDialog d(owner);
  d.setObjectName(QStringLiteral("frmSyncPassword"));
  d.setWindowTitle(GetText(11761));
  d.setLabelText(GetText(12778, account.user + QLatin1Char('@') + QUrl(account.server).host()));
  d.setTextEchoMode(QLineEdit::Password);
  d.setOkButtonText(GetText(11001));
  d.setCancelButtonText(GetText(11002));
  if (Host().exec(d) != QDialog::Accepted) return false;
  password = d.textValue();
  return true;
}

AccountDialog::AccountDialog(Database& db, QWidget* parent) : QDialog(parent), db_(db) {
  setObjectName(QStringLiteral("frmAccount"));
  setWindowTitle(GetText(11761));
  LoadAccount(db_, account_);
  boundHere_ = BoundHere(account_);

  server_ = new QLineEdit(account_.server, this);
  server_->setObjectName(QStringLiteral("txtServer"));
  server_->setPlaceholderText(QStringLiteral("https://dav.example.org"));
  user_ = new QLineEdit(account_.user, this);
  user_->setObjectName(QStringLiteral("txtUser"));
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("txtPassword"));
  password_->setEchoMode(QLineEdit::Password);
  // The password kept here is shown only for an account set up here for this very book.
  if (boundHere_) {
    QString pw;
    if (FindPassword(account_, pw)) password_->setText(pw);
  }
  find_ = new QPushButton(GetText(11766), this);
  find_->setObjectName(QStringLiteral("cmdFind"));
  books_ = new QComboBox(this);
  books_->setObjectName(QStringLiteral("cboBook"));
  books_->setMinimumContentsLength(24);
  if (account_.isSet()) books_->addItem(account_.bookName.isEmpty() ? account_.book : account_.bookName, account_.book);
  onOpen_ = new QCheckBox(GetText(11767), this);
  onOpen_->setObjectName(QStringLiteral("chkOnOpen"));
  onOpen_->setChecked(account_.syncOnOpen);
  onSave_ = new QCheckBox(GetText(11768), this);
  onSave_->setObjectName(QStringLiteral("chkOnSave"));
  onSave_->setChecked(account_.syncOnSave);

  auto* form = new QFormLayout;
  form->addRow(GetText(11762), server_);
  form->addRow(GetText(11763), user_);
  form->addRow(GetText(11764), password_);
  auto* bookRow = new QHBoxLayout;
  bookRow->addWidget(books_, 1);
  bookRow->addWidget(find_);
  form->addRow(GetText(11765), bookRow);
  form->addRow(QString(), onOpen_);
  form->addRow(QString(), onSave_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(GetText(11001), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("cmdOK"));
  QPushButton* cancel = buttons->addButton(GetText(11002), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  remove_ = buttons->addButton(GetText(11773), QDialogButtonBox::DestructiveRole);
  remove_->setObjectName(QStringLiteral("cmdRemove"));
  remove_->setEnabled(account_.isSet());

  auto* root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addWidget(buttons);

  connect(find_, &QPushButton::clicked, this, &AccountDialog::findBooks);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (store()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(remove_, &QPushButton::clicked, this, [this] {
    removeAccount();
    accept();
  });
  ApplyInterfaceFont(this);
}

namespace {

// Runs work with a client of its own on a worker thread, behind the progress window.
void RunWithClient(const Credentials& cred, int timeoutMs, QWidget* owner, const std::function<void(DavClient&)>& work) {
  std::atomic_bool cancel{false};
  std::atomic_int sent{0};
  ProgressRequest req;
  req.title = GetText(11775);
  req.label = GetText(11776);
  req.owner = owner;
  RunOffThread(
      req, cancel,
      [&] {
        DavClient client(cred);
        client.setTimeout(timeoutMs);
        client.setCancelFlag(&cancel);
        client.setSentCounter(&sent);
        work(client);
      },
      // Discovery has no known length: the bar only shows that requests go out.
      [&](Progress& progress) { return progress.step(sent, 0); });
}

}  // namespace

void AccountDialog::findBooks() {
  Credentials cred{user_->text().trimmed(), password_->text(), TrustedFingerprint(account_)};
  const QString address = server_->text();
  DiscoveryResult d;
  for (;;) {
    RunWithClient(cred, timeoutMs_, this, [&](DavClient& client) { d = client.discover(address); });
    if (d.error.kind == SyncErrorKind::Certificate && !d.error.fingerprint.isEmpty()) {
      if (!AcceptCertificate(d.error.fingerprint)) break;
      cred.trustedFingerprint = d.error.fingerprint;
      account_.fingerprint = d.error.fingerprint;
      Account typed = account_;
      typed.server = server_->text().trimmed();
      typed.user = user_->text().trimmed();
      AcceptHere(typed, typed.fingerprint);
      continue;
    }
    if (d.error.ok() && d.books.empty() && ShowMessage(12780, kYesNo | kIconQuestion) == kResultYes) {
      const QUrl home = d.home;
      RunWithClient(cred, timeoutMs_, this,
                   [&](DavClient& client) { d.error = client.createAddressBook(home, GetText(11774), nullptr); });
      if (d.error.ok()) continue;
    }
    break;
  }
  // Cancel needs no message: the user asked for it.
  if (d.error.kind == SyncErrorKind::Cancelled) return;
  if (!d.error.ok()) {
    if (d.error.kind != SyncErrorKind::Certificate) MessageBox(SyncErrorMessage(d.error), kIconError);
    return;
  }
  books_->clear();
  for (const AddressBookInfo& b : d.books) books_->addItem(b.displayName, b.url.toString());
  const int current = books_->findData(account_.book);
  if (current >= 0) books_->setCurrentIndex(current);
}

bool AccountDialog::store() {
  if (books_->currentIndex() < 0 || books_->currentData().toString().isEmpty()) {
    ShowMessage(12781, kIconInformation);
    return false;
  }
  Account a = account_;
  a.server = server_->text().trimmed();
  a.user = user_->text().trimmed();
  a.book = books_->currentData().toString();
  a.bookName = books_->currentText();
  a.syncOnOpen = onOpen_->isChecked();
  a.syncOnSave = onSave_->isChecked();
  if (EngineError e = SaveAccount(db_, a)) {
    MessageBox(ErrorDetail(e), kIconError);
    return false;
  }
  BindHere(a);
  // The old account's password goes with it, but only for an account this machine set up for
  // this book: what a book from elsewhere names is no reason to touch the passwords kept here.
  if (boundHere_ && account_.secretKey() != a.secretKey()) {
    Secrets().remove(account_.secretKey());
    ForgetForSession(account_.secretKey());
  }
  if (!a.user.isEmpty() && !password_->text().isEmpty() && !KeepPassword(a, password_->text()))
    ShowMessage(12782, kIconInformation);
  account_ = a;
  boundHere_ = true;
  changed_ = true;
  return true;
}

void AccountDialog::removeAccount() {
  if (boundHere_) {
    Secrets().remove(account_.secretKey());
    ForgetForSession(account_.secretKey());
  }
  if (EngineError e = RemoveAccount(db_)) MessageBox(ErrorDetail(e), kIconError);
  changed_ = true;
}

bool EditAccount(Database& db, QWidget* owner) {
  AccountDialog d(db, owner);
  Host().exec(d);
  return d.changed();
}

}  // namespace notes::sync
