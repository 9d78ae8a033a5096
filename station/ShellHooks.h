#pragma once

#include "ExternalProgramsController.h"
#include "LeaveController.h"
#include "ShellMessages.h"
#include "TfrmHelp.h"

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
  std::function<void()> deleteGroupPhotos;  // Shift+Delete
  std::function<void()> deselectGroup;      // Q
  std::function<void()> undoGroupMoves;     // Ctrl+Z
  std::function<void()> dissolveGroups;     // Ctrl+D
  std::function<int()> colorTemplateCount;

  // External programs
  ExternalProgramsController::Hooks externalPrograms;

  // Leaving the program
  LeavePendingWork pendingWork;
  std::function<bool(const QString& typed)> exitPasswordAccepted; // TfrmExit's check
  std::function<void(bool restart)> powerOff;                     // restart or shut the machine down

  // Account
  std::function<bool()> registered; // the station holds an account; absent: not registered

  // Timers
  std::function<void()> uploadLogHourly; // tmrUploadLog: start the log uploader
  std::function<void()> timedImport;     // tmrMonitor: import from the watched folder

  // Messages the shell handles itself
  ShellMessages::Hooks messages;

  // Dialogs
  std::function<HelpContacts()> helpContacts;
};
