#include "notes/shell/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>

namespace notes {
namespace {

int g_pipe[2] = {-1, -1};

// Async-signal-safe: one byte into the pipe, read by the event loop.
void onSignal(int) {
  const int saved = errno;
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
  errno = saved;
}

void setHandlers(void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

void OnTerminationSignals(QObject* context, std::function<void()> handler) {
  static QPointer<QSocketNotifier> notifier;
  static std::function<void()> current;
  current = std::move(handler);
  if (!current) {
    // Back to the default: the signals end the program at once again.
    setHandlers(SIG_DFL);
    delete notifier.data();
    return;
  }
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
  if (!notifier) {
    notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier.data(), &QSocketNotifier::activated, context, [] {
      char buf[16];
      while (::read(g_pipe[0], buf, sizeof buf) > 0) {
      }
      if (current) current();
    });
    // The context going away must not leave the signals caught with nobody to hear them.
    QObject::connect(context, &QObject::destroyed, [] { setHandlers(SIG_DFL); });
  }
  setHandlers(onSignal);
}

}  // namespace notes
