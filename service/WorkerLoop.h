#pragma once

#include "WakeSignal.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class MessagePort;
class QThread;

// The thread of a long-lived queue worker: runs the worker's step until the step reports the
// queue empty, then sleeps on the wake signal until something is queued or the end is asked
// for. Pauses inside a step end early when the end is asked for. The owner of the worker owns
// the loop; start() and stop() belong to the UI thread.
class WorkerLoop final {
public:
  // step: one unit of work; false when there was nothing to do (the loop then sleeps).
  WorkerLoop(QString name, std::function<bool()> step);
  // Ends the thread when stop() was not called, without serving its messages.
  ~WorkerLoop();
  WorkerLoop(const WorkerLoop&) = delete;
  WorkerLoop& operator=(const WorkerLoop&) = delete;

  void start();
  // Closes the port (when given), asks the thread to end, wakes it and waits while the calls
  // it queued for the UI thread keep being served.
  void stop(MessagePort* port = nullptr);
  [[nodiscard]] bool isRunning() const;

  // Producers set it after appending to the worker's queue.
  void wake() { m_wake.set(); }
  [[nodiscard]] bool endRequested() const { return m_endRequested.load(); }
  // Waits the given time unless the end is asked for meanwhile.
  void pause(std::chrono::milliseconds duration);

private:
  void run();

  QString m_name;
  std::function<bool()> m_step;
  WakeSignal m_wake;
  WakeSignal m_endSignal;
  std::atomic<bool> m_endRequested{false};
  std::unique_ptr<QThread> m_thread;
};
