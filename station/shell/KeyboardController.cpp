/*
 * Filters the events of the whole application and turns key presses and wheel turns over one
 * window into ShellKey actions passed to a hook. Returning true consumes an event; returning false
 * lets it go on to its widget.
 */
#include "shell/KeyboardController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

KeyboardController::KeyboardController(QWidget* window, Hooks hooks, QObject* parent)
    : QObject(parent), m_window(window), m_hooks(std::move(hooks)) {
  qApp->installEventFilter(this);
}

KeyboardController::~KeyboardController() {
  qApp->removeEventFilter(this);
}

void KeyboardController::exemptFromWheel(QWidget* widget) {
  m_wheelExempt.append(widget);
}

bool KeyboardController::belongsToWindow(QObject* watched) const {
  const auto* widget = qobject_cast<QWidget*>(watched);
  // A dialog is its own window() even when the main window is its parent, so its events do not
  // match.
  return widget != nullptr && m_window != nullptr && widget->window() == m_window;
}

bool KeyboardController::wheelExempt(QObject* watched) const {
  // Walks up the parents, so a wheel turn over a child of an exempt widget, such as a list's
  // viewport, counts as well.
  for (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr; widget = widget->parentWidget()) {
    for (const QPointer<QWidget>& exempt : m_wheelExempt) {
      if (exempt == widget) {
        return true;
      }
    }
  }
  return false;
}

bool KeyboardController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && belongsToWindow(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool busy = m_hooks.importBusy && m_hooks.importBusy();
    const ShellKey action = shellKeyFor(key->key(), key->modifiers(), busy);
    if (action == ShellKey::None) {
      return false;
    }
    // A held key repeats only paging; a held P must not queue a print per repeat.
    const bool repeatable = action == ShellKey::PreviousPage || action == ShellKey::NextPage;
    if (!key->isAutoRepeat() || repeatable) {
      if (m_hooks.act) {
        m_hooks.act(action);
      }
    }
    // Consumed even when an auto-repeat was ignored, so a held command key does not reach a
    // focused text box.
    return true;
  }
  if (event->type() == QEvent::Wheel && belongsToWindow(watched) && !wheelExempt(watched)) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    // Turning down gives a negative delta, so -120 means next page and 120 previous. A purely
    // horizontal turn has delta 0 and is consumed without paging.
    if (delta != 0 && m_hooks.pageCount && m_hooks.pageCount() > 0 && m_hooks.act) {
      m_hooks.act(delta < 0 ? ShellKey::NextPage : ShellKey::PreviousPage);
    }
    return true;
  }
  return false;
}
