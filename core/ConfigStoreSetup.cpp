/*
 * Holds two process-wide choices, the store paths and the program flavour, behind one mutex, so
 * they can be set at start-up and read from any thread. Readers get copies, so no reference to the
 * shared state leaves the lock.
 */
#include "ConfigStore.h"

#include "ConfigStoreSetup.h"
#include "ProgramFolder.h"
#include "UserStore.h"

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
  // Evaluated on every call rather than stored, so the defaults follow ProgramFolder() as it
  // stands at that moment.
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
