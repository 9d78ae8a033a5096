/*
 * Keeps a list of handlers per message number and calls them in turn on dispatch.
 */
#include "shell/MessageRouter.h"

void MessageRouter::route(WindowMessage message, Handler handler) {
  m_handlers[static_cast<int>(message)].append(std::move(handler));
}

bool MessageRouter::isRouted(WindowMessage message) const {
  return m_handlers.contains(static_cast<int>(message));
}

void MessageRouter::dispatch(WindowMessage message, qint64 wParam, const MessagePayload& payload) const {
  // A copy: a handler may route further handlers while it runs.
  const QList<Handler> handlers = m_handlers.value(static_cast<int>(message));
  for (const Handler& handler : handlers) {
    // Calling an empty std::function would throw, so such an entry is skipped, although isRouted
    // still counts it.
    if (handler) {
      handler(wParam, payload);
    }
  }
}
