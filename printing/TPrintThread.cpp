#include "TPrintThread.h"

#include "ClientConfig.h"
#include "IPhotoJobPrinter.h"
#include "ISingleBookmarkPrinter.h"
#include "MessageTarget.h"
#include "PrintQueueOrder.h"
#include "PrinterStateMonitor.h"
#include "StopWorker.h"

#include <QFileInfo>
#include <QThread>

namespace {

const QString kMarkNotSaved = QStringLiteral("任务记录无法保存，暂不打印");
const QString kSpoolerUnreachable = QStringLiteral("无法查询打印机“%1”的作业记录");

bool isPhotoKind(const PrintTask& task) {
  return task.Kind == PrintTaskPhoto || task.Kind == PrintTaskPhotoAndReceipt;
}

} // namespace

PrintThreadSettings PrintThreadSettings::fromClientConfig() {
  QReadLocker locker(&ClientConfigLock());
  const TClientConfig& config = ClientConfig();
  return {config.CombinePrint, config.BookMark.AutoPrintBookMark, config.BookMark.BookMarkStyle,
          config.BookMark.BookMarkPrint};
}

TPrintThread::TPrintThread(Dependencies dependencies) : m_deps(std::move(dependencies)) {
  Q_ASSERT(m_deps.target != nullptr && m_deps.photos != nullptr);
}

TPrintThread::~TPrintThread() {
  if (m_thread != nullptr && m_thread->isRunning()) {
    m_endRequested = true;
    m_endSignal.set();
    m_wake.set();
    m_thread->wait();
  }
  ClearTasks();
}

void TPrintThread::setOnAddTask(AddTaskHandler handler) { m_onAddTask = std::move(handler); }

void TPrintThread::AddTask(std::unique_ptr<PrintTask> task, bool notify) {
  if (task == nullptr) {
    return;
  }
  if (m_onAddTask) {
    m_onAddTask(*task, notify);
  }
  QMutexLocker locker(&m_lock);
  m_tasks.push_back(std::move(task));
}

void TPrintThread::DeleteTask(int index) {
  std::unique_ptr<PrintTask> removed;
  QMutexLocker locker(&m_lock);
  if (index >= 0 && index < static_cast<int>(m_tasks.size())) {
    removed = std::move(m_tasks[static_cast<size_t>(index)]);
    m_tasks.erase(m_tasks.begin() + index);
  }
}

void TPrintThread::ClearTasks() {
  for (int index = TaskCount() - 1; index >= 0; --index) {
    DeleteTask(index);
  }
}

int TPrintThread::TaskCount() const {
  QMutexLocker locker(&m_lock);
  return static_cast<int>(m_tasks.size());
}

void TPrintThread::Wake() {
  ++m_wakes;
  m_wake.set();
}

int TPrintThread::nextSequenceNo() const {
  QMutexLocker locker(&m_lock);
  return m_tasks.empty() ? 0 : m_tasks.back()->SequenceNo + 1;
}

bool TPrintThread::cancelTask(int index) {
  QMutexLocker locker(&m_lock);
  if (index < 0 || index >= static_cast<int>(m_tasks.size())) {
    return false;
  }
  m_tasks[static_cast<size_t>(index)]->cancel();
  return true;
}

bool TPrintThread::cancelTask(const PrintTask* task) {
  QMutexLocker locker(&m_lock);
  for (const std::unique_ptr<PrintTask>& queued : m_tasks) {
    if (queued.get() == task) {
      queued->cancel();
      return true;
    }
  }
  return false;
}

std::optional<PrintQueueRow> TPrintThread::rowAt(int index) const {
  QMutexLocker locker(&m_lock);
  if (index < 0 || index >= static_cast<int>(m_tasks.size())) {
    return std::nullopt;
  }
  const PrintTask& task = *m_tasks[static_cast<size_t>(index)];
  return PrintQueueRow{task.PhotoPath, task.PrinterName,   task.PaperIndex,  task.state(),
                       task.Kind,      task.FailureReason, task.PrinterWait, &task};
}

