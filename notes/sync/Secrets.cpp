#include "notes/sync/Secrets.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace notes::sync {
namespace {

const QString kService = QStringLiteral("Orvik Notes CardDAV");

// Runs one keychain job to its end (the jobs are asynchronous), with a time limit so a store
// that never answers cannot hang the program.
bool RunJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);  // never into a plain settings file
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  return job.error() == QKeychain::NoError;
}

class DesktopStore final : public SecretStore {
 public:
  bool read(const QString& key, QString& password) override {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!RunJob(job)) return false;
    password = job.textData();
    return true;
  }
  bool write(const QString& key, const QString& password) override {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(password);
    return RunJob(job);
  }
  void remove(const QString& key) override {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    RunJob(job);
  }
};

DesktopStore& Desktop() {
  static DesktopStore s;
  return s;
}
SecretStore* g_store = nullptr;

QMutex g_sessionLock;
QHash<QString, QString>& Session() {
  static QHash<QString, QString> s;
  return s;
}

}  // namespace

SecretStore& Secrets() { return g_store ? *g_store : Desktop(); }

SecretStore* SetSecrets(SecretStore* store) {
  SecretStore* old = g_store;
  g_store = store;
  return old;
}

void RememberForSession(const QString& key, const QString& password) {
  QMutexLocker l(&g_sessionLock);
  Session().insert(key, password);
}

bool SessionPassword(const QString& key, QString& password) {
  QMutexLocker l(&g_sessionLock);
  auto it = Session().constFind(key);
  if (it == Session().constEnd()) return false;
  password = *it;
  return true;
}

void ForgetForSession(const QString& key) {
  QMutexLocker l(&g_sessionLock);
  Session().remove(key);
}

}  // namespace notes::sync

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include "notes/shell/Settings.h"
#include "notes/sync/state/SyncState.h"

namespace notes::sync {

namespace {

QString& certificatesFile() {
  static QString path;
  return path;
}

const QString kCertificates = QStringLiteral("Certificates");
const QString kBooks = QStringLiteral("Books");

QString& boundBooksFile() {
  static QString path;
  return path;
}

QString hashHex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// One line per book (by a hash of its id), holding a hash of the account it was accepted with:
// another account in the same book, or the same account in another book, is not accepted.
QString bookKey(const Account& account) { return hashHex(QStringLiteral("book\n") + account.bookId); }
QString bindingValue(const Account& account) {
  return hashHex(account.bookId + u'\n' + account.secretKey() + u'\n' + account.book);
}

// The account as a key no line of the file can break: a hash of user@server.
QString certificateKey(const Account& account) { return hashHex(account.secretKey()); }

}  // namespace

void SetAcceptedCertificatesFile(const QString& path) { certificatesFile() = path; }

QString AcceptedCertificatesFile() {
  if (!certificatesFile().isEmpty()) return certificatesFile();
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("orvik-notes/carddav-certificates.ini"));
}

void AcceptHere(const Account& account, const QByteArray& fingerprint) {
  WriteIniKey(kCertificates, certificateKey(account), QString::fromLatin1(fingerprint.toLower()), AcceptedCertificatesFile());
}

QByteArray TrustedFingerprint(const Account& account) {
  if (account.fingerprint.isEmpty()) return {};
  const QString here = ReadIniKey(kCertificates, certificateKey(account), {}, AcceptedCertificatesFile());
  return !here.isEmpty() && here.toLatin1() == account.fingerprint.toLower() ? account.fingerprint.toLower() : QByteArray();
}

void SetBoundBooksFile(const QString& path) { boundBooksFile() = path; }

QString BoundBooksFile() {
  if (!boundBooksFile().isEmpty()) return boundBooksFile();
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("orvik-notes/carddav-books.ini"));
}

void BindHere(const Account& account) {
  if (account.bookId.isEmpty()) return;
  WriteIniKey(kBooks, bookKey(account), bindingValue(account), BoundBooksFile());
}

bool BoundHere(const Account& account) {
  if (account.bookId.isEmpty() || !account.isSet()) return false;
  return ReadIniKey(kBooks, bookKey(account), {}, BoundBooksFile()) == bindingValue(account);
}

bool FindPassword(const Account& account, QString& password) {
  const QString key = account.secretKey();
  if (SessionPassword(key, password)) return true;
  if (!Secrets().read(key, password)) return false;
  RememberForSession(key, password);
  return true;
}

bool KeepPassword(const Account& account, const QString& password) {
  const QString key = account.secretKey();
  RememberForSession(key, password);
  return Secrets().write(key, password);
}

}  // namespace notes::sync
