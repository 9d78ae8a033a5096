#pragma once

class QThread;

enum ThreadStateValue : int {
  ThreadStateUnknown = 0, // created but never started
  ThreadStateRunning = 1,
  ThreadStateFinished = 2,
  ThreadStateNoWorker = 3, // no thread object
};

// The state of a worker thread. Workers that delete themselves must be remembered through a
// QPointer, which turns null when the worker is gone and so reads ThreadStateNoWorker.
// Any thread.
[[nodiscard]] ThreadStateValue ThreadState(const QThread* worker);
