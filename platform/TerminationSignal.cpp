/*
 * The signal handler writes to one end of a socket pair, and a notifier on the other end wakes the
 * event loop, which drains the socket and emits requested(). The descriptors are file-wide because
 * a signal handler gets no object pointer.
 */
#include "TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};

void onSigterm(int) {
  const char byte = 1;
  // Async-signal-safe; a full socket already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(s_pipe[0], &byte, 1);
}

} // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
    qWarning("cannot watch for SIGTERM: no socket pair");
    return;
  }
  // The handler is installed last, so it cannot run before the sockets exist.
  m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::onReadable);
  struct sigaction action {};
  action.sa_handler = &onSigterm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

// The default action returns before the sockets close, so the handler cannot write to a closed
// descriptor.
TerminationSignal::~TerminationSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  for (int& fd : s_pipe) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

void TerminationSignal::onReadable() {
  char buffer[16];
  // Emptying the socket merges several pending signals into one requested().
  while (::read(s_pipe[1], buffer, sizeof buffer) > 0) {
  }
  Q_EMIT requested();
}
