#pragma once

#include "shell/ShellKeys.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Gives the main window every key and wheel turn first: an application-wide event filter
// that acts on key presses aimed at any widget of the window (even a focused text box) and
// consumes the keys of the key table, and that turns the wheel anywhere over the window into
// paging. Keys for dialogs and menus are left alone. UI thread only; owned by the window.
class KeyboardController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(KeyboardController)

public:
  struct Hooks {
    std::function<bool()> importBusy;     // keys that change the library wait while it is set
    std::function<int()> pageCount;       // the wheel pages only when there is a page
    std::function<void(ShellKey)> act;    // runs the command of a key
  };

  KeyboardController(QWidget* window, Hooks hooks, QObject* parent = nullptr);
  ~KeyboardController() override;

  // A widget that scrolls itself with the wheel (the print task list) keeps its wheel.
  void exemptFromWheel(QWidget* widget);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  [[nodiscard]] bool belongsToWindow(QObject* watched) const;
  [[nodiscard]] bool wheelExempt(QObject* watched) const;

  QPointer<QWidget> m_window;
  Hooks m_hooks;
  QList<QPointer<QWidget>> m_wheelExempt;
};
