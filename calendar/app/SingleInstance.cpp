#include "calendar/app/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace calendar {

QString DefaultServerName() {
  const QString overridden = qEnvironmentVariable("ORVIK_CALENDAR_SERVER");
  if (!overridden.isEmpty()) return overridden;
  const QString name = QStringLiteral("orvik-calendar-%1").arg(::getuid());
  // In the shared temporary folder another account could take the name (or its lock file)
  // first and so keep the calendar from starting; the runtime folder belongs to this user alone.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
  return name;
}

namespace {

// True when the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr fd) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

SendResult SendCommand(const QString& serverName, const QString& command, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(timeoutMs)) return SendResult::NoServer;
  // Only a calendar of this user's counts. Where the name lies in a folder others may write (the
  // temporary folder, when there is no runtime folder), another account could listen at it first
  // and, answering every start, keep the calendar from ever showing.
  if (!PeerIsThisUser(socket.socketDescriptor())) return SendResult::NoServer;
  socket.write(command.toUtf8() + '\n');
  socket.flush();
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  socket.disconnectFromServer();
  answer = answer.trimmed();
  if (answer == "OK") return SendResult::Accepted;
  if (answer == "REFUSED") return SendResult::Refused;
  return SendResult::NoAnswer;
}

InstanceServer::InstanceServer(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
}

InstanceServer::~InstanceServer() { Close(); }

bool InstanceServer::Listen() {
  if (server_.isListening()) return true;
  if (server_.listen(name_)) return true;
  // A killed instance leaves its socket file; nobody answers on it any more.
  QLocalServer::removeServer(name_);
  return server_.listen(name_);
}

void InstanceServer::Close() { server_.close(); }

void InstanceServer::onNewConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QString command = QString::fromUtf8(socket->readLine()).remove(QLatin1Char('\n'));
        const bool accepted = command == QLatin1String(kShowCommand);
        socket->write(accepted ? "OK\n" : "REFUSED\n");
        socket->flush();
        emit CommandReceived(command, accepted);
        if (accepted) emit ShowRequested();
      }
      // A client that sends no line break gets nothing; its socket goes with the disconnect.
      if (socket->bytesAvailable() > 4096) socket->abort();
    });
  }
}

struct StartupLock::Impl {
  QLockFile file;
  explicit Impl(const QString& path) : file(path) {}
};

StartupLock::StartupLock(const QString& serverName)
    : impl_(new Impl(QDir::isAbsolutePath(serverName)
                         ? serverName + QStringLiteral(".lock")
                         : QDir::temp().filePath(serverName + QStringLiteral(".lock")))) {
  impl_->file.setStaleLockTime(10000);
  // Without the lock the start goes on: a second window is better than none.
  impl_->file.tryLock(5000);
}

StartupLock::~StartupLock() {
  Release();
  delete impl_;
}

void StartupLock::Release() {
  if (impl_->file.isLocked()) impl_->file.unlock();
}

}  // namespace calendar
