#pragma once

#include "OperationLog.h"
#include "PrintTask.h"
#include "WakeSignal.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IPhotoJobPrinter;
class IPrinterStates;
class ISingleBookmarkPrinter;
class MessagePort;
class MessageTarget;
class QThread;

// What the task list shows of one queued task, copied under the queue's lock.
struct PrintQueueRow {
  QString PhotoPath;
  QString PrinterName;
  quint8 PaperIndex = 0;
  quint8 State = PrintTaskWaiting;
  quint8 Kind = PrintTaskPhoto;
  QString FailureReason;
  QString PrinterWait;
  const PrintTask* task = nullptr; // identity only: never dereference it outside the queue's lock
};

// The settings the print thread reads for every task.
struct PrintThreadSettings {
  bool CombinePrint = false;
  bool AutoPrintBookMark = false;
  quint8 BookMarkStyle = 0;
  QString BookMarkPrint;

  [[nodiscard]] static PrintThreadSettings fromClientConfig();
};

// The print queue and the thread that works through it. The window creates it at start,
// appends tasks (AddTask, then Wake) and stops it at exit (stop()); the thread prints each
// task and reports through the message target: WM_PRINT_TASK wParam 0 (the task changed),
// 1 (the task is finished or cancelled and about to leave the queue; the window accounts
// it), 2 (the queue changed), and WM_PRINT_IDLE when the queue has run empty.
//
// A job put back by recovery that had already been handed to a spooler (SubmittedTo) is
// first looked up in that spooler's history: found, it is reported printed without printing
// it again; not found, it is printed; with the spooler out of reach it waits.
//
// A pass goes from the last queued task to the first; a task that could not be printed
// stays where it is and is tried again on the next pass, and passes follow each other until
// the queue is empty; then the thread sleeps until Wake.
//
// Locking: the queue list is guarded by m_lock, taken for every append, removal, reorder,
// lookup and count, and never held while composing, printing, pausing or sending a message
// (the window's handlers look tasks up in the queue). The thread finds a task by position
// and removes it by identity, so a reorder while it prints cannot make it remove another.
// processNext() belongs to the print thread (or to a test driving the steps without start()).
class TPrintThread final {
public:
  using AddTaskHandler = std::function<void(PrintTask& task, bool notify)>;

  // The pauses that pace the printer and the window's updates.
  struct Pauses {
    std::chrono::milliseconds afterTask{1000};  // after every task of a pass
    std::chrono::milliseconds afterPrint{1000}; // after a print, before reporting it done
    // The longest a queue whose every job waits for a printer sleeps before looking again;
    // a change of a printer's state wakes it sooner.
    std::chrono::milliseconds printersDownRecheck{30000};
  };

  struct Dependencies {
    MessageTarget* target = nullptr;                      // must outlive the thread
    std::shared_ptr<IPhotoJobPrinter> photos;             // required
    std::shared_ptr<ISingleBookmarkPrinter> bookmarks;    // null: bookmarks cannot be printed
    AddLogFunction addLog;                                // may be empty
    Pauses pauses;
    // The printers' states; null: every printer counts as able to print (jobs are only
    // tried, as without state).
    std::shared_ptr<IPrinterStates> printerStates{};
    // Another printer of the task's paper that can print now; empty when there is none.
    // Runs on the print thread; may be empty (jobs then wait for their own printer).
    std::function<QString(const PrintTask&)> reroute{};
    // Runs on the print thread right before a job goes to the spooler, with the printer it
    // goes to (once for each job of a combined document): the window marks the job submitted
    // in the journal, durably, so that a restart looks it up instead of printing it again.
    // False: the mark is not on disk and the job is not sent; it waits and is tried again on
    // the next pass. Empty: jobs go unmarked.
    std::function<bool(const PrintTask& task, const QString& printer)> markSubmitted{};
  };

  explicit TPrintThread(Dependencies dependencies);
  // Ends the thread when stop() was not called (without serving its messages: call stop()
  // first whenever the thread may be sending), then frees every task left.
  ~TPrintThread();
  TPrintThread(const TPrintThread&) = delete;
  TPrintThread& operator=(const TPrintThread&) = delete;

  // The handler runs on the adding thread just before the task joins the queue, so it sees
  // a task the print thread cannot have touched yet (the window journals it there).
  void setOnAddTask(AddTaskHandler handler);

  // Appends the task at the end of the queue. The caller calls Wake afterwards.
  void AddTask(std::unique_ptr<PrintTask> task, bool notify);
  // Frees the task at the index; nothing for an index outside the queue.
  void DeleteTask(int index);
  // DeleteTask for every index from the last to the first.
  void ClearTasks();
  [[nodiscard]] int TaskCount() const;
  void Wake();

