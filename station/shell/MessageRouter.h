#pragma once

#include "MessagePayload.h"
#include "WindowMessage.h"

#include <QHash>
#include <QList>

#include <functional>

// The main window's message handlers. Each subsystem routes the messages it handles when it
// is wired into the window; several subsystems may handle one message (the print queue's
// idle report, say), and their handlers run in the order they were routed. A message nobody
// routes is ignored, as the numbers no one sends are. Runs on the UI thread (the ports
// deliver there).
class MessageRouter final {
public:
  using Handler = std::function<void(qint64 wParam, const MessagePayload& payload)>;

  void route(WindowMessage message, Handler handler);
  [[nodiscard]] bool isRouted(WindowMessage message) const;
  void dispatch(WindowMessage message, qint64 wParam, const MessagePayload& payload) const;

private:
  QHash<int, QList<Handler>> m_handlers;
};
