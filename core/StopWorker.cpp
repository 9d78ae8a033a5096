#include "StopWorker.h"

#include "MessagePort.h"
#include "WakeSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

void StopWorker(MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                const std::function<bool(std::chrono::milliseconds)>& waitEnded, std::chrono::milliseconds step) {
  // The end is asked for before the port closes: a worker released from a blocked send by
  // the closing must already see it, or it would go on with work whose report is lost.
  if (requestEnd) {
    requestEnd();
  }
  if (port != nullptr) {
    port->close();
  }
  if (wake != nullptr) {
    wake->set();
  }
  // Blocking cross-thread sends arrive as meta-call events for objects of this thread;
  // delivering only those keeps user input and timers from running inside the teardown.
  while (!waitEnded(step)) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void StopWorker(QThread& thread, MessagePort* port, const std::function<void()>& requestEnd, WakeSignal* wake,
                std::chrono::milliseconds step) {
  StopWorker(port, requestEnd, wake,
             [&thread](std::chrono::milliseconds timeout) { return thread.wait(QDeadlineTimer(timeout)); }, step);
}
