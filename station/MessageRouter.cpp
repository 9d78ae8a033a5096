/*
 * Keeps the handlers in a hash under the message's number; dispatch looks the number up and calls
 * what it finds.
 */
#include "MessageRouter.h"

void MessageRouter::route(WindowMessage message, Handler handler) {
  m_handlers.insert(static_cast<int>(message), std::move(handler));
}

bool MessageRouter::isRouted(WindowMessage message) const {
  return m_handlers.contains(static_cast<int>(message));
}

void MessageRouter::dispatch(WindowMessage message, qint64 wParam, const MessagePayload& payload) const {
  const auto found = m_handlers.constFind(static_cast<int>(message));
  // An empty handler is skipped, since calling an empty std::function throws.
  if (found != m_handlers.cend() && *found) {
    // A copy, so a handler may re-route its own message safely.
    const Handler handler = *found;
    handler(wParam, payload);
  }
}
