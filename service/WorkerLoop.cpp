/*
 * Runs a worker's step on a thread of its own, sleeping on m_wake whenever the step finds nothing
 * to do. Pauses wait on m_endSignal instead, so newly queued work does not shorten them.
 */
#include "WorkerLoop.h"

#include "StopWorker.h"

#include <QThread>

WorkerLoop::WorkerLoop(QString name, std::function<bool()> step) : m_name(std::move(name)), m_step(std::move(step)) {}

WorkerLoop::~WorkerLoop() {
  if (m_thread != nullptr && m_thread->isRunning()) {
    // The flag is set before the wake-up: if run() resets m_wake just afterwards, its test after
    // the step still sees the flag and does not sleep.
    m_endRequested = true;
    m_endSignal.set();
    m_wake.set();
    m_thread->wait();
  }
}

void WorkerLoop::start() {
  if (m_thread != nullptr) {
    return;
  }
  m_thread.reset(QThread::create([this] { run(); }));
  m_thread->setObjectName(m_name);
  m_thread->start();
}

void WorkerLoop::stop(MessagePort* port) {
  if (m_thread == nullptr) {
    m_endRequested = true;
    m_endSignal.set();
    return;
  }
  StopWorker(
      *m_thread, port,
      [this] {
        m_endRequested = true;
        m_endSignal.set();
      },
      &m_wake);
}

bool WorkerLoop::isRunning() const { return m_thread != nullptr && m_thread->isRunning(); }

void WorkerLoop::pause(std::chrono::milliseconds duration) {
  if (duration.count() > 0) {
    (void)m_endSignal.waitFor(duration);
  }
}

void WorkerLoop::run() {
  while (!endRequested()) {
    // Reset before the queue is looked at: anything queued after this point ends the wait.
    m_wake.reset();
    if (!m_step() && !endRequested()) {
      m_wake.wait();
    }
  }
}
