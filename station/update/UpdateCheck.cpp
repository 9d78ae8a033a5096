/*
 * Holds the one worker thread of an update check. A set m_thread means a check is on, and
 * updateRunning in the shared shell state follows it; onFinished() and stop() both clear the pair.
 */
#include "update/UpdateCheck.h"

#include "MessagePort.h"
#include "StopWorker.h"
#include "shell/ShellState.h"

UpdateCheck::UpdateCheck(ShellState& state, MessagePort* port, std::function<TUpdateThread::Options()> options,
                         QObject* parent)
    : QObject(parent), m_state(state), m_port(port), m_options(std::move(options)) {}

UpdateCheck::~UpdateCheck() {
  stop();
}

bool UpdateCheck::start(int softVersion) {
  if (m_thread) {
    return false;
  }
  m_state.updateRunning = true;
  m_thread = std::make_unique<TUpdateThread>(m_port, softVersion, m_options());
  connect(m_thread.get(), &QThread::finished, this, &UpdateCheck::onFinished, Qt::QueuedConnection);
  m_thread->start();
  return true;
}

void UpdateCheck::onFinished() {
  // A finished signal queued before stop() can still arrive after a new start(); isFinished()
  // keeps it from ending the newer check.
  if (m_thread && m_thread->isFinished()) {
    m_thread.reset();
    m_state.updateRunning = false;
  }
}

void UpdateCheck::stop() {
  if (!m_thread) {
    return;
  }
  TUpdateThread* thread = m_thread.get();
  // The port stays open: later checks of this window use it; the window closes it at its end.
  StopWorker(*thread, nullptr, [thread] { thread->requestStop(); }, nullptr);
  m_thread.reset();
  m_state.updateRunning = false;
}
