/*
 * Turns print commands into queued jobs, and the print thread's reports into task-list updates,
 * receipts and accounting. A page, selection or cell command checks its photos, asks for a package
 * where packages apply and runs a TStartPrintTask on this object. EnqueuePhoto fills a job, picks
 * its printer and adds it to the queue, which journals it on the way in; reports come back through
 * onPrintTask and onPrintIdle. The queue and the printer-state monitor call into each other
 * through callbacks holding this object, so both must be stopped before it goes.
 */
#include "printflow/PrintFlow.h"

#include "ClientConfig.h"
#include "DefaultPrinterIndex.h"
#include "printflow/IPrintJournal.h"
#include "ImportInfo.h"
#include "MessageTarget.h"
#include "printflow/JobPrinterChoice.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "PhotoStoreNames.h"
#include "printflow/PrintJobAccounting.h"
#include "PrintPackageCatalogue.h"
#include "printflow/PrintTaskListModel.h"
#include "PrinterBackend.h"
#include "PrinterBindings.h"
#include "printflow/ReceiptMode.h"
#include "ReceiptPrinter.h"
#include "printflow/TStartPrintTask.h"
#include "printflow/TfrmSelPrintPackage.h"

#include <QFileInfo>

PrintFlow::PrintFlow(Setup setup) : m_setup(std::move(setup)) {
  if (m_setup.photos == nullptr) {
    m_setup.photos = &PhotoList();
  }
  // Filled in before anything below is built: the queue, the monitor, the receipts and the
  // accounting each get this function from m_setup.
  if (!m_setup.addLog) {
    m_setup.addLog = [](const QString& action, const QString& detail, bool success) {
      AddLog(action, detail, success ? 1 : 0);
    };
  }
  TPrintThread::Dependencies queue;
  queue.target = m_setup.printThreadTarget;
  queue.photos = m_setup.photoPrinter;
  queue.bookmarks = m_setup.bookmarkPrinter;
  queue.addLog = m_setup.addLog;
  queue.pauses = m_setup.pauses;
  // The monitor's callbacks use m_queue, which does not exist until further down, so none of them
  // may run before start(). Without a target the queue gets neither states nor a reroute function.
  if (m_setup.printerStateTarget != nullptr) {
    m_printerStates = makePrinterStateMonitor();
    queue.printerStates = m_printerStates;
    queue.reroute = [this](const PrintTask& task) { return anotherPrinterFor(task); };
  }
  queue.markSubmitted = [this](const PrintTask& task, const QString& printer) {
    // Loaded once, so the null test and the call use the same pointer even if setJournal runs in
    // between. Without a journal the answer is true, as if the job had been marked.
    IPrintJournal* journal = m_journal.load();
    return journal == nullptr || journal->markSubmitted(task, printer);
  };
  m_queue = std::make_unique<TPrintThread>(std::move(queue));
  // Journaled in every network mode: the offline store keeps records and transfers while the
  // station is offline, but nothing else keeps a queued print job, and a sale lost in a crash
  // is never printed.
  m_queue->setOnAddTask([this](PrintTask& task, bool notify) {
    IPrintJournal* journal = m_journal.load();
    if (notify && journal != nullptr) {
      journal->journalQueuedTask(task);
    }
  });
  m_taskList = std::make_unique<PrintTaskListModel>(*m_queue);
  m_receipts = std::make_unique<ReceiptPrinter>(*m_setup.backend, m_setup.addLog);
  // The accounting keeps a plain pointer to the receipt printer, so the receipts are made first.
  // Members are destroyed in reverse order of declaration, which also lets the accounting go
  // before them.
  PrintJobAccounting::Setup accounting;
  accounting.database = m_setup.database;
  accounting.receipts = m_receipts.get();
  accounting.addLog = m_setup.addLog;
  m_accounting = std::make_unique<PrintJobAccounting>(std::move(accounting));
}

// Member order alone would not do here: m_queue is declared after m_printerStates and so is
// destroyed first, while the monitor's callbacks still reach for it.
PrintFlow::~PrintFlow() {
  // The monitor's reports wake the print queue: it ends before the queue goes.
  if (m_printerStates != nullptr) {
    m_printerStates->stop();
  }
}

