/*
 * Books a printed job: the price comes from the pricing functions, the text for the service from
 * PrintRecordText, and the results go to the local database, the online or offline record sink,
 * the receipts and last the journal. accountPrintedJob first looks up the job's identity in the
 * database and, when it is known, only completes an open hand-over. The order of row, hand-over,
 * handed flag and journal removal keeps a job that is reported again from being sold twice.
 * ID-photo sheets take a shorter path without identity, receipts or journal.
 */
#include "printflow/PrintJobAccounting.h"

#include "ClientConfig.h"
#include "FolderListing.h"
#include "printflow/IPrintJournal.h"
#include "printflow/IPrintRecordSink.h"
#include "ImportInfo.h"
#include "records/LocalRecordDatabase.h"
#include "NameTables.h"
#include "PrintPricing.h"
#include "printflow/PrintRecordText.h"
#include "PrintTask.h"
#include "ReceiptPrinter.h"
#include "UserInfo.h"

#include <QFileInfo>

PrintJobAccounting::PrintJobAccounting(Setup setup) : m_setup(std::move(setup)) {
  // An empty clock is replaced here, so the accounting methods call m_setup.clock without checking
  // it.
  if (!m_setup.clock) {
    m_setup.clock = [] { return QDateTime::currentDateTime(); };
  }
}

void PrintJobAccounting::log(const QString& action, const QString& detail, bool success) const {
  if (m_setup.addLog) {
    m_setup.addLog(action, detail, success);
  }
}

// UserState 1 stores the record offline; UserState 0 sends it online only for a registered station
// with a logged-in account. In every other combination the record goes nowhere and nothing is
// logged.
void PrintJobAccounting::handOver(const QString& record, const TClientConfig& config, const TUserInfo& account) {
  if (config.UserState == 1) {
    if (m_setup.records != nullptr) {
      m_setup.records->addOffline(record);
    }
    log(QStringLiteral("添加离线打印数据：") + record, kLogSucceeded, true);
  } else if (config.UserState == 0 && config.Registered && account.LoggedIn && m_setup.records != nullptr) {
    m_setup.records->addOnline(record);
  }
}

void PrintJobAccounting::accountPrintedJob(const PrintTask& task, int receiptMode) {
  const TClientConfig config = ClientConfigSnapshot();
  const TUserInfo account = UserInfoSnapshot();
  const QString fileNo = PhotoNumberOf(task);
  LocalRecordDatabase* database = m_setup.database ? m_setup.database() : nullptr;

  // A job reported again (it was accounted, then the station stopped before the journal
  // forgot it, and recovery found it at the spooler) is not sold twice: it only leaves the
  // journal, and a record that had not been handed over yet is handed over now.
  if (database != nullptr) {
    if (const auto accounted = database->accountedJob(task.JobId)) {
      if (!accounted->handed) {
        // Stopped between the hand-over and its flag, the record is in the journal or the
        // offline store already; only one that never got there is handed over now.
        if (!recordWaiting(accounted->record)) {
          handOver(accounted->record, config, account);
        }
        database->setRecordHanded(task.JobId);
      }
      log(QStringLiteral("打印照片：") + fileNo, kLogSucceeded + QStringLiteral("已记账"), true);
      removeFromJournal(task);
      return;
    }
  }

  // The clock is read once, so the row's date and its date with time cannot fall on different days
  // around midnight.
  const QDateTime now = m_setup.clock();
  // The record's and the row's forms are fixed: the service and the statistics compare them as text.
  const QString printTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

  const ExtraCharge extras = ChargeForExtras(task.ExtraCosts, task.Copies, config.ExtracostUsecopies);
  log(QStringLiteral("打印照片：") + fileNo, kLogSucceeded, true);
  const JobCharge charge = ChargeForJob(task, config);

  QString photographer;
  QString operatorName;
  // The batch is found by the name of the folder that directly holds the photo. For an unknown
  // folder both names stay empty and the job is still accounted.
  if (const TImportInfo* batch = ImportBatches().find(LastFolderName(QFileInfo(task.PhotoPath).path()))) {
    photographer = batch->Photographer;
    operatorName = batch->Operator;
  }

  PrintRecordFields fields;
  fields.mid = account.mid;
  fields.copies = task.Copies;
  fields.paperLeft = task.PaperLeft;
  fields.paperName = task.PaperIndex < PaperSizeNames.size() ? PaperSizeNames[task.PaperIndex] : QString();
  fields.fee = charge.fee;
  fields.printerText = charge.printerText;
  fields.fileNo = fileNo;
  fields.printTime = printTime;
  fields.photographer = photographer;
  fields.operatorName = operatorName;
  fields.extraFee = extras.fee;
  fields.extraText = extras.text;
  fields.type = charge.type;
  const QString record = PrintRecordText(fields);

  // A database that could not be opened is a failed store, logged like any other.
  bool stored = false;
  bool byIdentity = false;
  if (database != nullptr) {
    const bool photoKind = task.Kind == PrintTaskPhoto || task.Kind == PrintTaskPhotoAndReceipt;
    // Other kinds lose price and printer only in the local row; the record built above keeps
    // charge.fee and charge.printerText, and the extras stay in both.
    const bool otherKind = !photoKind && task.Kind != PrintTaskReceiptOnly;
    LocalRecordDatabase::PrintRow row;
    row.Mid = account.mid;
    row.FileNo = fileNo;
    row.PrintDateTime = printTime;
    row.PrintDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    row.Paper = task.PaperIndex;
    // Bookmarks and other kinds are kept as photo prints without price or printer.
    row.PrintName = otherKind ? QString() : charge.printerText;
    row.Type = otherKind ? 0 : charge.type;
    row.Copies = task.Copies;
    row.Amount = otherKind ? 0 : charge.fee;
    row.ExtAmount = extras.fee;
    row.ExtNotes = FormatExtNotes(task.ExtraCosts);
    row.PrinterName = operatorName;
    row.photographer = photographer;
    // A job without an identity gets a plain row and cannot be recognised when it is reported
    // again. With an identity the record text is passed along with the row, so that a later
    // accountedJob() can supply it for a hand-over that was cut short.
    if (task.JobId.isEmpty()) {
      stored = database->recordPrint(row);
    } else {
      const auto result = database->recordJobPrint(row, task.JobId, record);
      // The database has the last word on duplicates: returning here skips the hand-over and the
      // receipts, and the job only leaves the journal.
      if (result == LocalRecordDatabase::JobRowResult::AlreadyAccounted) {
        removeFromJournal(task);
        return;
      }
      stored = result == LocalRecordDatabase::JobRowResult::Stored;
      byIdentity = stored;
    }
  }
  log(QStringLiteral("本地打印数据：") + fileNo, stored ? kLogSucceeded : kLogFailed, stored);

  // The hand-over does not depend on the local row: a sale whose row failed is still passed on.
  // The flag follows the hand-over, because setting it first would lose the record if the station
  // stopped between the two.
  handOver(record, config, account);
  if (byIdentity) {
    database->setRecordHanded(task.JobId);
  }

  // The download receipt needs receipt mode 1, the receivable receipt ignores the mode. With
  // receiptMode 2, PrintAccountsReceipt set and MergeDownloadReceipt off, only the receivable
  // receipt is printed here.
  if (m_setup.receipts != nullptr) {
    if (receiptMode == 1 && (config.PrintDownloadReceipt || config.AutoPrintDownloadReceipt) &&
        config.MonitorMode == 0) {
      (void)m_setup.receipts->PrintJobDownloadReceipt(task);
    }
    if (config.PrintAccountsReceipt && !config.MergeDownloadReceipt) {
      (void)m_setup.receipts->PrintJobReceivable(task);
    }
  }

  // The journal entry goes last, so a stop during any step above leaves the job there to be found
  // again.
  removeFromJournal(task);
}

