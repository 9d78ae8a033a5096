#pragma once

#include "MessageTarget.h"

#include <QObject>

#include <atomic>
#include <functional>

// The window side of MessageTarget. A window creates one port per worker (or one shared by
// several) on the UI thread and hands the worker the port, never itself.
//
// send() on the port's own thread calls the handler directly. From any other thread it
// posts the call to the port's thread and blocks until the handler has returned, exactly
// like a synchronous window message; the handler therefore always runs on the UI thread.
//
// close() ends delivery: later sends return at once, and a send that is already waiting
// returns without running the handler once the UI thread gets to it. The window closes a
// worker's port before tearing down the state its handler uses. The port must outlive
// every worker that holds it (StopWorker guarantees the order).
class MessagePort final : public QObject, public MessageTarget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MessagePort)

public:
  using Handler = std::function<void(WindowMessage message, qint64 wParam, const MessagePayload& payload)>;

  explicit MessagePort(Handler handler, QObject* parent = nullptr);
  ~MessagePort() override;

  void send(WindowMessage message, qint64 wParam, const MessagePayload& payload) override;

  void close() { m_closed.store(true); }
  [[nodiscard]] bool isClosed() const { return m_closed.load(); }

private:
  void deliver(WindowMessage message, qint64 wParam, const MessagePayload& payload);

  Handler m_handler;
  std::atomic<bool> m_closed{false};
};
