/*
 * Keeps the folder under a mutex and normalises it on the way in, so readers can append a file
 * name directly.
 */
#include "ProgramFolder.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Storage {
  QMutex mutex; // guards folder
  QString folder;
};

Storage& storage() {
  static Storage instance;
  return instance;
}

} // namespace

QString ProgramFolder() {
  const QMutexLocker lock(&storage().mutex);
  return storage().folder;
}

void SetProgramFolder(const QString& folder) {
  QString value = folder;
  // "/data" becomes "/data/" and "/data/" stays as it is.
  if (!value.endsWith(u'/')) {
    value += u'/';
  }
  const QMutexLocker lock(&storage().mutex);
  storage().folder = std::move(value);
}
