/*
 * Builds the event from a flag, its mutex and a condition variable on which waiters sleep.
 */
#include "WakeSignal.h"

void WakeSignal::set() {
  {
    const std::lock_guard lock(m_mutex);
    m_set = true;
  }
  // Notifying after the unlock lets a woken waiter take the mutex without blocking on this thread.
  m_condition.notify_all();
}

void WakeSignal::reset() {
  const std::lock_guard lock(m_mutex);
  m_set = false;
}

bool WakeSignal::isSet() const {
  const std::lock_guard lock(m_mutex);
  return m_set;
}

void WakeSignal::wait() {
  std::unique_lock lock(m_mutex);
  // The predicate returns at once for an earlier set() and ignores spurious wake-ups.
  m_condition.wait(lock, [this] { return m_set; });
}

bool WakeSignal::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_condition.wait_for(lock, timeout, [this] { return m_set; });
}
