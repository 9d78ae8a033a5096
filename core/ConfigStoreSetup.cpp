#include "ConfigStore.h"

#include "ConfigStoreSetup.h"
#include "ProgramFolder.h"
#include "UserStore.h"
#include "XdgAutostart.h"

#include <QCoreApplication>
#include <QMutex>

Q_LOGGING_CATEGORY(lcConfig, "ortivo.config")

namespace {

QMutex setupLock;

std::optional<ConfigStorePaths>& installedPaths() {
  static std::optional<ConfigStorePaths> paths;
  return paths;
}

ConfigFlavour& installedFlavour() {
  static ConfigFlavour flavour = ConfigFlavour::Station;
  return flavour;
}

std::shared_ptr<IAutostart>& installedAutostart() {
  static std::shared_ptr<IAutostart> autostart;
  return autostart;
}

} // namespace

void InstallConfigStorePaths(std::optional<ConfigStorePaths> paths) {
  QMutexLocker locker(&setupLock);
  installedPaths() = std::move(paths);
}

ConfigStorePaths CurrentConfigStorePaths() {
  QMutexLocker locker(&setupLock);
  if (installedPaths()) {
    return *installedPaths();
  }
  return {ProgramFolder() + QStringLiteral("config.dat"), UserStore::defaultPath()};
}

void SetConfigFlavour(ConfigFlavour flavour) {
  QMutexLocker locker(&setupLock);
  installedFlavour() = flavour;
}

ConfigFlavour CurrentConfigFlavour() {
  QMutexLocker locker(&setupLock);
  return installedFlavour();
}

void InstallAutostart(std::shared_ptr<IAutostart> autostart) {
  QMutexLocker locker(&setupLock);
  installedAutostart() = std::move(autostart);
}

std::shared_ptr<IAutostart> CurrentAutostart() {
  QMutexLocker locker(&setupLock);
  if (!installedAutostart()) {
    installedAutostart() = std::make_shared<XdgAutostart>();
  }
  return installedAutostart();
}

void SetAutoRun(bool on) {
  const QString program = QCoreApplication::applicationFilePath();
  CurrentAutostart()->setAutoRun(program, program, on);
}
