/*
 * Keeps one size for the whole process; both functions copy it under the same mutex, so no reader
 * sees a half-written value.
 */
#include "pages/ThumbCellSize.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& sizeLock() {
  static QMutex lock;
  return lock;
}
QSize& sharedSize() {
  static QSize size;
  return size;
}
} // namespace

QSize CurrentCellSize() {
  QMutexLocker lock(&sizeLock());
  return sharedSize();
}

void SetCurrentCellSize(QSize size) {
  QMutexLocker lock(&sizeLock());
  sharedSize() = size;
}
