#include "tests/notes/sync/DavServer.h"

#include <QCryptographicHash>
#include <QSslCertificate>

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace notes::test {
namespace {

int FreePort() {
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
  return s.serverPort();
}

bool Accepts(int port) {
  QTcpSocket sock;
  sock.connectToHost(QHostAddress::LocalHost, quint16(port));
  return sock.waitForConnected(200);
}

}  // namespace

DavServer::DavServer(ServerKind kind) : kind_(kind) {}

DavServer::~DavServer() { stop(); }

QUrl DavServer::root() const {
  return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port_));
}

QString DavServer::certificatePath() const { return dir_.filePath(QStringLiteral("cert.pem")); }

QByteArray DavServer::certificateFingerprint() const {
  const QList<QSslCertificate> certs = QSslCertificate::fromPath(certificatePath());
  return certs.size() == 1 ? certs.front().digest(QCryptographicHash::Sha256).toHex() : QByteArray();
}

bool DavServer::useTls() {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), dir_.filePath(QStringLiteral("key.pem")),
                 QStringLiteral("-out"), certificatePath()});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return false;
  tls_ = true;
  return true;
}
QString DavServer::user() const { return hasLogin() ? QStringLiteral("alice") : QString(); }
QString DavServer::password() const { return hasLogin() ? QStringLiteral("s3cret-pw") : QString(); }
bool DavServer::running() const { return proc_ && proc_->state() == QProcess::Running; }

QString DavServer::log() const {
  QFile f(dir_.filePath(QStringLiteral("server.log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString DavServer::folderOf(const QString& collectionPath) const {
  return dir_.filePath(QStringLiteral("collections/collection-root")) + collectionPath;
}

bool DavServer::start() {
  if (!dir_.isValid()) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (port_ == 0 || attempt > 0) port_ = FreePort();
    if (port_ == 0) return false;
    proc_ = std::make_unique<QProcess>();
    proc_->setProcessChannelMode(QProcess::MergedChannels);
    proc_->setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")), QIODevice::Append);
    if (kind_ == ServerKind::Radicale) {
      QFile users(dir_.filePath(QStringLiteral("users")));
      users.open(QIODevice::WriteOnly);
      users.write((user() + QLatin1Char(':') + password() + QLatin1Char('\n')).toUtf8());
      users.close();
      QFile conf(dir_.filePath(QStringLiteral("radicale.conf")));
      conf.open(QIODevice::WriteOnly);
      conf.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n%4"
                                "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\nhtpasswd_encryption = plain\n"
                                "delay = 0\n"
                                "[storage]\nfilesystem_folder = %3\n"
                                "[rights]\ntype = owner_only\n"
                                "[logging]\nlevel = warning\n")
                     .arg(port_)
                     .arg(users.fileName(), dir_.filePath(QStringLiteral("collections")),
                          tls_ ? QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n")
                                     .arg(certificatePath(), dir_.filePath(QStringLiteral("key.pem")))
                               : QString())
                     .toUtf8());
      conf.close();
      proc_->start(QStringLiteral("radicale"), {QStringLiteral("--config"), conf.fileName()});
    } else {
      proc_->start(QStringLiteral("xandikos"),
                   {QStringLiteral("-d"), dir_.filePath(QStringLiteral("xandikos")), QStringLiteral("--defaults"),
                    QStringLiteral("-l"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_)});
    }
    if (!proc_->waitForStarted(5000)) return false;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && proc_->state() == QProcess::Running) {
      if (Accepts(port_)) return true;
      QThread::msleep(50);
    }
    stop();  // the port was taken meanwhile, or the server did not come up: try another
  }
  return false;
}

void DavServer::stop() {
  if (!proc_) return;
  if (proc_->state() != QProcess::NotRunning) {
    proc_->terminate();
    if (!proc_->waitForFinished(5000)) {
      proc_->kill();
      proc_->waitForFinished(2000);
    }
  }
  proc_.reset();
}

}  // namespace notes::test
