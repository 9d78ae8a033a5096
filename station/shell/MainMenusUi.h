/*
 * Gathers raw pointers to the popup menus and their actions, so that a command can be reached
 * directly. They are null until setup has run and dangle once the parent widget is destroyed. Each
 * group lists a menu and then its items in display order.
 */
#pragma once

class QAction;
class QMenu;
class QWidget;

// The popup menus of the main window and their items.
struct MainMenusUi {
  QMenu* pmNet = nullptr;
  QAction* mniConnected = nullptr;
  QAction* mnioffline = nullptr;
  QAction* mniLocal = nullptr; // hidden

  QMenu* pmLogin = nullptr;
  QAction* mniLogin = nullptr;
  QAction* mniRegister = nullptr;

  QMenu* pmSystem = nullptr;
  QAction* mniConfig = nullptr;
  QAction* mniWifi = nullptr;
  QAction* mniReport = nullptr;
  QAction* mniLog = nullptr;
  QAction* mniSendOffline = nullptr;
  QAction* mniPrintSet = nullptr;

  QMenu* pmExitWindows = nullptr;
  QAction* mniClose = nullptr;
  QAction* mniReStart = nullptr;
  QAction* mniShuntDown = nullptr;
  QAction* mniHelp = nullptr;
  QAction* mniMin = nullptr;

  QMenu* pmThridProgram = nullptr; // refilled on every opening

  QMenu* pmIcon = nullptr;
  QAction* mniShow = nullptr;
  QAction* mniExit = nullptr;

  void setup(QWidget* parent);
};
