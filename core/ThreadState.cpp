/*
 * Turns a thread pointer into one state value, testing null first because the later checks
 * dereference it.
 */
#include "ThreadState.h"

#include <QThread>

ThreadStateValue ThreadState(const QThread* worker) {
  if (worker == nullptr) {
    return ThreadStateNoWorker;
  }
  if (worker->isRunning()) {
    return ThreadStateRunning;
  }
  if (worker->isFinished()) {
    return ThreadStateFinished;
  }
  return ThreadStateUnknown;
}
