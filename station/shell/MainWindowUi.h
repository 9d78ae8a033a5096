#pragma once

#include "shell/MainMenusUi.h"
#include "shell/RightPanelUi.h"
#include "shell/ThumbListUi.h"
#include "shell/TopBarUi.h"

class QFrame;
class QProgressBar;
class QWidget;
class StationStatusBar;
struct WindowFit;

// Every control of the main window, built once and owned by the window's widget tree.
// The pointers are named like the controls' objectNames.
struct MainWindowUi {
  TopBarUi top;
  ThumbListUi thumbs;
  RightPanelUi right;
  MainMenusUi menus;
  QFrame* pnlCentre = nullptr;
  QProgressBar* pbOfflineData = nullptr; // hidden unless a long operation runs
  StationStatusBar* stsbrInfo = nullptr;

  void setup(QWidget* window);
  // Sizes the bars and the right panel for the window's size (on every resize).
  void fit(const WindowFit& sizes);
};
