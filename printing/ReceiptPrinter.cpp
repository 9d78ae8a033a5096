/*
 * Lays out receipts as lines of text on a ReceiptCanvas and submits each one as a document of its
 * own. The public Print methods gather their data and pass a drawing lambda to printDocument,
 * which finds the printer, opens the document, runs the lambda, closes the document and only then
 * moves the counter on. The lambdas capture locals by reference, which works because printDocument
 * runs them before it returns. Two fields carry over between receipts: m_lastTexts keeps the last
 * drawn texts, and m_lastNotice suppresses a repeated notice.
 */
#include "ReceiptPrinter.h"

#include "BitmapDrawing.h"
#include "ClientConfig.h"
#include "ConfigStore.h"
#include "FolderListing.h"
#include "ImportInfo.h"
#include "NameTables.h"
#include "PhotoLoader.h"
#include "PrintPricing.h"
#include "PrintTask.h"
#include "PrinterBackend.h"
#include "ProgramFolder.h"
#include "ReceiptCanvas.h"
#include "ReceiptFormats.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

// These names are printed in the receipts' heads and also serve as document titles, except for a
// single job's download receipt, which is titled with its photo code.
const QString kDownloadReceipt = QStringLiteral("照片下载单");
const QString kReceivable = QStringLiteral("客户应收单");
const QString kShootingReceipt = QStringLiteral("拍摄读入单");

// Moves the day's counter of a receipt kind past the number a printed receipt carried, and
// saves the configuration at once, so a crash cannot reuse the number.
void useNumber(int TClientConfig::*counter, int number) {
  // The new value comes from the number that was printed, not from the stored one: a receipt that
  // carried 41 leaves 42.
  EditClientConfig([&](TClientConfig& config) { config.*counter = number + 1; });
  SaveConfig();
}


// The pen stays where it is, so callers advance afterwards to keep the closing mark clear of the
// number. Number 42 prints as 00042.
void drawNumber(ReceiptCanvas& canvas, int number) {
  canvas.drawAt(5, QStringLiteral("编号： ") + ReceiptNumberText(number));
}

} // namespace

// The backend is held by reference and must outlive this object. Until setClock replaces it, the
// clock gives the local system time.
ReceiptPrinter::ReceiptPrinter(PrinterBackend& backend, AddLogFunction addLog)
    : m_backend(backend), m_addLog(std::move(addLog)), m_clock([] { return QDateTime::currentDateTime(); }) {}

