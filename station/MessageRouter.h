#pragma once

#include "MessagePayload.h"
#include "WindowMessage.h"

#include <QHash>

#include <functional>

// The main window's message handlers, one per message. Each subsystem routes the messages
// it owns when it is wired into the window; a message nobody routes is ignored, as the
// numbers no one sends are. Runs on the UI thread (the ports deliver there).
class MessageRouter final {
public:
  using Handler = std::function<void(qint64 wParam, const MessagePayload& payload)>;

  // Replaces an earlier handler of the message.
  void route(WindowMessage message, Handler handler);
  [[nodiscard]] bool isRouted(WindowMessage message) const;
  void dispatch(WindowMessage message, qint64 wParam, const MessagePayload& payload) const;

private:
  QHash<int, Handler> m_handlers;
};
