#pragma once

#include "OperationLog.h"
#include "PrinterState.h"
#include "WakeSignal.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CpusbxpmLibrary;
class MessagePort;
class PrinterBackend;
class QThread;

// One printer whose state differs from what was known of it.
struct PrinterStateChange {
  QString printer;
  std::optional<PrinterState> before; // nullopt: the first answer about this printer
  PrinterState after;
};

// The printer states the print thread routes by. current() is what was last learnt and
// costs nothing; refresh() asks the spooler now (after a print failed, say).
class IPrinterStates {
public:
  virtual ~IPrinterStates() = default;
  [[nodiscard]] virtual PrinterState current(const QString& printer) const = 0;
  virtual PrinterState refresh(const QString& printer) = 0;

protected:
  IPrinterStates() = default;
  IPrinterStates(const IPrinterStates&) = default;
  IPrinterStates& operator=(const IPrinterStates&) = default;
};

// Watches the state of the printers the station prints on. Its thread asks the backend for
// each watched printer's state (CUPS: one IPP Get-Printer-Attributes each; virtual printers:
// their file) every `busy` interval while jobs wait or print and every `idle` interval
// otherwise; the media count comes from the Mitsubishi library when it knows the printer.
// Every difference is reported to onChange (outside the lock, on the thread that found it:
// the monitor's, or the one calling refresh()); a change of what the operator is told
// (the state word) also leaves one operation-log entry, so a printer that stays empty for an
// hour logs once.
//
// Locking: m_lock guards m_states; the backend and the library are thread-safe. pollOnce()
// belongs to the monitor's thread (or to a test driving it without start()).
class PrinterStateMonitor final : public IPrinterStates {
public:
  struct Intervals {
    std::chrono::milliseconds busy{3000};
    std::chrono::milliseconds idle{30000};
  };

  struct Dependencies {
    std::shared_ptr<PrinterBackend> backend;           // required
    std::shared_ptr<CpusbxpmLibrary> mediaLibrary;     // may be null
    std::function<QStringList()> watched;              // called on the monitor's thread
    std::function<bool()> busy;                        // jobs queued or printing; may be empty
    std::function<void(const QList<PrinterStateChange>&)> onChange; // may be empty
    AddLogFunction addLog;                             // may be empty
    Intervals intervals;
  };

  explicit PrinterStateMonitor(Dependencies dependencies);
  ~PrinterStateMonitor() override;
  PrinterStateMonitor(const PrinterStateMonitor&) = delete;
  PrinterStateMonitor& operator=(const PrinterStateMonitor&) = delete;

  [[nodiscard]] PrinterState current(const QString& printer) const override;
  PrinterState refresh(const QString& printer) override;
  // Every printer asked about so far, by name.
  [[nodiscard]] QMap<QString, PrinterState> snapshot() const;

  // Asks about every watched printer once; the changes found (also given to onChange).
  QList<PrinterStateChange> pollOnce();

  void start();
  // Ends the thread (serving the calls it queued on the UI thread, see StopWorker).
  void stop(MessagePort* port = nullptr);
  // Polls at once (a job was queued, a setting changed).
  void Wake();

private:
  void run();
  [[nodiscard]] PrinterState ask(const QString& printer) const;
  // Records the state; the change when it differs.
  std::optional<PrinterStateChange> record(const QString& printer, const PrinterState& state);
  void report(const QList<PrinterStateChange>& changes);

  Dependencies m_deps;
  mutable QMutex m_lock; // guards m_states
  QMap<QString, PrinterState> m_states;

  WakeSignal m_wake;
  std::atomic<bool> m_endRequested{false};
  std::unique_ptr<QThread> m_thread;
};
