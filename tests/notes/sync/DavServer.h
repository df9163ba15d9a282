#pragma once
// A real CardDAV server for the sync tests: Radicale (with a htpasswd user) or Xandikos (no
// login), started on a free loopback port with a temporary storage folder, stopped (and
// restartable on the same port and storage, to break a sync halfway) by the test.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace notes::test {

enum class ServerKind { Radicale, Xandikos };

class DavServer {
 public:
  explicit DavServer(ServerKind kind);
  ~DavServer();

  // Radicale over HTTPS with a fresh self-signed certificate (before start()); its file is
  // certificatePath().
  bool useTls();
  QString certificatePath() const;
  // Hex SHA-256 of that certificate, as the client reports it.
  QByteArray certificateFingerprint() const;

  // Starts the server (again, on the same port and storage after stop()); false on failure.
  bool start();
  void stop();
  bool running() const;

  ServerKind kind() const { return kind_; }
  bool hasLogin() const { return kind_ == ServerKind::Radicale; }
  QUrl root() const;          // http://127.0.0.1:port/
  QString user() const;       // empty without login
  QString password() const;
  QString log() const;
  // Radicale: the folder that holds the collection at path ("/alice/contacts/"), for putting
  // many cards in place at once while the server is stopped.
  QString folderOf(const QString& collectionPath) const;

 private:
  ServerKind kind_;
  QTemporaryDir dir_;
  int port_ = 0;
  bool tls_ = false;
  std::unique_ptr<QProcess> proc_;
};

}  // namespace notes::test