// The pointer goes to two users, the queue's callbacks here and the accounting; both have to be
// changed together. It is not owned.
void PrintFlow::setJournal(IPrintJournal* journal) {
  m_journal = journal;
  m_accounting->setJournal(journal);
}

void PrintFlow::setRecordSink(IPrintRecordSink* records) { m_accounting->setRecordSink(records); }

void PrintFlow::start() {
  m_queue->start();
  if (m_printerStates != nullptr) {
    m_printerStates->start();
  }
}

void PrintFlow::stop(MessagePort* port, MessagePort* printerStatePort) {
  // The print thread first: it may still ask the monitor about a printer.
  m_queue->stop(port);
  if (m_printerStates != nullptr) {
    m_printerStates->stop(printerStatePort);
  }
}

std::shared_ptr<PrinterStateMonitor> PrintFlow::makePrinterStateMonitor() {
  PrinterStateMonitor::Dependencies monitor;
  monitor.backend = m_setup.backend;
  monitor.mediaLibrary = m_setup.mediaLibrary;
  monitor.watched = [this] { return watchedPrinters(); };
  monitor.busy = [this] { return m_queue->TaskCount() > 0; };
  monitor.onChange = [this](const QList<PrinterStateChange>& changes) {
    // A printer that can print again ends the wait of the jobs held for it.
    for (const PrinterStateChange& change : changes) {
      // Only a change to "can print" counts. Unable before and able now wakes the queue, as does a
      // first report (no earlier state) of an able printer; able before and after does not. One
      // wake serves the whole batch, so the loop ends there.
      if (canPrint(change.after) && (!change.before.has_value() || !canPrint(*change.before))) {
        m_queue->Wake();
        break;
      }
    }
    // Sent for every change, woken queue or not, and without data: the receiver reads the current
    // states from the monitor. The target is not null, since the monitor is made only when there
    // is one.
    m_setup.printerStateTarget->send(WindowMessage::WM_PRINTER_STATE, 0, MessagePayload());
  };
  monitor.addLog = m_setup.addLog;
  monitor.intervals = m_setup.printerStateIntervals;
  return std::make_shared<PrinterStateMonitor>(std::move(monitor));
}

QStringList PrintFlow::watchedPrinters() const {
  QStringList printers;
  for (const TPrinterBinding& binding : PrinterBindingsSnapshot()) {
    printers += binding.Printers;
  }
  {
    // The lock covers just the three names and is released before the queue is asked, so it is not
    // held during the queue's own calls.
    QReadLocker locker(&ClientConfigLock());
    const TClientConfig& config = ClientConfig();
    printers << config.ReceiptPrintName << config.BookMark.BookMarkPrint << config.ThumbPrintData.ThumbPrintName;
  }
  // Walks until a row is missing instead of counting first, because the print thread can take jobs
  // out during the walk.
  for (int row = 0;; ++row) {
    const std::optional<PrintQueueRow> queued = m_queue->rowAt(row);
    if (!queued.has_value()) {
      break;
    }
    printers << queued->PrinterName;
  }
  // Unset names are empty and would be watched as a printer. With A and B bound, B for receipts
  // and no bookmark printer, the result is A, B.
  printers.removeAll(QString());
  printers.removeDuplicates();
  return printers;
}

PrinterAvailability PrintFlow::availability() const {
  if (m_printerStates == nullptr) {
    return {};
  }
  // The function holds its own share of the monitor, so it stays valid however long the caller
  // keeps it.
  return [states = m_printerStates](const QString& printer) { return canPrint(states->current(printer)); };
}

QString PrintFlow::anotherPrinterFor(const PrintTask& task) const {
  {
    QReadLocker locker(&ClientConfigLock());
    if (!ClientConfig().BindingPrinter) {
      return {}; // without bindings a job has no other printer of its paper
    }
  }
  // The backend is asked before the bindings are locked, so a slow answer does not hold up other
  // users of the bindings.
  const QStringList installed = m_setup.backend->printerNames();
  QMutexLocker locker(&PrinterBindingsLock());
  return ChooseAvailablePrinter(task.PaperIndex, PrinterBindings(), installed, task.PrinterName, availability());
}

void PrintFlow::log(const QString& action, const QString& detail, bool success) const {
  m_setup.addLog(action, detail, success);
}

