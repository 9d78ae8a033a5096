#pragma once

#include "shell/ExternalProgramsController.h"
#include "shell/LeaveController.h"
#include "shell/MainHttpReplies.h"
#include "shell/NetworkModeController.h"
#include "shell/SettingsAccess.h"
#include "shell/ShellMessages.h"
#include "shell/TfrmExit.h"
#include "shell/TfrmHelp.h"

#include <QDate>
#include <QStringList>

#include <functional>

// What the main window asks of the subsystems wired into it. Each subsystem fills its hooks
// when it is installed; a hook left empty means that subsystem does not exist in this build,
// and the window behaves as with an empty library or idle queues.
struct ShellHooks {
  // Thumbnail pages and groups
  std::function<int()> pageCount;
  std::function<void()> rebuildGrid;        // rebuild the cells for the current layout
  std::function<void()> refillCurrentPage;  // show the current page again
  std::function<void()> deleteSelectedByKey; // Delete
  std::function<void()> deleteGroupPhotos;  // Shift+Delete
  std::function<void()> deselectGroup;      // Q
  std::function<void()> undoGroupMoves;     // Ctrl+Z
  std::function<void()> dissolveGroups;     // Ctrl+D
  std::function<int()> colorTemplateCount;

  std::function<int()> currentGroup;        // the group shown; 0 = photos without a group

  // External programs: the catalogue and the selected photos unless replaced
  ExternalProgramsController::Hooks externalPrograms;

  // Leaving the program
  LeavePendingWork pendingWork;
  // TfrmExit's check; the station's local password unless replaced
  std::function<bool(const QString& typed)> exitPasswordAccepted;
  // TfrmExit's logout of a logged-in station; none unless the account area is installed
  TfrmExit::Logout exitLogout;
  std::function<void(bool restart)> powerOff; // restart or shut the machine down

  // Start-up
  std::function<QDate()> today; // the receipt day and the folder purge; the system clock unless replaced

  // Account and service
  NetworkModeController::Hooks network;
  MainHttpReplies::Hooks replies;

  // Timers
  std::function<void()> uploadLogHourly; // tmrUploadLog: start the log uploader
  std::function<void()> timedImport;     // tmrMonitor: import from the watched folder

  // Messages the shell handles itself
  ShellMessages::Hooks messages;

  // Settings dialog
  SettingsAccess::Hooks settings;

  // Dialogs
  std::function<HelpContacts()> helpContacts; // the configured support contacts unless replaced
  std::function<bool()> showRegisterHint;     // TfrmHint; true on OK
};
