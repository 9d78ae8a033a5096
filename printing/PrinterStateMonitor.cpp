/*
 * Keeps the last known state of each printer and passes on the differences. A poll or a refresh()
 * asks the backend without the lock, record() compares and stores under it, and report() runs
 * after it is released, so callbacks may read the states again. The thread repeats pollOnce() and
 * sleeps between rounds until the wake signal or the interval ends the wait.
 */
#include "PrinterStateMonitor.h"

#include "CpusbxpmLibrary.h"
#include "PrinterBackend.h"
#include "StopWorker.h"

#include <QThread>

PrinterStateMonitor::PrinterStateMonitor(Dependencies dependencies) : m_deps(std::move(dependencies)) {
  Q_ASSERT(m_deps.backend != nullptr);
}

PrinterStateMonitor::~PrinterStateMonitor() {
  if (m_thread != nullptr && m_thread->isRunning()) {
    // The flag is set before the signal, so the woken thread sees it and leaves its loop. The wait
    // keeps the members alive until run() has returned.
    m_endRequested = true;
    m_wake.set();
    m_thread->wait();
  }
}

PrinterState PrinterStateMonitor::current(const QString& printer) const {
  QMutexLocker locker(&m_lock);
  return m_states.value(printer);
}

QMap<QString, PrinterState> PrinterStateMonitor::snapshot() const {
  QMutexLocker locker(&m_lock);
  return m_states;
}

PrinterState PrinterStateMonitor::ask(const QString& printer) const {
  PrinterState state = m_deps.backend->printerState(printer);
  if (m_deps.mediaLibrary != nullptr) {
    const int fromLibrary = m_deps.mediaLibrary->mediaRemaining(m_deps.backend->driverName(printer));
    // -1 means the library does not know the count, and the spooler's own figure then stays.
    if (fromLibrary != -1) {
      state.mediaLeft = fromLibrary;
    }
  }
  return state;
}

// Compare and store happen under one lock, so two threads that learn the same new state yield one
// change. A first answer is always a change, with no state before it.
std::optional<PrinterStateChange> PrinterStateMonitor::record(const QString& printer, const PrinterState& state) {
  QMutexLocker locker(&m_lock);
  const auto known = m_states.constFind(printer);
  std::optional<PrinterState> before;
  if (known != m_states.constEnd()) {
    if (*known == state) {
      return std::nullopt;
    }
    before = *known;
  }
  m_states.insert(printer, state);
  return PrinterStateChange{printer, before, state};
}

namespace {

// What the log tells the operator: a printer printing a job is as ready as an idle one, so
// each job does not log twice.
QString loggedWord(const PrinterState& state) {
  if (!canPrint(state) || reportsSupplyLow(state)) {
    return stateWord(state);
  }
  return QStringLiteral("就绪");
}

} // namespace

void PrinterStateMonitor::report(const QList<PrinterStateChange>& changes) {
  if (changes.isEmpty()) {
    return;
  }
  if (m_deps.addLog) {
    for (const PrinterStateChange& change : changes) {
      // Idle to Processing, or a media count going from 50 to 49, gives the same word on both
      // sides and logs nothing, though onChange still receives the change.
      const QString word = loggedWord(change.after);
      // A healthy printer seen for the first time is no news; a changed count is not either.
      const bool news = change.before.has_value() ? loggedWord(*change.before) != word
                                                  : !canPrint(change.after) || reportsSupplyLow(change.after);
      if (news) {
        const bool healthy = canPrint(change.after);
        m_deps.addLog(QStringLiteral("打印机状态：") + change.printer, (healthy ? kLogSucceeded : kLogFailed) + word,
                      healthy);
      }
    }
  }
  if (m_deps.onChange) {
    m_deps.onChange(changes);
  }
}

PrinterState PrinterStateMonitor::refresh(const QString& printer) {
  const PrinterState state = ask(printer);
  if (std::optional<PrinterStateChange> change = record(printer, state)) {
    report({*change});
  }
  return state;
}

QList<PrinterStateChange> PrinterStateMonitor::pollOnce() {
  QStringList printers = m_deps.watched ? m_deps.watched() : QStringList();
  printers.removeAll(QString());
  printers.removeDuplicates();
  QList<PrinterStateChange> changes;
  for (const QString& printer : printers) {
    // Checked before each printer, so ending waits for one query at most; changes already found
    // are still reported.
    if (m_endRequested) {
      break;
    }
    if (std::optional<PrinterStateChange> change = record(printer, ask(printer))) {
      changes.append(*change);
    }
  }
  report(changes);
  return changes;
}

void PrinterStateMonitor::start() {
  // The thread object is kept after stop(), so a later start() does nothing.
  if (m_thread != nullptr) {
    return;
  }
  m_thread.reset(QThread::create([this] { run(); }));
  m_thread->setObjectName(QStringLiteral("PrinterStateMonitor"));
  m_thread->start();
}

void PrinterStateMonitor::stop(MessagePort* port) {
  if (m_thread == nullptr) {
    return;
  }
  StopWorker(*m_thread, port, [this] { m_endRequested = true; }, &m_wake);
}

void PrinterStateMonitor::Wake() { m_wake.set(); }

void PrinterStateMonitor::run() {
  while (!m_endRequested) {
    // Reset before the poll, not after: a Wake() that arrives during the poll then stays set and
    // the wait below returns at once. Resetting afterwards would lose it until the interval ran
    // out.
    m_wake.reset();
    pollOnce();
    if (m_endRequested) {
      break;
    }
    const bool busy = m_deps.busy && m_deps.busy();
    (void)m_wake.waitFor(busy ? m_deps.intervals.busy : m_deps.intervals.idle);
  }
}
