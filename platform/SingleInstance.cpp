/*
 * Tries for the lock file once, without waiting, and remembers the outcome.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& lockPath) : m_lock(std::make_unique<QLockFile>(lockPath)) {
  // Zero means a lock never expires by age, however long its holder runs.
  m_lock->setStaleLockTime(0);
  m_first = m_lock->tryLock(0);
}

QString SingleInstance::defaultLockPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
  }
  return folder + QStringLiteral("/Ortivo.lock");
}
