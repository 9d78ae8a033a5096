#pragma once

#include "IAutostart.h"
#include "IPowerControl.h"

#include <QString>

#include <memory>

// Changes to the operator's system: the default printer, starting with the session, ending
// the session. The autostart and power seams are installable so tests record the calls
// (nothing in a test ever powers anything off). Thread-safe.

// Replaces the autostart seam; nullptr restores the default (XdgAutostart).
void InstallAutostart(std::shared_ptr<IAutostart> autostart);
// Replaces the power seam; nullptr restores the default (SystemdPowerControl).
void InstallPowerControl(std::shared_ptr<IPowerControl> power);

// Makes the printer the default through the installed printer directory. False when no
// directory is installed, the name is empty or the directory refuses.
bool SetDefaultPrinter(const QString& printerName);

// Turns starting with the session on or off. The entry is named by programPath and starts
// the running program; off removes it and changes nothing when there is none.
void SetAutoRun(const QString& programPath, bool on);

// Ends the session, powers off or restarts, closing other programs without asking.
// False when the request was refused.
bool ShutdownWindows(IPowerControl::Mode mode);