// Gives nullopt when the operator cancels, -1 for printing without a package, else the package's
// index. Callers must test has_value(): -1 is a value and the request goes on.
std::optional<int> PrintFlow::choosePackage(const PrintFlowHooks::Placement& place) {
  if (!ClientConfig().EnablePrintPackage || PrintPackages().isEmpty()) {
    return -1;
  }
  if (m_hooks.pickPackage) {
    return m_hooks.pickPackage(place);
  }
  TfrmSelPrintPackage dialog(PrintPackages());
  if (place) {
    // The dialog has not been shown yet, so the larger of its hint and its size is used in each
    // direction: a hint of 300x200 and a size of 280x240 give 300x240.
    dialog.move(place(dialog.sizeHint().expandedTo(dialog.size())));
  }
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return dialog.chosenIndex();
}

namespace {

// Turns the picker's answer into a copy of the package. An index of -1 gives none, as does 3 when
// there are three packages.
std::optional<TPrintPackage> packageAt(int index) {
  if (!ClientConfig().EnablePrintPackage || index < 0 || index >= PrintPackages().size()) {
    return std::nullopt;
  }
  return PrintPackages().at(index);
}

} // namespace

bool PrintFlow::printCell(int photoIndex, int tag, const PrintFlowHooks::Placement& place,
                          const std::function<void()>& beforeRequest) {
  if (photoIndex < 0 || photoIndex >= photos().size()) {
    return false;
  }
  const std::optional<int> package = choosePackage(place);
  if (!package.has_value()) {
    return false;
  }
  if (beforeRequest) {
    beforeRequest();
  }
  TStartPrintTask(*this, {TStartPrintTask::OnePhoto, tag, photoIndex, packageAt(*package)}).run();
  return true;
}

bool PrintFlow::printCurrentPage(const PrintFlowHooks::Placement& place) {
  return printMany(TStartPrintTask::CurrentPage, place);
}

bool PrintFlow::printSelection(const PrintFlowHooks::Placement& place) {
  return printMany(TStartPrintTask::SelectedPhotos, place);
}

void PrintFlow::applyConfiguredReceiptMode() { setReceiptMode(ComputeReceiptMode(ClientConfig())); }

// The mode travels as an int because the header does not know TStartPrintTask; the two callers
// pass only its own values, so the cast back holds.
bool PrintFlow::printMany(int mode, const PrintFlowHooks::Placement& place) {
  if (photos().isEmpty()) {
    return false;
  }
  // Applied before the picker opens, so the configured mode stays in force even when the picker is
  // cancelled.
  applyConfiguredReceiptMode();
  const std::optional<int> package = choosePackage(place);
  if (!package.has_value()) {
    return false;
  }
  TStartPrintTask(*this, {static_cast<TStartPrintTask::Mode>(mode), -1, -1, packageAt(*package)}).run();
  return true;
}

bool PrintFlow::printBookmarks() {
  if (photos().isEmpty()) {
    return false;
  }
  applyConfiguredReceiptMode();
  // Tag 2 asks for bookmarks, where the cell buttons use 0 and 1. Packages do not apply to them,
  // so no picker opens.
  TStartPrintTask(*this, {TStartPrintTask::SelectedPhotos, 2, -1, std::nullopt}).run();
  return true;
}

void PrintFlow::printAccounts() {
  for (const TBillsreceivable& bill : m_bills.bills()) {
    if (ReceivableBills::hasCopies(bill)) {
      (void)m_receipts->PrintBillReceivable(bill, m_receiptOnlyPricing);
    }
  }
  m_bills.resetCounts();
  if (m_hooks.enablePrintAccounts) {
    m_hooks.enablePrintAccounts(false);
  }
}

bool PrintFlow::cancelTask(int row) {
  if (!m_queue->cancelTask(row)) {
    return false;
  }
  m_taskList->refreshAll();
  return true;
}

// Accepts null, so the result of taskAtRow can be passed on unchecked.
bool PrintFlow::cancelTask(const PrintTask* task) {
  if (task == nullptr || !m_queue->cancelTask(task)) {
    return false;
  }
  m_taskList->refreshAll();
  return true;
}

const PrintTask* PrintFlow::taskAtRow(int row) const {
  const std::optional<PrintQueueRow> shown = m_queue->rowAt(row);
  return shown ? shown->task : nullptr;
}

