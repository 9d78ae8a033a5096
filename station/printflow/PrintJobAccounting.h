#pragma once

#include "OperationLog.h"

#include <QDateTime>
#include <QString>

#include <functional>

class IPrintJournal;
class IPrintRecordSink;
class LocalRecordDatabase;
class ReceiptPrinter;
struct PrintTask;
struct TClientConfig;
struct TUserInfo;

// What happens when the print thread reports a job printed: the price, the operation log,
// the local print row (and the photo's printed flag), the print record for the service or
// the offline store, the job's own receipts and the journal. Runs on the UI thread inside
// the handler of the print thread's synchronous report, while the thread waits.
class PrintJobAccounting final {
public:

  struct Setup {
    std::function<LocalRecordDatabase*()> database; // empty or null: no local row
    ReceiptPrinter* receipts = nullptr;      // null: no receipts
    IPrintJournal* journal = nullptr;
    IPrintRecordSink* records = nullptr;
    AddLogFunction addLog;
    std::function<QDateTime()> clock; // default: now
  };

  explicit PrintJobAccounting(Setup setup);

  void setJournal(IPrintJournal* journal) { m_setup.journal = journal; }
  void setRecordSink(IPrintRecordSink* records) { m_setup.records = records; }

  // Accounts the job once per identity: a job reported again, even after a restart, only
  // leaves the journal. receiptMode is the window's current receipt mode (1 receipts per job,
  // 2 merged per request). The caller has checked that the job is queued and was neither
  // cancelled nor failed.
  void accountPrintedJob(const PrintTask& task, int receiptMode);
  // One printed ID-photo sheet: billed as one ID photo (price entry 8), type 2, under the
  // number of the sheet's first photo and the template's name.
  void accountIdPhotoSheet(const QString& firstPhotoPath, const QString& templateName, const QString& printer);

private:
  // The print record to the service (online) or the offline store (offline).
  void handOver(const QString& record, const TClientConfig& config, const TUserInfo& account);
  void removeFromJournal(const PrintTask& task);
  // The record waits in the journal or the offline store already.
  [[nodiscard]] bool recordWaiting(const QString& record) const;
  void log(const QString& action, const QString& detail, bool success) const;

  Setup m_setup;
};
