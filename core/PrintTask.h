#pragma once

#include "ExtraCost.h"
#include "PhotoStoreNames.h"
#include "PrintJobId.h"

#include <QString>

#include <atomic>

// Print task states 0..4 (names in PrintStateNames).
enum PrintTaskState : quint8 {
  PrintTaskWaiting = 0,
  PrintTaskPrinting = 1,
  PrintTaskError = 2,
  PrintTaskDone = 3,
  PrintTaskCancelled = 4,
};

// What a print task prints.
enum PrintTaskKind : quint8 {
  PrintTaskPhoto = 0,
  PrintTaskReceiptOnly = 1,     // a sale without a photo print; the window prints the receipt
  PrintTaskBookmark = 2,
  PrintTaskPhotoAndReceipt = 3, // a photo and its download receipt
};

// One job of the print queue. Whoever creates a task fills it and hands it to the print
// thread's queue, which owns it from then on and frees it when it leaves the queue.
//
// Threads: every field is written before the task joins the queue and only read afterwards,
// except State (changed by the print thread and by the window's cancel at any time, hence
// atomic), PaperLeft and NothingPrinted (written by the print thread, read by the window
// while the thread waits in a message), and PrinterName (of bookmark tasks, and of photo
// tasks moved off a printer that cannot print), SubmittedTo (print thread only), FailureReason and PrinterWait (written by
// the print thread under the queue's lock; read them under that lock, e.g. through the
// queue's row copies).
struct PrintTask {
  PrintTask() = default;
  PrintTask(const PrintTask&) = delete;
  PrintTask& operator=(const PrintTask&) = delete;

  QString PhotoPath;            // the station's stored copy of the photo
  QString FramePath;            // empty for none
  QString PrinterName;          // bookmark tasks: replaced by the bookmark printer when they run
  qint32 ColorTemplateIndex = -1;
  quint8 PaperIndex = 0;        // 0..7, PaperSizeNames
  qint32 Copies = 0;
  std::atomic<quint8> State{PrintTaskWaiting};
  qint32 SequenceNo = 0;        // one more than the last queued task's number, 0 in an empty queue
  TExtaCostArray ExtraCosts;    // the extras sold with this print; empty for none
  quint8 Kind = PrintTaskPhoto;
  qint32 PaperLeft = -1;        // media the printer had left after this print; -1 unknown
  bool HasPackageFee = false;   // the price comes from a print package
  qint32 PackageFee = 0;        // price of this task under the package
  qint32 Rotation = 0;          // degrees: 0, ±90, ±180, ±270
  bool NothingPrinted = false;  // done without paper: the photo was gone or could not be read
  QString FailureReason;        // why the last try failed, for the task list; empty when none
  QString PrinterWait;          // what keeps the printer from printing ("缺纸") while the job waits; empty when none
  QString JobId = NewPrintJobId(); // the job's identity, kept across restarts (PrintJobId.h)
  // A job put back by recovery that had been handed to this printer's spooler before the
  // restart: it is looked up in the spooler's history before it is printed again. Empty for
  // every other job, and once the lookup has answered.
  QString SubmittedTo;

  [[nodiscard]] quint8 state() const { return State.load(); }
  [[nodiscard]] bool isCancelled() const { return state() == PrintTaskCancelled; }
  void cancel() { State.store(PrintTaskCancelled); }

  // Moves the task to a new state unless it was cancelled: a cancel given at any moment
  // sticks, so a job cancelled while it printed is not accounted. False when cancelled.
  bool setStateUnlessCancelled(quint8 state) {
    quint8 current = State.load();
    while (current != PrintTaskCancelled) {
      if (State.compare_exchange_weak(current, state)) {
        return true;
      }
    }
    return false;
  }
};

// The job's photo number: the stored file name without its extension ("dabcd00000007"), as
// logs, receipts and records name the photo.
[[nodiscard]] inline QString PhotoNumberOf(const PrintTask& task) { return FileNameWithoutExtension(task.PhotoPath); }