int TPrintThread::indexOf(const PrintTask* task) const {
  QMutexLocker locker(&m_lock);
  for (size_t index = 0; index < m_tasks.size(); ++index) {
    if (m_tasks[index].get() == task) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

void TPrintThread::reorderByPaper() {
  QMutexLocker locker(&m_lock);
  ReorderByPaperIndex(m_tasks, [](const std::unique_ptr<PrintTask>& task) { return task->PaperIndex; });
}

PrintTask* TPrintThread::taskAt(int index) const {
  QMutexLocker locker(&m_lock);
  if (index < 0 || index >= static_cast<int>(m_tasks.size())) {
    return nullptr;
  }
  return m_tasks[static_cast<size_t>(index)].get();
}

PrintTask* TPrintThread::taskBefore(const PrintTask& task) const {
  QMutexLocker locker(&m_lock);
  for (std::size_t i = 1; i < m_tasks.size(); ++i) {
    if (m_tasks[i].get() == &task) {
      return m_tasks[i - 1].get();
    }
  }
  return nullptr;
}

void TPrintThread::leaveQueue(PrintTask& task, std::chrono::milliseconds pauseBeforeGone) {
  send(1, &task);
  removeTask(&task);
  pause(pauseBeforeGone);
  send(2, nullptr);
}

void TPrintThread::removeTask(PrintTask* task) {
  std::unique_ptr<PrintTask> removed;
  QMutexLocker locker(&m_lock);
  for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
    if (it->get() == task) {
      removed = std::move(*it);
      m_tasks.erase(it);
      return;
    }
  }
}

void TPrintThread::setPrinterName(PrintTask& task, const QString& printer) {
  QMutexLocker locker(&m_lock);
  task.PrinterName = printer;
}

void TPrintThread::start() {
  if (m_thread != nullptr) {
    return;
  }
  m_thread.reset(QThread::create([this] { run(); }));
  m_thread->setObjectName(QStringLiteral("TPrintThread"));
  m_thread->start();
}

void TPrintThread::stop(MessagePort* port) {
  if (m_thread == nullptr) {
    return;
  }
  StopWorker(
      *m_thread, port,
      [this] {
        m_endRequested = true;
        m_endSignal.set();
      },
      &m_wake);
}

bool TPrintThread::isRunning() const { return m_thread != nullptr && m_thread->isRunning(); }

void TPrintThread::run() {
  while (!endRequested()) {
    // Reset before the queue is looked at: a Wake after this point ends the wait below.
    m_wake.reset();
    if (!processNext()) {
      if (!endRequested()) {
        m_wake.wait();
      }
    } else if (m_waitingForPrinters && !endRequested()) {
      (void)m_wake.waitFor(m_deps.pauses.printersDownRecheck);
    }
  }
}

bool TPrintThread::processNext() {
  m_waitingForPrinters = false;
  if (!m_inPass) {
    send(2, nullptr);
    m_index = TaskCount() - 1;
    m_inPass = true;
    m_passOnlyWaited = true;
    m_wakesAtPassStart = m_wakes.load();
  }
  if (!endRequested()) {
    if (PrintTask* task = taskAt(m_index)) {
      m_lastTaskWaited = false;
      m_index -= processTask(*task, PrintThreadSettings::fromClientConfig());
      m_passOnlyWaited = m_passOnlyWaited && m_lastTaskWaited;
      // A job that only waited for its printer put nothing on paper: nothing to pace.
      if (!m_lastTaskWaited) {
        pause(m_deps.pauses.afterTask);
      }
      return true;
    }
  }
  m_inPass = false;
  if (endRequested() || TaskCount() > 0) {
    // Passes over jobs that all wait for printers would only look at the same states
    // again: sleep until a printer changes (or a job is added), unless that happened already.
    m_waitingForPrinters = !endRequested() && m_passOnlyWaited && m_wakes.load() == m_wakesAtPassStart;
    return true;
  }
  sendIdle();
  return false;
}

int TPrintThread::processTask(PrintTask& task, const PrintThreadSettings& settings) {
  switch (task.Kind) {
  case PrintTaskPhoto:
  case PrintTaskPhotoAndReceipt:
    return processPhoto(task, settings);
  case PrintTaskReceiptOnly:
    processReceiptOnly(task);
    return 1;
  case PrintTaskBookmark:
    processBookmark(task, settings);
    return 1;
  default:
    return 1; // unknown kinds stay queued
  }
}

int TPrintThread::processPhoto(PrintTask& task, const PrintThreadSettings& settings) {
  if (task.isCancelled()) {
    finishPhoto(task, false, {}, settings);
    return 1;
  }
  if (settleSubmittedBefore(task)) {
    return 1;
  }
  if (waitForPrinter(task)) {
    m_lastTaskWaited = true;
    return 1;
  }
  if (!settings.CombinePrint) {
    if (printSingle(task)) {
      finishPhoto(task, true, task.PrinterName, settings);
    } else if (!endRequested()) {
      task.PaperLeft = m_deps.photos->mediaRemaining(task.PrinterName);
      afterFailedTry(task);
    }
    return 1;
  }

  PrintTask* partner = nullptr;
  if (!printCombined(task, &partner)) {
    if (!endRequested()) {
      task.PaperLeft = m_deps.photos->mediaRemaining(task.PrinterName);
      afterFailedTry(task);
    }
    return 1;
  }
  // Copied first: finishing the task takes it out of the queue and frees it.
  const QString printedOn = task.PrinterName;
  finishPhoto(task, true, printedOn, settings);
  if (partner == nullptr) {
    return 1;
  }
  // The second photo went out with this one: it leaves the queue as the next step, without
  // printing again. Its media count is that of the printer it was printed on.
  pause(m_deps.pauses.afterTask);
  finishPhoto(*partner, true, printedOn, settings);
  return 2;
}

bool TPrintThread::settleSubmittedBefore(PrintTask& task) {
  if (task.SubmittedTo.isEmpty()) {
    return false;
  }
  const QString printer = task.SubmittedTo;
  switch (m_deps.photos->findSubmittedJob(task)) {
  case SpoolerJobLookup::NotFound:
    task.SubmittedTo.clear(); // it never reached the printer: printed as any other job
    setPrinterWait(task, {});
    return false;
  case SpoolerJobLookup::Unreachable:
    // Printing it blindly could put the photo on paper twice: it waits for an answer.
    reportFailure(task, kSpoolerUnreachable.arg(printer));
    setPrinterWait(task, kSpoolerUnreachable.arg(printer));
    m_lastTaskWaited = true;
    return true;
  case SpoolerJobLookup::Found:
    break;
  }
  // The spooler took it before the restart: it is reported printed (and accounted) without
  // printing it, nor its automatic bookmark, again.
  log(QStringLiteral("恢复打印任务：") + PhotoNumberOf(task),
      kLogSucceeded + QStringLiteral("重启前已交给打印机“%1”，不再打印").arg(printer), true);
  task.SubmittedTo.clear();
  setPrinterWait(task, {});
  task.setStateUnlessCancelled(PrintTaskDone);
  send(0, &task);
  task.PaperLeft = m_deps.photos->mediaRemaining(printer);
  leaveQueue(task);
  return true;
}

bool TPrintThread::markSubmitted(const QList<PrintTask*>& tasks, const QString& printer) {
  if (!m_deps.markSubmitted) {
    return true;
  }
  for (PrintTask* task : tasks) {
    if (!m_deps.markSubmitted(*task, printer)) {
      reportFailure(*task, kMarkNotSaved);
      for (PrintTask* waiting : tasks) {
        waiting->setStateUnlessCancelled(PrintTaskWaiting);
        send(0, waiting);
      }
      return false;
    }
  }
  return true;
}

bool TPrintThread::printSingle(PrintTask& task) {
  send(0, &task);
  task.setStateUnlessCancelled(PrintTaskWaiting);
  if (!QFileInfo(task.PhotoPath).isFile()) {
    // The photo was deleted after it was queued: nothing left to print.
    task.NothingPrinted = true;
    task.setStateUnlessCancelled(PrintTaskDone);
    send(0, &task);
    return true;
  }
  // A printer that cannot take the job fails it before the photo is decoded again.
  if (const auto ready = m_deps.photos->checkPrinter(task); !ready.has_value()) {
    reportFailure(task, ready.error());
    task.setStateUnlessCancelled(PrintTaskError);
    send(0, &task);
    return false;
  }
  std::optional<QImage> photo = m_deps.photos->loadPhoto(task);
  task.setStateUnlessCancelled(PrintTaskPrinting);
  send(0, &task);
  if (endRequested()) {
    // The window is closing and no longer takes reports: a print now would never be
    // accounted. The job stays queued, waiting.
    task.setStateUnlessCancelled(PrintTaskWaiting);
    return false;
  }
  if (photo.has_value()) {
    if (!markSubmitted({&task}, task.PrinterName)) {
      return false;
    }
    const tl::expected<void, QString> printed = m_deps.photos->printSingle(task, *photo);
    if (!printed.has_value()) {
      reportFailure(task, printed.error());
      task.setStateUnlessCancelled(PrintTaskError);
      send(0, &task);
      return false;
    }
  } else {
    reportFailure(task, QStringLiteral("照片无法打开"));
    task.NothingPrinted = true;
  }
  task.setStateUnlessCancelled(PrintTaskDone);
  pause(m_deps.pauses.afterPrint);
  send(0, &task);
  return true;
}

bool TPrintThread::printCombined(PrintTask& task, PrintTask** partner) {
  *partner = nullptr;
  if (!QFileInfo(task.PhotoPath).isFile()) {
    return printSingle(task); // done without printing
  }
  // The second photo of the pair is the task before this one, when it is a photo still to
  // be printed: a cancelled task or a sale without a photo must not go out on paper.
  PrintTask* second = taskBefore(task);
  // Nor one that went to a spooler before a restart: it is looked up on its own step first.
  if (second != nullptr && (!isPhotoKind(*second) || second->isCancelled() || !second->SubmittedTo.isEmpty() ||
                            !QFileInfo(second->PhotoPath).isFile())) {
    second = nullptr;
  }

  send(0, &task);
  if (const auto ready = m_deps.photos->checkPrinter(task); !ready.has_value()) {
    reportFailure(task, ready.error());
    task.setStateUnlessCancelled(PrintTaskError);
    send(0, &task);
    return false;
  }
  std::optional<QImage> first = m_deps.photos->loadPhoto(task);
  if (!first.has_value()) {
    return printSingle(task); // an unreadable photo finishes without printing, as alone
  }
  QList<LoadedPhoto> photos{{&task, std::move(*first)}};
  QList<PrintTask*> tasks{&task};
  if (second != nullptr) {
    if (std::optional<QImage> bitmap = m_deps.photos->loadPhoto(*second)) {
      photos.append({second, std::move(*bitmap)});
      tasks.append(second);
    } else {
      second = nullptr; // printed alone on its own step, which reports it
    }
  }
  const auto setStates = [&](quint8 state) {
    for (PrintTask* printing : tasks) {
      printing->setStateUnlessCancelled(state);
      send(0, printing);
    }
  };

  setStates(PrintTaskPrinting);
  if (endRequested()) {
    for (PrintTask* waiting : tasks) {
      waiting->setStateUnlessCancelled(PrintTaskWaiting);
    }
    return false;
  }
  if (!markSubmitted(tasks, task.PrinterName)) {
    return false;
  }
  const tl::expected<void, QString> printed = m_deps.photos->printCombined(task.PrinterName, photos);
  if (!printed.has_value()) {
    reportFailure(task, printed.error());
    setStates(PrintTaskError);
    return false;
  }
  for (PrintTask* printed : tasks) {
    printed->setStateUnlessCancelled(PrintTaskDone);
  }
  pause(m_deps.pauses.afterPrint);
  for (PrintTask* printed : tasks) {
    send(0, printed);
  }
  *partner = second;
  return true;
}

void TPrintThread::finishPhoto(PrintTask& task, bool finished, const QString& printedOn,
                               const PrintThreadSettings& settings) {
  if (finished) {
    task.PaperLeft = m_deps.photos->mediaRemaining(printedOn);
    if (!task.isCancelled() && settings.AutoPrintBookMark && settings.BookMarkStyle == 0) {
      printAutoBookmark(task, settings);
    }
  }
  leaveQueue(task);
}

void TPrintThread::printAutoBookmark(PrintTask& task, const PrintThreadSettings& settings) {
  const QString number = PhotoNumberOf(task);
  std::optional<QImage> photo = m_deps.photos->loadPhoto(task);
  if (!photo.has_value()) {
    return;
  }
  if (m_deps.bookmarks == nullptr) {
    log(QStringLiteral("打印书签：") + number, kLogFailed + QStringLiteral("没有书签打印功能"), false);
    return;
  }
  // Belongs to its photo's job: a photo found printed after a restart is not followed by it again.
  const tl::expected<void, QString> printed =
      m_deps.bookmarks->printSingleBookmark(settings.BookMarkPrint, *photo, task.FramePath, task.Copies, number, {});
  log(QStringLiteral("打印书签：") + number, printed.has_value() ? QString() : kLogFailed + printed.error(),
      printed.has_value());
}

void TPrintThread::processReceiptOnly(PrintTask& task) {
  task.setStateUnlessCancelled(PrintTaskDone);
  send(0, &task);
  pause(m_deps.pauses.afterPrint);
  leaveQueue(task, m_deps.pauses.afterPrint);
}

void TPrintThread::processBookmark(PrintTask& task, const PrintThreadSettings& settings) {
  if (task.isCancelled()) {
    // Cancel works for bookmarks as for photos: removed without printing.
    leaveQueue(task);
    return;
  }
  setPrinterName(task, settings.BookMarkPrint);
  if (settings.BookMarkStyle != 0) {
    return; // template styles are printed from the bookmark dialog; the task waits (or is cancelled)
  }
  if (settleSubmittedBefore(task)) {
    return;
  }
  const QString number = PhotoNumberOf(task);
  if (std::optional<QImage> photo = m_deps.photos->loadPhoto(task)) {
    if (m_deps.bookmarks == nullptr) {
      // Nothing can print it: it leaves the queue as an error and is not accounted.
      log(QStringLiteral("打印书签：") + number, kLogFailed + QStringLiteral("没有书签打印功能"), false);
      task.setStateUnlessCancelled(PrintTaskError);
      leaveQueue(task);
      return;
    }
    task.setStateUnlessCancelled(PrintTaskPrinting);
    send(0, &task);
    if (!markSubmitted({&task}, settings.BookMarkPrint)) {
      return; // waits: printed without the mark, a restart could print it again
    }
    const tl::expected<void, QString> printed = m_deps.bookmarks->printSingleBookmark(
        settings.BookMarkPrint, *photo, task.FramePath, task.Copies, number, task.JobId);
    if (!printed.has_value()) {
      log(QStringLiteral("打印书签：") + number, kLogFailed + printed.error(), false);
      task.setStateUnlessCancelled(PrintTaskWaiting);
      send(0, &task);
      return; // tried again on the next pass, like a photo
    }
  } else {
    // Done without paper, as an unreadable photo job: the window must not bill it.
    task.NothingPrinted = true;
    task.setStateUnlessCancelled(PrintTaskDone);
    leaveQueue(task);
    log(QStringLiteral("打印书签：") + number, kLogFailed + QStringLiteral("照片无法打开"), false);
    return;
  }
  task.setStateUnlessCancelled(PrintTaskDone);
  leaveQueue(task);
  log(QStringLiteral("打印书签：") + number, QString(), true);
}

void TPrintThread::reportFailure(PrintTask& task, const QString& reason) {
  {
    QMutexLocker locker(&m_lock);
    if (task.FailureReason == reason) {
      return;
    }
    task.FailureReason = reason;
  }
  log(QStringLiteral("打印照片失败,文件名：") + QFileInfo(task.PhotoPath).fileName(), kLogFailed + reason,
      false);
}

bool TPrintThread::waitForPrinter(PrintTask& task) {
  if (m_deps.printerStates == nullptr || !QFileInfo(task.PhotoPath).isFile()) {
    return false; // a photo gone since it was queued finishes without a printer
  }
  const PrinterProblem problem = blockingProblem(m_deps.printerStates->current(task.PrinterName));
  if (problem == PrinterProblem::None) {
    setPrinterWait(task, {});
    return false;
  }
  if (moveToAnotherPrinter(task, problemWord(problem))) {
    return false;
  }
  setPrinterWait(task, problemWord(problem));
  return true;
}

void TPrintThread::afterFailedTry(PrintTask& task) {
  if (m_deps.printerStates == nullptr) {
    return;
  }
  // The spooler refused the composed job: when its printer has stopped meanwhile, the job
  // goes to another printer of its paper rather than trying this one again every pass.
  const PrinterProblem problem = blockingProblem(m_deps.printerStates->refresh(task.PrinterName));
  if (problem == PrinterProblem::None) {
    return;
  }
  if (!moveToAnotherPrinter(task, problemWord(problem))) {
    setPrinterWait(task, problemWord(problem));
  }
  task.setStateUnlessCancelled(PrintTaskWaiting);
  send(0, &task);
}

bool TPrintThread::moveToAnotherPrinter(PrintTask& task, const QString& why) {
  const QString other = m_deps.reroute ? m_deps.reroute(task) : QString();
  if (other.isEmpty() || other == task.PrinterName) {
    return false;
  }
  log(QStringLiteral("转到打印机：") + other,
      kLogSucceeded + PhotoNumberOf(task) + QStringLiteral(" ") + task.PrinterName + QStringLiteral(" ") + why, true);
  {
    QMutexLocker locker(&m_lock);
    task.PrinterName = other;
    task.PrinterWait.clear();
    task.FailureReason.clear();
  }
  send(0, &task);
  return true;
}

void TPrintThread::setPrinterWait(PrintTask& task, const QString& why) {
  {
    QMutexLocker locker(&m_lock);
    if (task.PrinterWait == why) {
      return;
    }
    task.PrinterWait = why;
  }
  send(0, &task);
}

void TPrintThread::send(int wParam, PrintTask* task) {
  m_deps.target->send(WindowMessage::WM_PRINT_TASK, wParam,
                      task != nullptr ? MessagePayload::fromRecord(*task) : MessagePayload());
}

void TPrintThread::sendIdle() { m_deps.target->send(WindowMessage::WM_PRINT_IDLE, 0, MessagePayload()); }

void TPrintThread::pause(std::chrono::milliseconds duration) {
  if (duration.count() > 0) {
    (void)m_endSignal.waitFor(duration);
  }
}

void TPrintThread::log(const QString& action, const QString& detail, bool success) {
  if (m_deps.addLog) {
    m_deps.addLog(action, detail, success);
  }
}
