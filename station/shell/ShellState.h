#pragma once

#include <QString>

// Flags and small values of the main window's run, owned by the window and touched on the
// UI thread only.
struct ShellState {
  bool startupDone = false;      // the first-show sequence has run
  bool forcedExit = false;       // exit chosen from the notification-area menu
  bool resumeAfterLogin = false; // unfinished work is resumed after the next login
  bool updateRunning = false;    // an update download runs
  bool updateReady = false;      // a downloaded update waits for the updater
  bool importBusy = false;       // an import batch runs
  bool netErrorPromptOpen = false;
  QString namePrefix = QStringLiteral("ABCD"); // prefix of batch folder and photo names; the mid once registered
};
