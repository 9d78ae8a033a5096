/*
 * Keeps a handler and a permission per action and derives the enabled state from both after each
 * change. bind and setAllowed declare the action first, so they may come in either order.
 */
#include "shell/CommandSlots.h"

#include <QAction>

void CommandSlots::declare(QAction* action) {
  if (m_slots.contains(action)) {
    return;
  }
  m_slots.insert(action, Slot{});
  connect(action, &QAction::triggered, this, [this, action] {
    const auto found = m_slots.constFind(action);
    if (found != m_slots.cend() && found->handler && found->allowed) {
      // Copied because the handler may rebind its own command or delete the action, which would
      // destroy the stored function while it runs.
      const std::function<void()> handler = found->handler;
      handler();
    }
  });
  // Keys are raw pointers; a stale slot could be picked up by a new action at the same address.
  connect(action, &QObject::destroyed, this, [this, action] { m_slots.remove(action); });
  refresh(action);
}

void CommandSlots::bind(QAction* action, std::function<void()> handler) {
  declare(action);
  m_slots[action].handler = std::move(handler);
  refresh(action);
}

void CommandSlots::setAllowed(QAction* action, bool allowed) {
  declare(action);
  m_slots[action].allowed = allowed;
  refresh(action);
}

bool CommandSlots::isBound(QAction* action) const {
  const auto found = m_slots.constFind(action);
  return found != m_slots.cend() && static_cast<bool>(found->handler);
}

void CommandSlots::refresh(QAction* action) {
  const Slot& slot = m_slots[action];
  action->setEnabled(slot.handler && slot.allowed);
}
