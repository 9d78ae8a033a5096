#pragma once

#include "ClientConfig.h"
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
// Each receipt is one document of text lines on the receipt printer, and only there: the
// default printer is usually a photo printer, whose media a receipt would waste. Without an
// installed receipt printer nothing prints, every receipt logs why, and the operator is told
// once per cause (setNoPrinterNotice). Download and receivable receipts carry the day's
// running number (DownloadReceiptID, AccountsReceiotID): the receipt prints the current
// value, which goes up by one and is saved with SaveConfig once the printer accepted the
// receipt, so a receipt that did not print leaves no gap.
//
// UI thread only: it reads the configuration and the import batches, and changes the
// numbers through EditClientConfig.
class ReceiptPrinter final {
public:
  using Result = tl::expected<void, QString>;

  ReceiptPrinter(PrinterBackend& backend, AddLogFunction addLog);

  // The time printed in the head (default: now).
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

  // Called with a sentence for the operator when receipts cannot print for want of a receipt
  // printer: once per cause, again after a receipt printed.
  void setNoPrinterNotice(std::function<void(const QString& text)> notice) { m_noPrinterNotice = std::move(notice); }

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
  // Draws and submits one receipt on the receipt printer; with a counter, the receipt carries
  // its current value (passed to draw) and the counter moves on only when the printer took it.
  Result printDocument(const QString& title, int copies, const QString& what, int TClientConfig::*counter,
                       const std::function<void(ReceiptCanvas&, int number)>& draw);
  // The receipt printer, or why there is none.
  [[nodiscard]] tl::expected<QString, QString> receiptPrinter() const;
  void drawDownloadReceipt(ReceiptCanvas& canvas, const TDownReceiptArray& rows, int spaceAfterFoot, int number);
  void drawBatchHead(ReceiptCanvas& canvas, const QString& receiptName, const TImportInfo& batch);
  [[nodiscard]] QString now() const;

  PrinterBackend& m_backend;
  AddLogFunction m_addLog;
  std::function<QDateTime()> m_clock;
  QList<ReceiptText> m_lastTexts;
  std::function<void(const QString&)> m_noPrinterNotice;
  QString m_lastNotice; // the cause the operator was last told; empty after a receipt printed
};