// A missing journal or record sink counts as not holding the record.
bool PrintJobAccounting::recordWaiting(const QString& record) const {
  return (m_setup.journal != nullptr && m_setup.journal->holdsPrintRecord(record)) ||
         (m_setup.records != nullptr && m_setup.records->holdsOffline(record));
}

void PrintJobAccounting::removeFromJournal(const PrintTask& task) {
  if (m_setup.journal != nullptr) {
    m_setup.journal->recordPrintedJob(task);
  }
}

// Each call books one more sheet, since no identity is checked; the caller must call it once per
// printed sheet.
void PrintJobAccounting::accountIdPhotoSheet(const QString& firstPhotoPath, const QString& templateName,
                                             const QString& printer) {
  const TClientConfig config = ClientConfigSnapshot();
  const TUserInfo account = UserInfoSnapshot();
  const QString fileNo = QFileInfo(firstPhotoPath).completeBaseName();
  const QDateTime now = m_setup.clock();
  const QString printTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Index 8 is the last of the nine entries in the price table, so it is read without UnitPrice's
  // range check.
  const double fee = config.Price[8];
  QString photographer;
  QString operatorName;
  if (const TImportInfo* batch = ImportBatches().find(LastFolderName(QFileInfo(firstPhotoPath).path()))) {
    photographer = batch->Photographer;
    operatorName = batch->Operator;
  }
  log(QStringLiteral("打印证件照，编号:%1").arg(fileNo), QString(), true);

  PrintRecordFields fields;
  fields.mid = account.mid;
  fields.copies = 1;
  fields.paperLeft = -1;
  fields.paperName = templateName;
  fields.fee = fee;
  fields.printerText = printer;
  fields.fileNo = fileNo;
  fields.printTime = printTime;
  fields.photographer = photographer;
  fields.operatorName = operatorName;
  fields.type = 2;
  const QString record = PrintRecordText(fields);
  // The same choice between offline and online as in handOver, but the log entry names only the
  // photo number instead of the whole record.
  if (config.UserState == 1) {
    log(QStringLiteral("添加离线打印记录：%1").arg(fileNo), QString(), true);
    if (m_setup.records != nullptr) {
      m_setup.records->addOffline(record);
    }
  } else if (config.UserState == 0 && config.Registered && account.LoggedIn && m_setup.records != nullptr) {
    m_setup.records->addOnline(record);
  }

  if (LocalRecordDatabase* database = m_setup.database ? m_setup.database() : nullptr) {
    LocalRecordDatabase::PrintRow row;
    row.Mid = account.mid;
    row.FileNo = fileNo;
    row.PrintDateTime = printTime;
    row.PrintDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    row.Paper = 5;
    row.PrintName = printer;
    row.Type = 2;
    row.Copies = 1;
    row.Amount = fee;
    row.PrinterName = operatorName;
    row.photographer = photographer;
    (void)database->recordPrint(row); // a failed row is not retried
  }
}
