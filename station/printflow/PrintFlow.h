#pragma once

#include "OperationLog.h"
#include "MessagePayload.h"
#include "printflow/JobPrinterChoice.h"
#include "printflow/PrintFlowHooks.h"
#include "printflow/ReceivableBills.h"
#include "TDownreceipt.h"
#include "PrinterStateMonitor.h"
#include "TPrintThread.h"

#include <QPoint>

#include <atomic>
#include <functional>
#include <memory>

class CpusbxpmLibrary;
class IPhotoJobPrinter;
class IPrintJournal;
class IPrintRecordSink;
class ISingleBookmarkPrinter;
class LocalRecordDatabase;
class MessagePort;
class MessageTarget;
class PrintJobAccounting;
class PrintTaskListModel;
class PrinterBackend;
class ReceiptPrinter;
struct PhotoRecord;
class TPhotoList;

// The print commands of the main window and everything behind them: the print thread and its
// queue, the task list's model, the receipts, the receivable bills and the download receipt
// list, the window's receipt mode, and the accounting of printed jobs. The window creates it
// in its start sequence, routes the print thread's messages to onPrintTask and onPrintIdle,
// connects its buttons to the commands, and calls stop() in its end sequence.
// UI thread only (the print thread reports through the window's port); owned by the window.
class PrintFlow final {
public:

  struct Setup {
    MessageTarget* printThreadTarget = nullptr; // the window's port for the print thread
    std::shared_ptr<PrinterBackend> backend;    // printers for jobs and receipts
    std::shared_ptr<IPhotoJobPrinter> photoPrinter;
    std::shared_ptr<ISingleBookmarkPrinter> bookmarkPrinter; // may be null until bookmarks exist
    // The window's local record database, looked up when a job is accounted (the window
    // opens it after the print flow is installed); null or returning null: no local rows.
    std::function<LocalRecordDatabase*()> database;
    TPhotoList* photos = nullptr;               // the photos printed from; null: PhotoList()
    AddLogFunction addLog;                      // default: AddLog
    TPrintThread::Pauses pauses;
    // Where the printer-state monitor reports (WM_PRINTER_STATE). Null: printer states are
    // not watched and every job is simply tried on its printer.
    MessageTarget* printerStateTarget = nullptr;
    std::shared_ptr<CpusbxpmLibrary> mediaLibrary{}; // media counts beside the spooler's; may be null
    PrinterStateMonitor::Intervals printerStateIntervals{};
  };

  explicit PrintFlow(Setup setup);
  ~PrintFlow();
  PrintFlow(const PrintFlow&) = delete;
  PrintFlow& operator=(const PrintFlow&) = delete;

  [[nodiscard]] PrintFlowHooks& hooks() { return m_hooks; }
  void setJournal(IPrintJournal* journal);
  void setRecordSink(IPrintRecordSink* records);

  [[nodiscard]] TPrintThread& queue() { return *m_queue; }
  [[nodiscard]] PrintTaskListModel& taskList() { return *m_taskList; }
  [[nodiscard]] ReceiptPrinter& receipts() { return *m_receipts; }
  [[nodiscard]] ReceivableBills& bills() { return m_bills; }
  [[nodiscard]] TDownReceiptArray& downloadReceipts() { return m_downloadReceipts; }
  // ReceiptMode: 1 receipts per job, 2 merged per request. The print flow alone keeps it; the
  // import asks for it through its hand-overs.
  [[nodiscard]] int receiptMode() const { return m_receiptMode; }
  void setReceiptMode(int mode) { m_receiptMode = mode; }
  // Takes the mode the current settings give (at start, after the settings, per request).
  void applyConfiguredReceiptMode();
  [[nodiscard]] bool receiptOnlyPricing() const { return m_receiptOnlyPricing; }
  void setReceiptOnlyPricing(bool on) { m_receiptOnlyPricing = on; }
  [[nodiscard]] TPhotoList& photos() { return *m_setup.photos; }
  [[nodiscard]] const std::shared_ptr<PrinterBackend>& printers() const { return m_setup.backend; }
  // The printer-state monitor; null when states are not watched.
  [[nodiscard]] PrinterStateMonitor* printerStates() const { return m_printerStates.get(); }
  // The printers whose state matters: the bound ones, the receipt, bookmark and ID-photo
  // printers, and those of queued jobs. Any thread.
  [[nodiscard]] QStringList watchedPrinters() const;

