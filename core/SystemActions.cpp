/*
 * Carries out system changes through replaceable backends. Autostart and power each sit in a
 * shared pointer guarded by one mutex, and a default is created on first use. The default printer
 * goes through PrinterDirectory instead.
 */
#include "SystemActions.h"

#include "PrinterDirectory.h"
#include "SystemdPowerControl.h"
#include "XdgAutostart.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

QMutex seamsLock;

std::shared_ptr<IAutostart>& autostartStorage() {
  static std::shared_ptr<IAutostart> autostart;
  return autostart;
}

std::shared_ptr<IPowerControl>& powerStorage() {
  static std::shared_ptr<IPowerControl> power;
  return power;
}

std::shared_ptr<IAutostart> currentAutostart() {
  // Creating the default under the lock keeps two threads from making two. The returned pointer
  // keeps the backend alive, so the caller uses it after the lock is released, even if another is
  // installed meanwhile.
  QMutexLocker locker(&seamsLock);
  if (!autostartStorage()) {
    autostartStorage() = std::make_shared<XdgAutostart>();
  }
  return autostartStorage();
}

std::shared_ptr<IPowerControl> currentPowerControl() {
  QMutexLocker locker(&seamsLock);
  if (!powerStorage()) {
    powerStorage() = std::make_shared<SystemdPowerControl>();
  }
  return powerStorage();
}

} // namespace

void InstallAutostart(std::shared_ptr<IAutostart> autostart) {
  QMutexLocker locker(&seamsLock);
  // Null simply empties the slot, and the next use fills it with the default.
  autostartStorage() = std::move(autostart);
}

void InstallPowerControl(std::shared_ptr<IPowerControl> power) {
  QMutexLocker locker(&seamsLock);
  powerStorage() = std::move(power);
}

bool SetDefaultPrinter(const QString& printerName) {
  const std::shared_ptr<IPrinterDirectory> directory = PrinterDirectory::current();
  if (!directory || printerName.isEmpty()) {
    return false;
  }
  return directory->setDefaultPrinter(printerName);
}

void SetAutoRun(const QString& programPath, bool on) {
  QString running = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
  // Without an application object there is no running path to ask for, so programPath serves as
  // both name and target.
  if (running.isEmpty()) {
    running = programPath;
  }
  currentAutostart()->setAutoRun(programPath, running, on);
}

bool ShutdownWindows(IPowerControl::Mode mode) { return currentPowerControl()->shutdown(mode); }
