#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QAction;

// The main window's menu commands. A command is enabled only when a subsystem has bound its
// handler and the window's own rule allows it (for instance "登录" only while not logged in),
// so commands whose dialogs do not exist yet show disabled instead of doing nothing.
// UI thread only; owned by the main window.
class CommandSlots final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(CommandSlots)

public:
  explicit CommandSlots(QObject* parent = nullptr) : QObject(parent) {}

  // Declares a command; it stays disabled until bound.
  void declare(QAction* action);
  void bind(QAction* action, std::function<void()> handler);
  void setAllowed(QAction* action, bool allowed);
  [[nodiscard]] bool isBound(QAction* action) const;

private:
  struct Slot {
    std::function<void()> handler;
    bool allowed = true;
  };
  void refresh(QAction* action);

  QHash<QAction*, Slot> m_slots;
};
