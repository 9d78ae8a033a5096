#pragma once

#include "OperationLog.h"
#include "ReceiptCanvas.h"
#include "TBillsreceivable.h"
#include "TDownreceipt.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

#include <tl/expected.hpp>

class PrinterBackend;
struct PrintTask;

// The receipts of the receipt printer (ReceiptPrintName): the download receipt ("照片下载单")
// of one job or of the collected list, the receivable receipt ("客户应收单") of a bill or of
// one job, and the shooting receipt ("拍摄读入单") of the latest import batch.
//
// Each receipt is one document of text lines on the receipt printer, or on the default
// printer when ReceiptPrintName names no installed printer. Download and receivable
// receipts carry the day's running number (DownloadReceiptID, AccountsReceiotID): the
// receipt prints the current value, which then goes up by one and is saved with SaveConfig.
// A receipt that could not be started consumes no number.
//
// UI thread only: it reads the configuration and the import batches, and changes the
// numbers (and ReceiptPrintName) through EditClientConfig.
class ReceiptPrinter final {
public:
  using Result = tl::expected<void, QString>;

  ReceiptPrinter(PrinterBackend& backend, AddLogFunction addLog);

  // The time printed in the head (default: now).
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

  // The texts of the last receipt drawn, where they were placed.
  [[nodiscard]] const QList<ReceiptText>& lastReceiptTexts() const { return m_lastTexts; }
  // The same as lines: the texts of one height joined by " | " from left to right.
  [[nodiscard]] QStringList lastReceiptLines() const;

  // One receipt with a row per entry, DownloadReceiptCount copies; then empties the list.
  // Nothing (and no number) for an empty list.
  Result PrintMergedDownloadReceipt(TDownReceiptArray& list);
  // The download receipt of one job: its photo code and copies, as many copies as the job.
  Result PrintJobDownloadReceipt(const PrintTask& task);
  // The receivable receipt of one bill, AccountsCount copies. receiptOnlyPricing: the paper
  // rows show the receipt-only prices (as do they when OnlyPrintDownloadReceipt is set).
  Result PrintBillReceivable(const TBillsreceivable& bill, bool receiptOnlyPricing);
  // The receivable receipt of one job, as many copies as the job.
  Result PrintJobReceivable(const PrintTask& task);
  // The shooting receipt of the last import batch, ShootReceiptCount copies; no number.
  Result PrintShootingReceipt(const QString& currentFolder);

private:
  using Draw = std::function<void(ReceiptCanvas&)>;
  Result printDocument(const QString& printer, const QString& title, int copies, const QString& what,
                       const Draw& draw);
  [[nodiscard]] QString receiptPrinter() const;
  void drawDownloadReceipt(ReceiptCanvas& canvas, const TDownReceiptArray& rows, int spaceAfterFoot, int* number);
  void drawBatchHead(ReceiptCanvas& canvas, const QString& receiptName, const TImportInfo& batch);
  [[nodiscard]] QString now() const;

  PrinterBackend& m_backend;
  AddLogFunction m_addLog;
  std::function<QDateTime()> m_clock;
  QList<ReceiptText> m_lastTexts;
};
