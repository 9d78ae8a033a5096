#include "StopWorker.h"

#include "MessagePort.h"
#include "WakeSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

void StopWorker(MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                const std::function<bool(std::chrono::milliseconds)>& waitEnded, std::chrono::milliseconds step) {
  if (requestEnd) {
    requestEnd();
  }
  if (wake != nullptr) {
    wake->set();
  }
  // Blocking cross-thread sends arrive as meta-call events for objects of this thread;
  // delivering only those keeps user input and timers from running inside the teardown.
  // The worker's own reports are handled too: work it finished on its way out (a photo
  // printed, a photo imported and its source deleted) must reach the window, so its port
  // stays open until it has ended.
  while (!waitEnded(step)) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  if (port != nullptr) {
    port->close();
  }
}

void StopWorker(QThread& thread, MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                std::chrono::milliseconds step) {
  StopWorker(port, requestEnd, wake,
             [&thread](std::chrono::milliseconds timeout) { return thread.wait(QDeadlineTimer(timeout)); }, step);
}
