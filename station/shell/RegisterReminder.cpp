/*
 * Drives a timer whose timeout asks the hooks for the registration state, shows the hint and, if
 * that returns true, runs the registration. apply() sets the timer from the current state, and
 * tick() ends with it, so a registration made in the dialog ends the reminders.
 */
#include "shell/RegisterReminder.h"

#include <QTimer>

RegisterReminder::RegisterReminder(Hooks hooks, int intervalMs, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_timer(new QTimer(this)) {
  m_timer->setObjectName(QStringLiteral("tmrRegister"));
  m_timer->setInterval(intervalMs);
  connect(m_timer, &QTimer::timeout, this, &RegisterReminder::tick);
}

bool RegisterReminder::registered() const {
  // An empty hook counts as not registered, which keeps the timer running.
  return m_hooks.registered && m_hooks.registered();
}

void RegisterReminder::apply() {
  if (registered()) {
    m_timer->stop();
  } else {
    // Starting a timer that already runs begins its interval anew.
    m_timer->start();
  }
}

void RegisterReminder::stop() {
  m_timer->stop();
}

void RegisterReminder::tick() {
  // Stopped while the dialog is open, so a station left alone collects no pile of reminders.
  m_timer->stop();
  if (!registered() && m_hooks.showHint && m_hooks.showHint() && m_hooks.runRegistration) {
    m_hooks.runRegistration();
  }
  apply();
}
