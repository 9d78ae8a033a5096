#pragma once

#include <QDate>

class TfrmMain;
class NetworkModeController;

// The shell's own steps of the window's start and end sequences that read or write the
// configuration: caption, layout choice, registration state, folder purge, the offline
// start, status panels, receipt options and numbering, the monitor timer, the first-show
// dialogs, saving at the end and handing over to the updater. UI thread only; owned by the
// main window.
class ShellStartup final {
public:
  ShellStartup(TfrmMain& window, NetworkModeController& network);

  // Adds the steps under their numbers to the window's sequences.
  void addSteps();

  void applyCaption();
  void checkLayoutButton();
  void purgeOldFolders();
  void showVersions();
  void applyReceiptOptions();
  void resetReceiptDay();
  void applyMonitorTimer();
  void firstShowDialogs();
  void saveEverything();
  void startUpdaterWhenReady();

private:
  [[nodiscard]] QDate today() const;

  TfrmMain& m_window;
  NetworkModeController& m_network;
};
