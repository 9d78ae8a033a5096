#pragma once

#include "import/ImportBatchSettings.h"

#include <QThread>

#include <atomic>
#include <mutex>

class ImportBatchRun;
class MessageTarget;

// The import worker: runs one import batch (ImportBatchRun) on its own thread, then sends
// WM_IMPORT_FINISHED (wParam the number of files that failed, no payload). While it exists the import-worker flag is set.
// Created and started by the window's import controller on the UI thread; it deletes itself
// once its thread has finished (the controller remembers it through a QPointer). Reports go
// only through the MessageTarget, which must outlive the worker.
class TImportPhotoThread final : public QThread {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TImportPhotoThread)

public:
  TImportPhotoThread(ImportBatchSettings settings, MessageTarget& target, QObject* parent = nullptr);
  // Asks the batch to end and waits for the thread.
  ~TImportPhotoThread() override;

  void requestEnd();
  [[nodiscard]] const ImportBatchSettings& settings() const { return m_settings; }

protected:
  void run() override;

private:
  ImportBatchSettings m_settings;
  MessageTarget& m_target;
  std::atomic<bool> m_endRequested{false};
  std::mutex m_runMutex; // guards handing the running batch between run() and requestEnd()
  std::atomic<ImportBatchRun*> m_run{nullptr};
  std::atomic<bool> m_counted{true};
};