  // The SequenceNo for a task created now: one more than the last queued task's, 0 when empty.
  [[nodiscard]] int nextSequenceNo() const;
  // Cancels the task at the index; false when the index is outside the queue.
  bool cancelTask(int index);
  // The same for a task known by identity (false when it has left the queue): rows move as
  // tasks leave, so a task chosen in the list is cancelled as itself.
  bool cancelTask(const PrintTask* task);
  [[nodiscard]] std::optional<PrintQueueRow> rowAt(int index) const;
  [[nodiscard]] int indexOf(const PrintTask* task) const;
  // Groups the queue by paper (see ReorderByPaperIndex).
  void reorderByPaper();

  // Starts the thread; it runs until stop().
  void start();
  // Stops the thread from the UI thread while serving the calls it has queued there
  // (StopWorker): closes the port when given, asks the thread to end, wakes it, waits.
  void stop(MessagePort* port = nullptr);
  [[nodiscard]] bool isRunning() const;

  // One step of the main loop: starts a pass, or handles the task at the pass's current
  // position and pauses, or ends the pass. False when the pass ended with the queue empty
  // (WM_PRINT_IDLE was sent): the thread then sleeps until Wake.
  bool processNext();
  // After processNext() returned true: every job of the pass just ended waits for a printer
  // that cannot print, so the thread sleeps until woken (by a printer's change of state).
  [[nodiscard]] bool waitingForPrinters() const { return m_waitingForPrinters; }

private:
  void run();
  void send(int wParam, PrintTask* task);
  void sendIdle();
  void pause(std::chrono::milliseconds duration);
  // Reports the task finished (its state says how), takes it out of the queue, and reports
  // the queue changed, after the given pause.
  void leaveQueue(PrintTask& task, std::chrono::milliseconds pauseBeforeGone = std::chrono::milliseconds(0));
  void log(const QString& action, const QString& detail, bool success);
  [[nodiscard]] bool endRequested() const { return m_endRequested.load(); }

  [[nodiscard]] PrintTask* taskAt(int index) const;
  // The task queued just before this one, looked up in one step: the queue may have been
  // reordered since this one was taken by position.
  [[nodiscard]] PrintTask* taskBefore(const PrintTask& task) const;
  void removeTask(PrintTask* task);
  void setPrinterName(PrintTask& task, const QString& printer);

  // Handles the task at m_index; returns how many positions the pass moves down.
  int processTask(PrintTask& task, const PrintThreadSettings& settings);
  int processPhoto(PrintTask& task, const PrintThreadSettings& settings);
  void processReceiptOnly(PrintTask& task);
  void processBookmark(PrintTask& task, const PrintThreadSettings& settings);
  // A recovered job that went to a spooler before the restart: true when the task was dealt
  // with (found and reported printed, or waiting for the spooler to answer).
  bool settleSubmittedBefore(PrintTask& task);
  // Marks every task of a document submitted before it goes; false (logged once, the tasks
  // waiting) when a mark could not be saved.
  bool markSubmitted(const QList<PrintTask*>& tasks, const QString& printer);
  // Prints the task alone; true when it is finished (printed, or nothing to print).
  bool printSingle(PrintTask& task);
  // Prints the task together with the one before it in the queue, or alone; true when
  // finished. *partner is set when a second task went out with it.
  bool printCombined(PrintTask& task, PrintTask** partner);
  // A photo task left the queue printed or cancelled: media count, automatic bookmark,
  // the window's notices, removal.
  void finishPhoto(PrintTask& task, bool printed, const QString& printedOn, const PrintThreadSettings& settings);
  void printAutoBookmark(PrintTask& task, const PrintThreadSettings& settings);
  // Logs a failed try and records its reason in the task; a try failing as the one before it
  // is not logged again, so a job that cannot print leaves one entry, not one per pass.
  void reportFailure(PrintTask& task, const QString& reason);
  // The task's printer cannot print now: the job moves to another printer of its paper, or
  // waits (nothing is decoded or composed for it). True when it waits.
  bool waitForPrinter(PrintTask& task);
  // A try failed: when the printer turns out to have stopped, the job moves on or waits.
  void afterFailedTry(PrintTask& task);
  // Moves the job to another printer that can print; false when there is none.
  bool moveToAnotherPrinter(PrintTask& task, const QString& why);
  void setPrinterWait(PrintTask& task, const QString& why);

  Dependencies m_deps;

  mutable QMutex m_lock; // guards m_tasks, bookmark tasks' PrinterName and FailureReason
  std::vector<std::unique_ptr<PrintTask>> m_tasks;
  AddTaskHandler m_onAddTask; // set before start, then only read

  WakeSignal m_wake;
  WakeSignal m_endSignal; // set with m_endRequested; ends pauses early
  std::atomic<bool> m_endRequested{false};
  std::unique_ptr<QThread> m_thread;

  // Pass state, print thread only.
  bool m_inPass = false;
  int m_index = -1;
  bool m_passOnlyWaited = false;    // every task of the pass so far waited for its printer
  bool m_lastTaskWaited = false;
  bool m_waitingForPrinters = false;
  quint64 m_wakesAtPassStart = 0;
  std::atomic<quint64> m_wakes{0}; // Wake() calls, so a wake during a pass is not slept through
};
