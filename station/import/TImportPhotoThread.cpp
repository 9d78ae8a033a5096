/*
 * Drives an ImportBatchRun step by step on a worker thread and lets other threads end it early.
 * The batch lives on the stack of run(), so m_run publishes it only for its lifetime.
 */
#include "import/TImportPhotoThread.h"

#include "import/ImportBatchRun.h"
#include "ImportWorkerFlag.h"
#include "MessageTarget.h"

TImportPhotoThread::TImportPhotoThread(ImportBatchSettings settings, MessageTarget& target, QObject* parent)
    : QThread(parent), m_settings(std::move(settings)), m_target(target) {
  ImportWorkerStarted();
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TImportPhotoThread::~TImportPhotoThread() {
  requestEnd();
  wait();
  // The exchange lets run() and the destructor both try, while the worker is counted out exactly
  // once.
  if (m_counted.exchange(false)) {
    ImportWorkerEnded();
  }
}

void TImportPhotoThread::requestEnd() {
  std::lock_guard lock(m_runMutex);
  // Stored even when no batch is published yet; run() reads it under the same mutex, so an early
  // request is not lost.
  m_endRequested.store(true);
  if (ImportBatchRun* run = m_run.load()) {
    run->requestEnd();
  }
}

void TImportPhotoThread::run() {
  int failed = 0;
  {
    ImportBatchRun batch(m_settings, m_target);
    {
      std::lock_guard lock(m_runMutex);
      m_run.store(&batch);
      if (m_endRequested.load()) {
        batch.requestEnd();
      }
    }
    while (batch.step()) {
    }
    failed = batch.failedCount();
    // Withdrawn under the mutex before the batch is destroyed, so requestEnd() cannot call into a
    // dead object.
    std::lock_guard lock(m_runMutex);
    m_run.store(nullptr);
  }
  m_target.send(WindowMessage::WM_IMPORT_FINISHED, failed, MessagePayload());
  if (m_counted.exchange(false)) {
    ImportWorkerEnded();
  }
}