  // The print thread: started with the window, stopped (port closed, woken, joined while the
  // UI keeps serving its calls) before the window goes.
  void start();
  void stop(MessagePort* port, MessagePort* printerStatePort = nullptr);

  // Commands; false when nothing was started. When packages apply the picker opens first,
  // placed by place; cancelling it starts nothing.
  // Cell buttons "照片" (tag 0) and "小票" (tag 1): one photo.
  // beforeRequest runs once the package is chosen, just before the request (the cell's
  // copies edit goes to "0").
  bool printCell(int photoIndex, int tag, const PrintFlowHooks::Placement& place = {},
                 const std::function<void()>& beforeRequest = {});
  // "打印整页" and "打印选中" (key P).
  bool printCurrentPage(const PrintFlowHooks::Placement& place = {});
  bool printSelection(const PrintFlowHooks::Placement& place = {});
  // "打印书签" with the single bookmark style: the selected photos as bookmark jobs.
  bool printBookmarks();
  // A printed ID-photo sheet: priced and recorded as one ID photo.
  void accountIdPhotoSheet(const QString& firstPhotoPath, const QString& templateName, const QString& printer);
  // "打印应收单": the receivable receipt of every bill with copies, then all bills from zero.
  void printAccounts();
  // "取消打印": cancels the job of the row; false when the row is outside the queue.
  bool cancelTask(int row);
  bool cancelTask(const PrintTask* task);
  // The task shown in a row of the task list now; null for no row. Only for comparing and
  // cancelling: the print thread may free it once it leaves the queue.
  [[nodiscard]] const PrintTask* taskAtRow(int row) const;

  // Building blocks, also used by the import's automatic printing.
  // A job for the photo (printer by the bindings' round robin) at the end of the queue.
  void EnqueuePhoto(const PhotoRecord& photo, bool packageFlag = false, int packageFee = 0);
  // The printers a job can go to, asked of the spooler once for a whole request.
  struct InstalledPrinters {
    QStringList names;
    QString defaultName;
  };
  [[nodiscard]] InstalledPrinters installedPrinters() const;
  void EnqueuePhoto(const PhotoRecord& photo, bool packageFlag, int packageFee, const InstalledPrinters& printers);
  void addPhotoToBill(const PhotoRecord& photo, bool packageUsed, int amount);
  void addToDownloadList(const PhotoRecord& photo, bool emptyFirst);
  void wake();

  // The print thread's messages. The idle report prints the merged download receipt; the
  // window logs the end of the queue and saves the log itself.
  void onPrintTask(qint64 wParam, const MessagePayload& payload);
  void onPrintIdle();

private:
  // The page or the selection (a TStartPrintTask mode): the package asked for, then the request.
  bool printMany(int mode, const PrintFlowHooks::Placement& place);
  [[nodiscard]] std::optional<int> choosePackage(const PrintFlowHooks::Placement& place);
  void log(const QString& action, const QString& detail, bool success) const;
  [[nodiscard]] std::shared_ptr<PrinterStateMonitor> makePrinterStateMonitor();
  // Whether a printer can print now, by the monitor; empty when states are not watched.
  [[nodiscard]] PrinterAvailability availability() const;
  // Another bound printer of the task's paper that can print now (print thread).
  [[nodiscard]] QString anotherPrinterFor(const PrintTask& task) const;

  Setup m_setup;
  PrintFlowHooks m_hooks;
  // Set on the UI thread, read by the print thread as it marks jobs submitted.
  std::atomic<IPrintJournal*> m_journal{nullptr};
  std::shared_ptr<PrinterStateMonitor> m_printerStates;
  std::unique_ptr<TPrintThread> m_queue;
  std::unique_ptr<PrintTaskListModel> m_taskList;
  std::unique_ptr<ReceiptPrinter> m_receipts;
  std::unique_ptr<PrintJobAccounting> m_accounting;
  ReceivableBills m_bills;
  TDownReceiptArray m_downloadReceipts;
  int m_receiptMode = 1;
  bool m_receiptOnlyPricing = false;
};
