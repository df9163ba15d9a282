#pragma once
// Account passwords in the desktop's secret store (Secret Service, KWallet) through QtKeychain.
// Where none runs, a password lives for this session only, in memory: it is never written to a
// settings file, a log or any other plain file.

#include <QString>

namespace notes::sync {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The stored password, or nothing (none stored, or no store running).
  virtual bool read(const QString& key, QString& password) = 0;
  // False when no store took it (the caller keeps it for the session).
  virtual bool write(const QString& key, const QString& password) = 0;
  virtual void remove(const QString& key) = 0;
};

// The one in use: the desktop's through QtKeychain, with the session's memory in front of it.
SecretStore& Secrets();
// Installs another store (tests); nullptr restores the desktop's. Returns the previous one.
SecretStore* SetSecrets(SecretStore* store);

// Passwords of this session (also those the desktop's store refused).
void RememberForSession(const QString& key, const QString& password);
bool SessionPassword(const QString& key, QString& password);
void ForgetForSession(const QString& key);

}  // namespace notes::sync

namespace notes::sync {
struct Account;
// The account's password: this session's, else the desktop store's. False when neither has one.
bool FindPassword(const Account& account, QString& password);
// Keeps a password that worked: for the session, and in the desktop's store. False when the
// desktop's store did not take it (it then lasts for this session only).
bool KeepPassword(const Account& account, const QString& password);

// Certificates the user of this machine accepted. A fingerprint a book holds (the book may come
// from someone else) is trusted only once it was accepted here too, for the same user and
// server: else a book could vouch for any certificate and have the password sent to it. They are
// kept in a file of the user's own configuration folder (a fingerprint is no secret).
void AcceptHere(const Account& account, const QByteArray& fingerprint);
// The account's fingerprint when it was accepted here, else none.
QByteArray TrustedFingerprint(const Account& account);
// Where they are kept; an empty path restores the default (tests).
void SetAcceptedCertificatesFile(const QString& path);
QString AcceptedCertificatesFile();

// Books whose account the user of this machine set up or accepted here. A book from elsewhere
// may name this user's own account (server, user name, address book), and the password for it
// is in this machine's store: it is synced with it only once accepted here, for that book id
// and that very account. Kept beside the accepted certificates.
void BindHere(const Account& account);
bool BoundHere(const Account& account);
// Where they are kept; an empty path restores the default (tests).
void SetBoundBooksFile(const QString& path);
QString BoundBooksFile();
}  // namespace notes::sync