void PrintFlow::EnqueuePhoto(const PhotoRecord& photo, bool packageFlag, int packageFee) {
  EnqueuePhoto(photo, packageFlag, packageFee, installedPrinters());
}

PrintFlow::InstalledPrinters PrintFlow::installedPrinters() const {
  return {m_setup.backend->printerNames(), m_setup.backend->defaultPrinterName()};
}

// The job is filled completely before AddTask, since the print thread may take it as soon as it is
// queued.
void PrintFlow::EnqueuePhoto(const PhotoRecord& photo, bool packageFlag, int packageFee,
                             const InstalledPrinters& printers) {
  auto task = std::make_unique<PrintTask>();
  task->PhotoPath = photo.FileName;
  task->FramePath = photo.FrameName;
  task->PaperIndex = photo.Paper;
  task->Kind = photo.PrintType;
  task->Copies = photo.Copies;
  task->ColorTemplateIndex = photo.ColorIndex;
  task->SequenceNo = m_queue->nextSequenceNo();
  task->ExtraCosts = photo.Extracost;
  task->Rotation = photo.Angle;
  task->HasPackageFee = packageFlag;
  // A fee passed without the flag is dropped: flag false with 500 is stored as 0.
  task->PackageFee = packageFlag ? packageFee : 0;
  {
    QMutexLocker locker(&PrinterBindingsLock());
    task->PrinterName = ChooseJobPrinter(photo.Paper, ClientConfig().BindingPrinter, PrinterBindings(), printers.names,
                                         DefaultPrinterIndex(), printers.defaultName, availability());
  }
  // The true is the notify flag that makes the queue's add callback journal the job. Ownership
  // passes to the queue, so task must not be used afterwards.
  m_queue->AddTask(std::move(task), true);
  m_taskList->refreshRowCount();
}

void PrintFlow::addPhotoToBill(const PhotoRecord& photo, bool packageUsed, int amount) {
  // A photo kept off the bills (per-job receivables, a receipt-only sale) leaves the button
  // as "打印应收单" last set it.
  if (m_bills.addPhoto(photo, packageUsed, amount, ClientConfig(), ImportBatches()) && m_hooks.enablePrintAccounts) {
    m_hooks.enablePrintAccounts(true);
  }
}

void PrintFlow::addToDownloadList(const PhotoRecord& photo, bool emptyFirst) {
  if (emptyFirst) {
    m_downloadReceipts.clear();
  }
  m_downloadReceipts.append({FileNameWithoutExtension(photo.FileName), photo.Copies});
}

void PrintFlow::wake() { m_queue->Wake(); }

void PrintFlow::onPrintTask(qint64 wParam, const MessagePayload& payload) {
  PrintTask* task = payload.record<PrintTask>();
  switch (wParam) {
  case 0:
    if (task != nullptr) {
      m_taskList->refreshTask(task);
    }
    break;
  // The queue is searched for the pointer before anything is read through it: a job that has left
  // the queue may already be freed. Keep the tests in this order.
  case 1:
    // A cancelled job is not accounted, nor one that left the queue without printing: a
    // photo deleted or unreadable after it was queued was never sold on paper.
    if (task != nullptr && m_queue->indexOf(task) >= 0 && task->state() != PrintTaskCancelled &&
        task->state() != PrintTaskError && !task->NothingPrinted) {
      m_accounting->accountPrintedJob(*task, receiptMode());
    }
    break;
  case 2:
    m_taskList->refreshRowCount();
    break;
  default:
    break;
  }
}

void PrintFlow::onPrintIdle() {
  const TClientConfig& config = ClientConfig();
  // Prints here only with receipts merged per request and both automatic printing settings off.
  if (!config.AutoPrintPhoto && !config.AutoPrintDownloadReceipt && receiptMode() == 2 && config.PrintDownloadReceipt) {
    (void)m_receipts->PrintMergedDownloadReceipt(m_downloadReceipts);
  }
}

void PrintFlow::accountIdPhotoSheet(const QString& firstPhotoPath, const QString& templateName,
                                    const QString& printer) {
  m_accounting->accountIdPhotoSheet(firstPhotoPath, templateName, printer);
}
