#include "MessagePort.h"

#include <QMetaObject>
#include <QThread>

MessagePort::MessagePort(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

MessagePort::~MessagePort() = default;

void MessagePort::send(WindowMessage message, qint64 wParam, const MessagePayload& payload) {
  if (isClosed()) {
    return;
  }
  if (QThread::currentThread() == thread()) {
    deliver(message, wParam, payload);
    return;
  }
  // The sender blocks until the UI thread has run the lambda, so references to the
  // sender's arguments stay valid. If the port is destroyed with the call still queued,
  // Qt releases the waiting sender without running it.
  QMetaObject::invokeMethod(
      this, [this, message, wParam, &payload] { deliver(message, wParam, payload); }, Qt::BlockingQueuedConnection);
}

void MessagePort::deliver(WindowMessage message, qint64 wParam, const MessagePayload& payload) {
  // Checked again here: the port may have been closed while the call waited in the queue.
  if (isClosed() || !m_handler) {
    return;
  }
  m_handler(message, wParam, payload);
}