// The receipt's time has a fixed form, whatever the machine's formats.
QString ReceiptPrinter::now() const { return m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Runs again for each receipt, so a changed setting takes effect on the next one. The configured
// name has to match an entry of the backend's list exactly, including case.
tl::expected<QString, QString> ReceiptPrinter::receiptPrinter() const {
  const QString configured = ClientConfig().ReceiptPrintName;
  if (configured.isEmpty()) {
    return tl::make_unexpected(QStringLiteral("没有设置小票打印机"));
  }
  if (!m_backend.printerNames().contains(configured)) {
    return tl::make_unexpected(QStringLiteral("小票打印机“%1”未安装").arg(configured));
  }
  return configured;
}

QStringList ReceiptPrinter::lastReceiptLines() const {
  // Sorting works on a copy, so lastReceiptTexts keeps its drawing order.
  QList<ReceiptText> texts = m_lastTexts;
  // Order is by height, then from left to right; texts at the same spot stay in drawing order.
  // Texts at (200, 100), (5, 100) and (0, 120) become two lines, the first starting with the text
  // at x = 5.
  std::stable_sort(texts.begin(), texts.end(), [](const ReceiptText& a, const ReceiptText& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  QStringList lines;
  int lineY = 0;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    // The test for i == 0 is needed because the first text may itself lie at y = 0, the initial
    // lineY; without it lines.last() would be called on an empty list.
    if (i == 0 || texts.at(i).y != lineY) {
      lines.append(texts.at(i).text);
      lineY = texts.at(i).y;
    } else {
      lines.last() += QStringLiteral(" | ") + texts.at(i).text;
    }
  }
  return lines;
}

// The copies are left to the backend, so draw runs once and all copies of a receipt share one
// number. Each failure path returns before useNumber, which is what keeps the number free for the
// next attempt.
ReceiptPrinter::Result ReceiptPrinter::printDocument(const QString& title, int copies, const QString& what,
                                                     int TClientConfig::*counter,
                                                     const std::function<void(ReceiptCanvas&, int number)>& draw) {
  // Logs the reason as a failure of the action named by what, then returns it to the caller, so
  // callers log successes only.
  const auto fail = [&](const QString& reason) -> Result {
    if (m_addLog) {
      m_addLog(what, kLogFailed + reason, false);
    }
    return tl::make_unexpected(reason);
  };
  const tl::expected<QString, QString> printer = receiptPrinter();
  if (!printer) {
    // The reason's text identifies the cause: going from no configured printer to one that is not
    // installed counts as new and is announced, while a repeat of the same reason is only logged.
    if (m_lastNotice != printer.error()) {
      m_lastNotice = printer.error();
      if (m_noPrinterNotice) {
        m_noPrinterNotice(printer.error() + QStringLiteral("，小票不会打印。"));
      }
    }
    return fail(printer.error());
  }
  std::unique_ptr<IPrintDocument> document = m_backend.beginDocument(*printer, title, copies);
  // A missing document and a document without a painter are handled alike, as a printer that could
  // not be opened.
  QPainter* painter = document != nullptr ? document->painter() : nullptr;
  if (painter == nullptr) {
    return fail(QStringLiteral("打印机无法打开：") + *printer);
  }
  // The value -1 stands for a receipt without a number; useNumber is skipped for it below.
  const int number = counter != nullptr ? ClientConfig().*counter : -1;
  // The canvas keeps a reference to the document's painter, so the document is declared first and
  // destroyed last.
  ReceiptCanvas canvas(*painter, document->pageSizePixels().width());
  draw(canvas, number);
  canvas.finish();
  // Taken before the document is closed, so the texts can be read even when the printer then
  // refuses the receipt.
  m_lastTexts = canvas.drawn();
  if (!document->finish()) {
    return fail(QStringLiteral("打印机未接受文档：") + *printer);
  }
  // Forgetting the cause here lets a printer that goes missing later be announced again.
  m_lastNotice.clear();
  if (counter != nullptr) {
    useNumber(counter, number);
  }
  return {};
}

// Draws from top to bottom: head, table of codes and counts, instructions, foot, optional QR
// picture, number. The pen is the only layout state, so the order of these steps is the order on
// paper.
void ReceiptPrinter::drawDownloadReceipt(ReceiptCanvas& canvas, const TDownReceiptArray& rows, int spaceAfterFoot,
                                         int number) {
  const TClientConfig config = ClientConfigSnapshot();
  canvas.head(kDownloadReceipt, config.Caption, config.MachineName, now());
  canvas.separator();

  // The size is set before any width is measured, since the columns below are placed from text
  // widths.
  canvas.setFontSize(9);
  const QString codeHead = QStringLiteral("照片编码");
  canvas.drawAt(5, codeHead);
  // Columns follow the width of the text before them. A heading 80 pixels wide puts this one at 5
  // + 80 + 160 = 245, and a code 100 pixels wide puts its count at 5 + 100 + 140 = 245 as well.
  canvas.line(5 + canvas.textWidth(codeHead) + 160, QStringLiteral("数量"));
  for (const TDownreceipt& row : rows) {
    // drawAt leaves the pen in place, so the count lands on the same row; line then moves on to
    // the next.
    canvas.drawAt(5, row.code);
    canvas.line(5 + canvas.textWidth(row.code) + 140, QString::number(row.count));
  }
  canvas.separator();

  canvas.setFontSize(8);
  for (const QString& text : {QStringLiteral("使用方法："), QStringLiteral("1.打开微信,扫码关注"),
                              QStringLiteral("2.输入照片编号"), QStringLiteral("3.微信支付"),
                              QStringLiteral("4.下载原图分享")}) {
    canvas.line(5, text);
  }

  // The foot leaves the pen at the top of the address, so its height h has to be added before
  // anything else is drawn.
  const int h = canvas.foot(config.Tel, config.AdText, config.Address);
  canvas.advance(h + spaceAfterFoot);

  // The picture is optional: with no such file it is left out silently, and an unreadable one
  // leaves a warning while the rest of the receipt still prints.
  const QString qrcodePath = ProgramFolder() + QStringLiteral("qrcode.bmp");
  if (QFileInfo(qrcodePath).isFile()) {
    if (ImageResult<QImage> qrcode = DecodeImageFile(qrcodePath)) {
      // One image pixel takes one device pixel. A 200 x 200 picture with the pen at 600 fills 50
      // to 250 across and 600 to 800 down. It goes straight to the painter, so the recorded texts
      // do not include it.
      SendBitmapToDevice(canvas.painter(),
                         DeviceRect{50, canvas.y(), 50 + qrcode->width(), canvas.y() + qrcode->height()}, *qrcode);
      // With h = 30 the pen in that example moves by 30 + 200 + 100 to 930.
      canvas.advance(h + qrcode->height() + 100);
    } else {
      qWarning("qrcode.bmp cannot be read: %s", qPrintable(qrcode.error().reason));
    }
  }

  drawNumber(canvas, number);
  canvas.advance(h + 100);
}

// An empty list counts as success and leaves no log entry.
ReceiptPrinter::Result ReceiptPrinter::PrintMergedDownloadReceipt(TDownReceiptArray& list) {
  if (list.isEmpty()) {
    return {};
  }
  // Filled in by the lambda, because printDocument returns only success or a reason and the log
  // entry needs the number.
  int number = -1;
  const Result printed = printDocument(kDownloadReceipt, ClientConfig().DownloadReceiptCount, QStringLiteral("打印下载单"),
                                       &TClientConfig::DownloadReceiptID, [&](ReceiptCanvas& canvas, int taken) {
                                         number = taken;
                                         drawDownloadReceipt(canvas, list, 50, taken);
                                       });
  if (printed && number >= 0 && m_addLog) {
    m_addLog(QStringLiteral("打印下载单，编号：") + QString::number(number), QString(), true);
  }
  // A failed receipt keeps its entries, so the same list can be printed again.
  if (printed.has_value()) {
    list.clear();
  }
  return printed;
}

// Shares its counter with the merged receipt, so both kinds draw from one run of numbers.
ReceiptPrinter::Result ReceiptPrinter::PrintJobDownloadReceipt(const PrintTask& task) {
  const QString code = PhotoNumberOf(task);
  int number = -1;
  const Result printed = printDocument(code, task.Copies, QStringLiteral("打印下载单"), &TClientConfig::DownloadReceiptID,
                                       [&](ReceiptCanvas& canvas, int taken) {
                                         number = taken;
                                         drawDownloadReceipt(canvas, {TDownreceipt{code, task.Copies}}, 30, taken);
                                       });
  if (printed && number >= 0 && m_addLog) {
    m_addLog(QStringLiteral("打印下载单，编号：%1，照片编号：%2").arg(number).arg(code), QString(), true);
  }
  return printed;
}

// Common start of the receivable and shooting receipts. It leaves the font at 9 points, which the
// tables that follow are measured and drawn with.
void ReceiptPrinter::drawBatchHead(ReceiptCanvas& canvas, const QString& receiptName, const TImportInfo& batch) {
  const TClientConfig config = ClientConfigSnapshot();
  canvas.head(receiptName, config.Caption, config.MachineName, now());
  canvas.setFontSize(9);
  canvas.centredLine(QStringLiteral("摄影师: %1").arg(batch.Photographer));
  canvas.centredLine(QStringLiteral("打印员: %1").arg(batch.Operator));
  canvas.line(0, QStringLiteral("导入路径 ：%1").arg(batch.ImportPath));
  canvas.separator();
}

namespace {

// The folder row and the item table's heads of a receivable receipt; returns the x of the
// "数量" column, where the total is printed too.
int drawReceivableTableHead(ReceiptCanvas& canvas, const QString& folder, int importCount) {
  const QString folderHead = QStringLiteral("文件夹名称");
  // Measured from x = 5 although the heading itself is drawn at 27: a heading 100 pixels wide
  // gives 275.
  const int countColumn = 5 + canvas.textWidth(folderHead) + 170;
  canvas.drawAt(27, folderHead);
  canvas.line(countColumn, QStringLiteral("数量"));
  canvas.drawAt(5, folder);
  // The count is placed from the folder name's own width, so it shifts with the length of the name
  // and need not stand exactly under its heading.
  canvas.line(5 + canvas.textWidth(folder) + 130, QString::number(importCount));

  const QString detail = QStringLiteral("明细");
  const QString unitPrice = QStringLiteral("单价");
  const QString count = QStringLiteral("数量");
  // Each heading starts 50 pixels after the previous one ends. With headings 40 pixels wide the
  // four start at 5, 95, 185 and 275.
  const int x1 = 5 + canvas.textWidth(detail) + 50;
  const int x2 = x1 + canvas.textWidth(unitPrice) + 50;
  canvas.drawAt(5, detail);
  canvas.drawAt(x1, unitPrice);
  canvas.drawAt(x2, count);
  canvas.line(x2 + canvas.textWidth(count) + 50, QStringLiteral("小计"));
  return countColumn;
}

// One row of the item table: name, unit price, count and subtotal, each placed after the
// previous text with the given gaps.
void drawItemRow(ReceiptCanvas& canvas, const QString& name, const QString& price, const QString& count,
                 const QString& subtotal, int subtotalGap) {
  // A name 60 pixels wide puts the price at 3 + 60 + 57 = 120; a price 20 wide puts the count at
  // 217; a count 10 wide with a gap of 75 puts the subtotal at 302.
  const int priceX = 3 + canvas.textWidth(name) + 57;
  const int countX = priceX + canvas.textWidth(price) + 77;
  canvas.drawAt(3, name);
  canvas.drawAt(priceX, price);
  canvas.drawAt(countX, count);
  canvas.line(countX + canvas.textWidth(count) + subtotalGap, QStringLiteral("￥") + subtotal);
}

// The end of both receivable receipts: the total under the count column, the foot, and the
// receipt's number of the day.
void drawReceivableFoot(ReceiptCanvas& canvas, int countColumn, double total, const TClientConfig& config, int number) {
  // The column comes from drawReceivableTableHead, measured at the same font size as the rows.
  canvas.line(countColumn, QStringLiteral("￥") + ShortestDecimal(total));
  canvas.separator();
  const int h = canvas.foot(config.Tel, config.AdText, config.Address);
  // First past the address, which the foot drew without moving the pen, then again below the
  // number for the same reason.
  canvas.advance(h + 100);
  drawNumber(canvas, number);
  canvas.advance(h + 100);
}

} // namespace

ReceiptPrinter::Result ReceiptPrinter::PrintBillReceivable(const TBillsreceivable& bill, bool receiptOnlyPricing) {
  // One snapshot serves the prices, the copies and the foot of this receipt.
  const TClientConfig config = ClientConfigSnapshot();
  // Affects only the unit price shown in the paper rows; the amounts are taken from the bill as
  // they stand.
  const bool receiptPrices = config.OnlyPrintDownloadReceipt || receiptOnlyPricing;
  int number = -1;
  const Result printed =
      printDocument(kReceivable, config.AccountsCount, QStringLiteral("打印应收单"), &TClientConfig::AccountsReceiotID,
                    [&](ReceiptCanvas& canvas, int taken) {
                      number = taken;
                      drawBatchHead(canvas, kReceivable, bill.BillBatch);
                      const int countColumn = drawReceivableTableHead(canvas, bill.BillFolder, bill.BillBatch.ImportCount);
                      double total = 0;
                      // The index is shared by SizeCopies, SizeAmounts and PaperSizeNames, so the
                      // three must keep the same paper order.
                      for (size_t paper = 0; paper < bill.SizeCopies.size(); ++paper) {
                        // Papers without copies get no row, and their amount is left out of the
                        // total.
                        if (bill.SizeCopies[paper] == 0) {
                          continue;
                        }
                        const int price = PaperUnitPrice(config, int(paper), receiptPrices);
                        drawItemRow(canvas, PaperSizeNames[paper], QString::number(price),
                                    QString::number(bill.SizeCopies[paper]), QString::number(bill.SizeAmounts[paper]), 75);
                        total += bill.SizeAmounts[paper];
                      }
                      for (const ExtraCostItem& item : bill.BillExtraCosts) {
                        if (item.count == 0) {
                          continue;
                        }
                        // Extra costs are multiplied out here: 3 at 2.5 give 7.5. The total thus
                        // mixes stored paper amounts with subtotals computed on the spot.
                        const double subtotal = item.count * item.price;
                        drawItemRow(canvas, item.name, ShortestDecimal(item.price), QString::number(item.count),
                                    ShortestDecimal(subtotal), 75);
                        total += subtotal;
                      }
                      drawReceivableFoot(canvas, countColumn, total, config, taken);
                    });
  if (printed && number >= 0 && m_addLog) {
    m_addLog(QStringLiteral("打印应收单，编号：%1；文件夹编号：%2").arg(number).arg(bill.BillFolder), QString(), true);
  }
  return printed;
}

ReceiptPrinter::Result ReceiptPrinter::PrintJobReceivable(const PrintTask& task) {
  const TClientConfig config = ClientConfigSnapshot();
  // The batch is looked up by folder: for D:/in/A01/1.jpg, path() gives D:/in/A01, which
  // LastFolderName turns into the key.
  const QString folder = LastFolderName(QFileInfo(task.PhotoPath).path());
  TImportInfo batch;
  // With no matching batch the receipt still prints, using the values of a default TImportInfo. An
  // empty folder name is never accepted as a match.
  if (const TImportInfo* found = ImportBatches().find(folder); found != nullptr && !folder.isEmpty()) {
    batch = *found;
  }
  // An index past the end of PaperSizeNames takes the first name instead of reading beyond the
  // table.
  const int paper = task.PaperIndex < PaperSizeNames.size() ? task.PaperIndex : 0;
  int number = -1;
  const Result printed = printDocument(
      kReceivable, task.Copies, QStringLiteral("打印应收单"), &TClientConfig::AccountsReceiotID,
      [&](ReceiptCanvas& canvas, int taken) {
        number = taken;
        drawBatchHead(canvas, kReceivable, batch);
        const int countColumn = drawReceivableTableHead(canvas, folder, batch.ImportCount);
        const int price = PaperUnitPrice(config, task.PaperIndex, task.Kind == PrintTaskReceiptOnly);
        const double paperSubtotal = JobPaperSubtotal(task, config);
        drawItemRow(canvas, PaperSizeNames[paper], QString::number(price), QString::number(task.Copies),
                    ShortestDecimal(paperSubtotal), 75);
        double total = paperSubtotal;
        // One count applies to every extra cost of the job, and item.count is not consulted: with
        // a count of 4, an item priced 2.5 adds 10.
        const int extraCount = ExtraCount(task.Copies, config.ExtracostUsecopies);
        for (const ExtraCostItem& item : task.ExtraCosts) {
          const double subtotal = item.price * extraCount;
          drawItemRow(canvas, item.name, ShortestDecimal(item.price), QString::number(extraCount),
                      ShortestDecimal(subtotal), 76);
          total += subtotal;
        }
        drawReceivableFoot(canvas, countColumn, total, config, taken);
      });
  if (printed && number >= 0 && m_addLog) {
    m_addLog(QStringLiteral("打印应收单，单号：%1，文件夹编号：%2").arg(number).arg(folder), QString(), true);
  }
  return printed;
}

ReceiptPrinter::Result ReceiptPrinter::PrintShootingReceipt(const QString& currentFolder) {
  // Returns before printDocument, so this case is reported to the caller but not logged. It also
  // guards the size() - 1 index below.
  if (ImportBatches().size() == 0) {
    return tl::make_unexpected(QStringLiteral("没有导入批次"));
  }
  const TImportInfo batch = *ImportBatches().at(ImportBatches().size() - 1);
  const TClientConfig config = ClientConfigSnapshot();
  // The null counter means that no number is drawn and the configuration is not saved.
  const Result printed = printDocument(kShootingReceipt, config.ShootReceiptCount, QStringLiteral("打印拍摄读入单"),
                                       nullptr, [&](ReceiptCanvas& canvas, int) {
                                         drawBatchHead(canvas, kShootingReceipt, batch);
                                         const QString folderHead = QStringLiteral("照片文件夹：");
                                         canvas.drawAt(27, folderHead);
                                         canvas.line(5 + canvas.textWidth(folderHead) + 170, QStringLiteral("数量"));
                                         canvas.drawAt(5, currentFolder);
                                         canvas.line(5 + canvas.textWidth(currentFolder) + 130,
                                                     QString::number(batch.ImportCount));
                                         canvas.separator();
                                         const int h = canvas.foot(config.Tel, config.AdText, config.Address);
                                         // Moves past the address so that the closing mark does
                                         // not land on it.
                                         canvas.advance(h + 100);
                                       });
  if (printed.has_value() && m_addLog) {
    m_addLog(QStringLiteral("打印拍摄读入单，文件夹：") + currentFolder, QString(), true);
  }
  return printed;
}
