#pragma once
// One calendar per user: the first start listens on a user-private local socket; a later start
// hands it the command text "FORM_SHOW" and ends. A socket left behind by a killed instance
// refuses connections, so a new start removes it and takes the name over.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace calendar {

// "orvik-calendar-<uid>" in the user's runtime folder ($XDG_RUNTIME_DIR; the bare name, which
// lands in the temporary folder, only where there is none); the environment variable ORVIK_CALENDAR_SERVER replaces it (tests run
// their own instances beside a real one).
QString DefaultServerName();

// The only command the running instance accepts; the text must match exactly.
constexpr const char* kShowCommand = "FORM_SHOW";

enum class SendResult { NoServer, Accepted, Refused, NoAnswer };
// Sends one command line and waits (up to timeoutMs) for the answer. Blocks: used only by a
// starting instance before it has an event loop of its own.
SendResult SendCommand(const QString& serverName, const QString& command, int timeoutMs = 1000);

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(QString serverName, QObject* parent = nullptr);
  ~InstanceServer() override;

  // Removes a stale socket of that name and listens, readable and writable by this user only.
  bool Listen();
  void Close();
  QString ServerName() const { return name_; }
  QString FullServerName() const { return server_.fullServerName(); }

 signals:
  void ShowRequested();
  void CommandReceived(const QString& command, bool accepted);

 private:
  void onNewConnection();

  QString name_;
  QLocalServer server_;
};

// Holds the start-up check and the listen together, so two starts at the same moment cannot
// both become the first. The lock file lives in the temporary folder and is taken over when the
// process that held it is gone.
class StartupLock {
 public:
  explicit StartupLock(const QString& serverName);
  ~StartupLock();
  StartupLock(const StartupLock&) = delete;
  StartupLock& operator=(const StartupLock&) = delete;
  void Release();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace calendar
