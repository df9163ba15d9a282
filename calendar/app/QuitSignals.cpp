#include "calendar/app/QuitSignals.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace calendar {
namespace {

int g_pipe[2] = {-1, -1};

extern "C" void onQuitSignal(int sig) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

// Plain buffers: read at exit(), when Qt's own statics may be gone.
char g_socketPath[4096];
char g_scratchPath[4096];
bool g_cleanupRegistered = false;

extern "C" void exitCleanup() {
  if (g_socketPath[0]) ::unlink(g_socketPath);
  if (g_scratchPath[0]) ::unlink(g_scratchPath);
}

void copyPath(char (&to)[4096], const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  if (size_t(local.size()) >= sizeof to) {
    to[0] = '\0';
    return;
  }
  std::memcpy(to, local.constData(), size_t(local.size()) + 1);
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) == 1) emit QuitRequested(byte);
  });
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

QuitSignals::~QuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void RegisterExitCleanup(const QString& socketPath, const QString& scratchPath) {
  copyPath(g_socketPath, socketPath);
  copyPath(g_scratchPath, scratchPath);
  if (!g_cleanupRegistered) g_cleanupRegistered = std::atexit(exitCleanup) == 0;
}

void ForgetExitCleanup() {
  g_socketPath[0] = '\0';
  g_scratchPath[0] = '\0';
}

}  // namespace calendar
