#pragma once

#include "UploadTask.h"

#include <QString>

#include <functional>
#include <memory>

class MessageTarget;
class TRealTimeData;
struct PrintTask;

// The recovery run after the operator chose to continue: puts the journal's photos back into
// the window's photo list and its transfer tasks, print jobs, print records and upload records
// back into their workers, none of them journaled again (they are still in the journal and
// leave it when the workers report them done).
//
// Reports WM_RECOVER_STAGE (payload number 0 photos, 1 transfer tasks, 2 print jobs, 3 print
// records, 4 upload records, before each step; 5 when done) and WM_RECOVER_ITEM per photo
// (wParam its index, payload the PhotoRecord, valid during the call: the window copies it).
// A step whose list is empty or whose target is missing is skipped without a message.
//
// Threads: run() works on the calling thread, normally a thread of its own that the window
// starts and joins; the journal guards itself, and the targets must accept calls from that
// thread (the workers' Add calls take their own locks).
class TRecoverDate final {
public:
  struct Targets {
    MessageTarget* window = nullptr;
    std::function<void(const UploadTask& task)> addTransferTask;
    std::function<void(std::unique_ptr<PrintTask> job)> addPrintJob;
    std::function<void(const QString& record)> addPrintRecord;
    // The record without LocalPath, and the folder its QR picture goes to.
    std::function<void(const QString& record, const QString& localPath)> addUploadRecord;
    // Where a transfer task's bare frame name is looked for; empty: used as it is.
    QString frameFolder;
  };

  TRecoverDate(TRealTimeData& journal, Targets targets);
  void run();

private:
  void stage(int number);

  TRealTimeData& m_journal;
  Targets m_targets;
};
