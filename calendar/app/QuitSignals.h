#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) into a Qt signal, so
// the calendar runs its normal shut-down instead of dying with its socket and scratch file left
// behind. A signal handler may only write to a pipe; the event loop reads it.

#include <QObject>

class QSocketNotifier;

namespace calendar {

class QuitSignals : public QObject {
  Q_OBJECT
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;
  bool Installed() const { return notifier_ != nullptr; }

 signals:
  void QuitRequested(int signal);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

// Files to remove should the process end without its shut-down (the X connection lost at the end
// of a session makes Qt call exit()). Cleared again by ForgetExitCleanup once shut-down ran.
void RegisterExitCleanup(const QString& socketPath, const QString& scratchPath);
void ForgetExitCleanup();

}  // namespace calendar
