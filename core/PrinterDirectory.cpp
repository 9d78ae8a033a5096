/*
 * Keeps one shared pointer to the printer backend; install() swaps it and current() copies it
 * under the same mutex, giving null before the first install.
 */
#include "PrinterDirectory.h"

#include <QMutex>

namespace {
QMutex directoryLock;
std::shared_ptr<IPrinterDirectory>& directoryStorage() {
  static std::shared_ptr<IPrinterDirectory> directory;
  return directory;
}
} // namespace

namespace PrinterDirectory {

void install(std::shared_ptr<IPrinterDirectory> directory) {
  QMutexLocker locker(&directoryLock);
  directoryStorage() = std::move(directory);
}

std::shared_ptr<IPrinterDirectory> current() {
  QMutexLocker locker(&directoryLock);
  return directoryStorage();
}

} // namespace PrinterDirectory
