/*
 * Checks the text formats of receipts and what ReceiptPrinter prints, numbers, saves and logs. A
 * test edits the client settings and import batches, prints, and then compares several traces of
 * the same call: the lines laid out, the pages the virtual printer wrote, the counters in memory
 * and in config.dat, and the log. Download and receivable receipts each have a counter, whose
 * value is printed first and raised only after success, so refused receipts leave no gap. Counters
 * carry over from one print to the next within a test, so the order of calls decides the expected
 * numbers.
 */
#include "PrintTask.h"
#include "PrintTestHome.h"
#include "ProfileFile.h"
#include "ReceiptFormats.h"
#include "ReceiptPrinter.h"
#include "RecordingPrinterBackend.h"
#include "VirtualPrinterBackend.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ReceiptFormats, NumbersPadToFiveDigitsAndPricesTakeTheirShortestForm) {
  EXPECT_EQ(ReceiptNumberText(0), QStringLiteral("00000"));
  EXPECT_EQ(ReceiptNumberText(1), QStringLiteral("00001"));
  // Five digits is a minimum width: a longer number is kept whole, not cut.
  EXPECT_EQ(ReceiptNumberText(123456), QStringLiteral("123456"));
  EXPECT_EQ(ShortestDecimal(5), QStringLiteral("5"));
  EXPECT_EQ(ShortestDecimal(2.5), QStringLiteral("2.5"));
  // The sum is 0.30000000000000004 as a double, so the format has to round away the last digits
  // rather than show the exact value.
  EXPECT_EQ(ShortestDecimal(0.1 + 0.2), QStringLiteral("0.3"));
  // Large amounts stay in plain digits, where a general format with six significant digits would
  // give 1.25e+06.
  EXPECT_EQ(ShortestDecimal(1250000), QStringLiteral("1250000"));
}

// Receipts on a virtual 80 mm receipt printer at 203 dpi, beside an office printer that is
// the default. Each test keeps a picture of its receipt in the build folder.
class ReceiptPrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Sizes are in tenths of a millimetre, so 800 is the 80 mm width. Office gets the same paper
    // on purpose: a receipt sent to the default by mistake would print there and show up among its
    // pages.
    home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Receipt"), QStringLiteral("receipt"),
                                              QStringLiteral("80mm"), QStringLiteral("800x3000"), 203) +
                       PrintTestHome::printer(2, QStringLiteral("Office"), QStringLiteral("office"),
                                              QStringLiteral("80mm"), QStringLiteral("800x3000"), 203) +
                       QStringLiteral("[Settings]\nDefault=Office\n"));
    backend = std::make_shared<VirtualPrinterBackend>(home.iniPath());
    EditClientConfig([](TClientConfig& config) {
      config.ReceiptPrintName = QStringLiteral("Receipt");
      config.Caption = QStringLiteral("云台山景区");
      config.MachineName = QStringLiteral("前台一号");
      config.Tel = QStringLiteral("0391-1234567");
      config.Address = QStringLiteral("修武县云台大道1号");
      config.AdText = QStringLiteral("欢迎再次光临");
      // Slots 0 and 2 are the papers the tests use, printed as 4 x 6 and 6 x 8. The two price
      // tables differ, 10 against 5, so a row shows which one it was priced from.
      config.Price[0] = 10;
      config.Price[2] = 10;
      config.NotPrintPrice[0] = 5;
      config.NotPrintPrice[2] = 5;
    });
    TImportInfo* batch = ImportBatches().add(QStringLiteral("A01"), QStringLiteral("/media/card"));
    batch->ImportCount = 12;
    batch->Photographer = QStringLiteral("王");
    batch->Operator = QStringLiteral("李");
    receipts = std::make_unique<ReceiptPrinter>(*backend, [this](const QString& action, const QString& detail, bool ok) {
      log.append(action + u'|' + detail + u'|' + (ok ? u'1' : u'0'));
    });
    // A fixed clock makes the time line exact, and the one-digit hour, minute and second show that
    // each is padded: 08:05:09.
    receipts->setClock([] { return QDateTime(QDate(2024, 6, 12), QTime(8, 5, 9)); });
  }

  [[nodiscard]] std::unique_ptr<PrintTask> task(const QString& code, quint8 paper, int copies,
                                                quint8 kind = PrintTaskPhoto) const {
    auto job = std::make_unique<PrintTask>();
    // The photo lies in folder A01, the code of the batch added in SetUp, which ties the job to
    // its photographer, operator and count.
    job->PhotoPath = home.writePhoto(QStringLiteral("A01"), code, Qt::gray);
    job->PaperIndex = paper;
    job->Copies = copies;
    job->Kind = kind;
    return job;
  }

  [[nodiscard]] QStringList lines() const { return receipts->lastReceiptLines(); }
  // Finds the first text that matches in full, or null if none was drawn. The pointer leads into
  // the list of the last receipt, so callers finish with it, or copy its coordinates, before they
  // print again.
  [[nodiscard]] const ReceiptText* textOf(const QString& text) const {
    for (const ReceiptText& drawn : receipts->lastReceiptTexts()) {
      if (drawn.text == text) {
        return &drawn;
      }
    }
    return nullptr;
  }

  // Keeps the last page a printer wrote as <name>.png in the build folder, to look at.
  void keepPicture(const QString& output, const QString& name) const {
    const QList<PrintTestHome::PrintedPage> pages = home.printedPages(output);
    ASSERT_FALSE(pages.isEmpty());
    // Saving an image does not create folders, so the path is made first.
    QDir().mkpath(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR));
    EXPECT_TRUE(pages.last().image.save(QDir(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR)).filePath(name + QStringLiteral(".png"))));
  }

  [[nodiscard]] QString savedValue(const QString& key) const {
    // Reads config.dat from disk each time instead of asking ClientConfig(), so it proves that a
    // value was stored. A missing key gives an empty string, which the tests use to show that
    // nothing was written.
    return ProfileFile::load(home.path(QStringLiteral("config.dat"))).readString(QStringLiteral("receipt"), key, QString());
  }

  PrintTestHome home;
  std::shared_ptr<VirtualPrinterBackend> backend;
  QStringList log;
  // Declared last and so destroyed first, while the backend it prints to and the log its callback
  // appends to still exist.
  std::unique_ptr<ReceiptPrinter> receipts;
};

TEST_F(ReceiptPrinterTest, JobDownloadReceiptCarriesTheNumberOfTheDayOncePerDocument) {
  const auto job = task(QStringLiteral("000123"), 2, 3);
  ASSERT_TRUE(receipts->PrintJobDownloadReceipt(*job).has_value());
  keepPicture(QStringLiteral("receipt"), QStringLiteral("receipt-download-job"));

  const QList<PrintTestHome::PrintedPage> pages = home.printedPages(QStringLiteral("receipt"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages.first().copies, 3) << "three copies of one receipt";
  EXPECT_EQ(pages.first().document, QStringLiteral("000123"));
  EXPECT_EQ(lines().mid(0, 5), QStringList({QStringLiteral("云台山景区"), QStringLiteral("照片下载单"),
                                            QStringLiteral("设备：前台一号"), QStringLiteral("时间：2024-06-12 08:05:09"),
                                            QString(40, u'-')}));
  EXPECT_TRUE(lines().contains(QStringLiteral("照片编码 | 数量")));
  EXPECT_TRUE(lines().contains(QStringLiteral("000123 | 3")));
  EXPECT_TRUE(lines().contains(QStringLiteral("4.下载原图分享")));
  EXPECT_TRUE(lines().contains(QStringLiteral("联系电话: 0391-1234567")));
  EXPECT_TRUE(lines().contains(QStringLiteral("编号： 00000")));
  // The receipt shows 00000 and the counter then stands at 1, in memory and on disk: three copies
  // used up one number.
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 1);
  EXPECT_EQ(savedValue(QStringLiteral("DownloadReceiptID")), QStringLiteral("1"));
  // The log gives the number unpadded, 0 where the paper says 00000.
  EXPECT_EQ(log, QStringList{QStringLiteral("打印下载单，编号：0，照片编号：000123||1")});

  // The count column sits 140 pixels after the code, the heading's 160 after its text.
  const ReceiptText* code = textOf(QStringLiteral("000123"));
  const ReceiptText* count = textOf(QStringLiteral("3"));
  ASSERT_TRUE(code && count);
  EXPECT_EQ(code->x, 5);
  // The code starts at 5 and the 140 pixels count from its right edge. The width of the text
  // depends on the font, so the test only asks for more than 145.
  EXPECT_GT(count->x, code->x + 140);

  ASSERT_TRUE(receipts->PrintJobDownloadReceipt(*job).has_value());
  EXPECT_TRUE(lines().contains(QStringLiteral("编号： 00001")));
  // Moves the counter past five digits: 123456 prints whole and 123457 is saved.
  EditClientConfig([](TClientConfig& config) { config.DownloadReceiptID = 123456; });
  ASSERT_TRUE(receipts->PrintJobDownloadReceipt(*job).has_value());
  EXPECT_TRUE(lines().contains(QStringLiteral("编号： 123456")));
  EXPECT_EQ(savedValue(QStringLiteral("DownloadReceiptID")), QStringLiteral("123457"));
}

TEST_F(ReceiptPrinterTest, MergedDownloadReceiptListsTheRequestAndEmptiesTheList) {
  // A merged receipt takes its copies from this setting, while a job's receipt takes them from the
  // job.
  EditClientConfig([](TClientConfig& config) { config.DownloadReceiptCount = 2; });
  TDownReceiptArray list{{QStringLiteral("000001"), 2}, {QStringLiteral("000002"), 1}};
  ASSERT_TRUE(receipts->PrintMergedDownloadReceipt(list).has_value());
  keepPicture(QStringLiteral("receipt"), QStringLiteral("receipt-download-merged"));
  EXPECT_TRUE(list.isEmpty());
  const QStringList printed = lines();
  const qsizetype first = printed.indexOf(QStringLiteral("000001 | 2"));
  // A fatal check, because a missing row gives -1 and the next lookup would then compare the first
  // line of the receipt.
  ASSERT_GE(first, 0);
  EXPECT_EQ(printed.value(first + 1), QStringLiteral("000002 | 1"));
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).first().copies, 2);
  EXPECT_EQ(log, QStringList{QStringLiteral("打印下载单，编号：0||1")});

  // An empty list prints nothing and uses no number.
  ASSERT_TRUE(receipts->PrintMergedDownloadReceipt(list).has_value());
  // The first call emptied the list, so the second succeeds without a page and the counter stays
  // at 1.
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).size(), 1);
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 1);

}

// A receipt prints on the receipt printer or nowhere: never on the default (a photo printer
// with photo media), and the settings are not changed behind the operator's back. The
// operator is told once why receipts do not print, the log says so for every receipt.
TEST_F(ReceiptPrinterTest, WithoutAnInstalledReceiptPrinterNothingPrintsAndTheOperatorIsToldOnce) {
  QStringList notices;
  receipts->setNoPrinterNotice([&](const QString& text) { notices.append(text); });
  const auto job = task(QStringLiteral("000123"), 2, 2);
  // Covers both ways to have no receipt printer: no name set, and a name that is not installed.
  for (const QString& configured : {QString(), QStringLiteral("Gone")}) {
    EditClientConfig([&](TClientConfig& config) { config.ReceiptPrintName = configured; });
    TDownReceiptArray list{{QStringLiteral("000003"), 1}};
    EXPECT_FALSE(receipts->PrintMergedDownloadReceipt(list).has_value());
    EXPECT_EQ(list.size(), 1) << "the list waits for a receipt printer";
    EXPECT_FALSE(receipts->PrintJobDownloadReceipt(*job).has_value());
    EXPECT_FALSE(receipts->PrintJobReceivable(*job).has_value());
    EXPECT_FALSE(receipts->PrintShootingReceipt(QStringLiteral("A01")).has_value());
    // The setting still holds what the operator chose; no fallback was written over it.
    EXPECT_EQ(ClientConfig().ReceiptPrintName, configured);
  }
  EXPECT_TRUE(home.printedPages(QStringLiteral("office")).isEmpty());
  EXPECT_TRUE(home.printedPages(QStringLiteral("receipt")).isEmpty());
  EXPECT_EQ(savedValue(QStringLiteral("ReceiptPrintName")), QString());
  EXPECT_EQ(notices, QStringList({QStringLiteral("没有设置小票打印机，小票不会打印。"),
                                  QStringLiteral("小票打印机“Gone”未安装，小票不会打印。")}));
  // Two rounds of four refused receipts make eight entries, against one notice per round.
  EXPECT_EQ(log.size(), 8);
  EXPECT_EQ(ClientConfig().DownloadReceiptID + ClientConfig().AccountsReceiotID, 0);

  // Installed again, receipts print and a later loss is told again.
  EditClientConfig([](TClientConfig& config) { config.ReceiptPrintName = QStringLiteral("Receipt"); });
  EXPECT_TRUE(receipts->PrintJobDownloadReceipt(*job).has_value());
  EditClientConfig([](TClientConfig& config) { config.ReceiptPrintName = QStringLiteral("Gone"); });
  EXPECT_FALSE(receipts->PrintJobDownloadReceipt(*job).has_value());
  // "Gone" was announced before, yet it counts again, because the successful receipt in between
  // ended the earlier loss.
  EXPECT_EQ(notices.size(), 3);
}

TEST_F(ReceiptPrinterTest, QrPictureSitsBetweenTheFootAndTheNumber) {
  const auto job = task(QStringLiteral("000123"), 2, 1);
  ASSERT_TRUE(receipts->PrintJobDownloadReceipt(*job).has_value());
  // Measures the distance from address to number without a picture, as the baseline for the second
  // receipt. That one carries 00001, since this print used up 00000.
  const int plainGap = textOf(QStringLiteral("编号： 00000"))->y - textOf(QStringLiteral("地址：修武县云台大道1号"))->y;

  QImage qrcode(60, 60, QImage::Format_RGB32);
  qrcode.fill(Qt::black);
  // The same ReceiptPrinter picks the file up on its next receipt, so the picture is looked for
  // when printing and not only at construction.
  ASSERT_TRUE(qrcode.save(home.path(QStringLiteral("qrcode.bmp")), "BMP"));
  ASSERT_TRUE(receipts->PrintJobDownloadReceipt(*job).has_value());
  keepPicture(QStringLiteral("receipt"), QStringLiteral("receipt-download-qrcode"));
  const int addressY = textOf(QStringLiteral("地址：修武县云台大道1号"))->y;
  const int qrGap = textOf(QStringLiteral("编号： 00001"))->y - addressY;
  // The number moves down by one line, the picture and 100 pixels.
  EXPECT_GT(qrGap - plainGap, 160);

  // The picture is drawn at its own size with its left edge at x = 50, below the foot.
  const QImage page = home.printedPages(QStringLiteral("receipt")).last().image;
  // The extra gap is one line, 60 pixels of picture and 100 more, so taking off 160 leaves the
  // line height. The picture starts that line plus 30 pixels below the address.
  const int pictureTop = addressY + (qrGap - plainGap - 160) + 30;
  // The picture covers x from 50 to 110, so 80 is its middle, while 45 and 115 lie five pixels
  // outside its edges. The row is half its height down.
  EXPECT_EQ(page.pixelColor(80, pictureTop + 30), QColor(Qt::black));
  EXPECT_EQ(page.pixelColor(45, pictureTop + 30), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(115, pictureTop + 30), QColor(Qt::white));
}

TEST_F(ReceiptPrinterTest, JobReceivableRowsAndTotals) {
  struct Case {
    bool useCopies;
    bool package;
    quint8 kind;
    QStringList rows;
    QString total;
  };
  // Each job has two copies and one key ring at 5. With useCopies the key ring is counted per
  // copy: 2 x 10 + 2 x 5 = 30. Without it the sum is 20 + 5 = 25. The package fee of 25 replaces
  // the paper subtotal but not the unit price shown, giving 25 + 5 = 30. A receipt-only job uses
  // the lower price table: 2 x 5 + 5 = 15.
  const Case cases[] = {
      {true, false, PrintTaskPhoto,
       {QStringLiteral("6 x 8 | 10 | 2 | ￥20"), QStringLiteral("钥匙扣 | 5 | 2 | ￥10")}, QStringLiteral("￥30")},
      {false, false, PrintTaskPhoto,
       {QStringLiteral("6 x 8 | 10 | 2 | ￥20"), QStringLiteral("钥匙扣 | 5 | 1 | ￥5")}, QStringLiteral("￥25")},
      // A package job shows the package amount, whatever the copies.
      {false, true, PrintTaskPhoto,
       {QStringLiteral("6 x 8 | 10 | 2 | ￥25"), QStringLiteral("钥匙扣 | 5 | 1 | ￥5")}, QStringLiteral("￥30")},
      {false, false, PrintTaskReceiptOnly,
       {QStringLiteral("6 x 8 | 5 | 2 | ￥10"), QStringLiteral("钥匙扣 | 5 | 1 | ￥5")}, QStringLiteral("￥15")},
  };
  // Follows the receivable counter through the four prints, 0 to 3, which is why the last log
  // entry says 3 and the saved value is 4.
  int number = 0;
  for (const Case& c : cases) {
    EditClientConfig([&](TClientConfig& config) { config.ExtracostUsecopies = c.useCopies; });
    auto job = task(QStringLiteral("000123"), 2, 2, c.kind);
    job->ExtraCosts = {{QStringLiteral("钥匙扣"), 5, 1}};
    job->HasPackageFee = c.package;
    job->PackageFee = c.package ? 25 : 0;
    ASSERT_TRUE(receipts->PrintJobReceivable(*job).has_value());
    const QStringList printed = lines();
    const qsizetype heads = printed.indexOf(QStringLiteral("明细 | 单价 | 数量 | 小计"));
    ASSERT_GE(heads, 0) << printed.join(u'\n').toStdString();
    // Both rows and the total must follow the heading directly, so an extra or missing row fails
    // too.
    EXPECT_EQ(printed.mid(heads + 1, 3), c.rows + QStringList{c.total}) << printed.join(u'\n').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("编号： %1").arg(ReceiptNumberText(number++))));
  }
  keepPicture(QStringLiteral("receipt"), QStringLiteral("receipt-receivable-job"));
  const QStringList printed = lines();
  EXPECT_TRUE(printed.contains(QStringLiteral("摄影师: 王")));
  EXPECT_TRUE(printed.contains(QStringLiteral("打印员: 李")));
  EXPECT_TRUE(printed.contains(QStringLiteral("导入路径 ：/media/card")));
  EXPECT_TRUE(printed.contains(QStringLiteral("A01 | 12")));
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).last().copies, 2);
  EXPECT_EQ(log.last(), QStringLiteral("打印应收单，单号：3，文件夹编号：A01||1"));
  EXPECT_EQ(savedValue(QStringLiteral("AccountsReceiotID")), QStringLiteral("4"));

  // The extra rows put their subtotal one pixel further than the paper row.
  const QList<ReceiptText>& texts = receipts->lastReceiptTexts();
  // Gives the first text that matches. The end of the list is not checked, so the name must be on
  // the last receipt, as the rows compared above ensure.
  const auto at = [&](const QString& text) {
    return std::find_if(texts.begin(), texts.end(), [&](const ReceiptText& t) { return t.text == text; });
  };
  // Cells are stored in the order they are drawn: name, price, quantity, subtotal. Two steps on
  // from the name is the quantity, and one more is the subtotal.
  const auto paperCount = at(QStringLiteral("6 x 8")) + 2;
  const auto extraCount = at(QStringLiteral("钥匙扣")) + 2;
  // Compares the step from quantity to subtotal in both rows. The quantities are 2 and 1, one
  // digit each, so the difference comes from the column offset.
  EXPECT_EQ(((extraCount + 1)->x - extraCount->x) - ((paperCount + 1)->x - paperCount->x), 1);

  // A job whose batch is gone: empty names, count 0, still printed and numbered.
  ImportBatches().clear();
  // The folder code still comes from the photo's path, so the row reads A01 although the batch is
  // gone.
  ASSERT_TRUE(receipts->PrintJobReceivable(*task(QStringLiteral("000124"), 2, 1)).has_value());
  EXPECT_TRUE(lines().contains(QStringLiteral("摄影师: ")));
  EXPECT_TRUE(lines().contains(QStringLiteral("A01 | 0")));
  EXPECT_TRUE(lines().contains(QStringLiteral("编号： 00004")));
}

TEST_F(ReceiptPrinterTest, BillReceivableShowsPapersAndExtrasWithCopies) {
  EditClientConfig([](TClientConfig& config) { config.AccountsCount = 2; });
  TBillsreceivable bill;
  bill.BillFolder = QStringLiteral("A01");
  bill.BillBatch = *ImportBatches().find(QStringLiteral("A01"));
  // Slots follow the paper index, so the 3 copies and the 30 collected belong to 4 x 6.
  bill.SizeCopies = {3, 0, 0, 0, 0};
  bill.SizeAmounts = {30, 0, 0, 0, 0};
  // The frame has quantity 0 and gets no row, like the paper sizes without copies, so the total is
  // 30 + 10 = 40.
  bill.BillExtraCosts = {{QStringLiteral("钥匙扣"), 5, 2}, {QStringLiteral("相框"), 12.5, 0}};

  ASSERT_TRUE(receipts->PrintBillReceivable(bill, false).has_value());
  keepPicture(QStringLiteral("receipt"), QStringLiteral("receipt-receivable-bill"));
  QStringList printed = lines();
  qsizetype heads = printed.indexOf(QStringLiteral("明细 | 单价 | 数量 | 小计"));
  ASSERT_GE(heads, 0);
  EXPECT_EQ(printed.mid(heads + 1, 3), QStringList({QStringLiteral("4 x 6 | 10 | 3 | ￥30"),
                                                    QStringLiteral("钥匙扣 | 5 | 2 | ￥10"), QStringLiteral("￥40")}));
  EXPECT_TRUE(printed.contains(QStringLiteral("文件夹名称 | 数量")));
  // Copies of a bill come from AccountsCount, not from the quantities on it.
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).last().copies, 2);
  EXPECT_EQ(log.last(), QStringLiteral("打印应收单，编号：0；文件夹编号：A01||1"));

  // Receipt-only pricing shows the receipt price; the collected amount stays what it was.
  ASSERT_TRUE(receipts->PrintBillReceivable(bill, true).has_value());
  printed = lines();
  heads = printed.indexOf(QStringLiteral("明细 | 单价 | 数量 | 小计"));
  // Price times quantity would be 15 here, but the subtotal is taken from SizeAmounts and stays at
  // 30.
  EXPECT_EQ(printed.value(heads + 1), QStringLiteral("4 x 6 | 5 | 3 | ￥30"));
  // The second bill takes the next number from the same counter.
  EXPECT_TRUE(printed.contains(QStringLiteral("编号： 00001")));
}

TEST_F(ReceiptPrinterTest, ShootingReceiptDescribesTheLatestBatchWithoutANumber) {
  // Added after A01 from SetUp, which makes it the latest batch.
  TImportInfo* latest = ImportBatches().add(QStringLiteral("B02"), QStringLiteral("/media/usb"));
  latest->ImportCount = 7;
  latest->Photographer = QStringLiteral("赵");
  EditClientConfig([](TClientConfig& config) { config.ShootReceiptCount = 2; });

  ASSERT_TRUE(receipts->PrintShootingReceipt(QStringLiteral("B02")).has_value());
  keepPicture(QStringLiteral("receipt"), QStringLiteral("receipt-shooting"));
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).size(), 1);
  // Two copies of one document, as set in ShootReceiptCount, not two documents.
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).first().copies, 2);
  const QStringList printed = lines();
  EXPECT_EQ(printed.value(1), QStringLiteral("拍摄读入单"));
  EXPECT_TRUE(printed.contains(QStringLiteral("摄影师: 赵")));
  EXPECT_TRUE(printed.contains(QStringLiteral("导入路径 ：/media/usb")));
  EXPECT_TRUE(printed.contains(QStringLiteral("照片文件夹： | 数量")));
  EXPECT_TRUE(printed.contains(QStringLiteral("B02 | 7")));
  // Searches for the bare word across the whole receipt, so a number line in any wording would be
  // caught.
  EXPECT_FALSE(printed.join(u'\n').contains(QStringLiteral("编号")));
  EXPECT_EQ(ClientConfig().DownloadReceiptID + ClientConfig().AccountsReceiotID, 0);
  EXPECT_EQ(log, QStringList{QStringLiteral("打印拍摄读入单，文件夹：B02||1")});

  ImportBatches().clear();
  // Without a batch there is nothing to describe, so the call fails, whereas a job's receivable
  // still prints with empty names.
  EXPECT_FALSE(receipts->PrintShootingReceipt(QStringLiteral("B02")).has_value());
}

TEST_F(ReceiptPrinterTest, NoPrinterAtAllUsesNoNumber) {
  // Replaces the printer list, so neither the configured Receipt nor the default Office exists any
  // more.
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth"), QStringLiteral("booth")));
  const auto job = task(QStringLiteral("000123"), 2, 1);
  EXPECT_FALSE(receipts->PrintJobDownloadReceipt(*job).has_value());
  EXPECT_FALSE(receipts->PrintJobReceivable(*job).has_value());
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 0);
  EXPECT_EQ(ClientConfig().AccountsReceiotID, 0);
  ASSERT_EQ(log.size(), 2);
  // Only the start is compared, because the reason for the failure follows it.
  EXPECT_TRUE(log.first().startsWith(QStringLiteral("打印下载单|操作失败 ")));
}

TEST_F(ReceiptPrinterTest, ARefusedDocumentIsLoggedAsAFailureOnly) {
  RecordingPrinterBackend refusing(QSize(800, 3000), 203);
  // The failure comes when the document is finished, after the receipt has been laid out, so it
  // shows that a number is not taken too early.
  refusing.finishFails = true;
  // Names the recording backend's printer, so that the refusal comes from the document and not
  // from a printer that cannot be found.
  EditClientConfig([](TClientConfig& config) { config.ReceiptPrintName = QStringLiteral("Recorder"); });
  // The fixture's own printer is tied to the virtual backend, so this test builds a second one
  // that writes to the same log.
  ReceiptPrinter printer(refusing, [this](const QString& action, const QString& detail, bool ok) {
    log.append(action + u'|' + detail + u'|' + (ok ? u'1' : u'0'));
  });
  const auto job = task(QStringLiteral("000123"), 2, 1);
  EXPECT_FALSE(printer.PrintJobDownloadReceipt(*job).has_value());
  EXPECT_FALSE(printer.PrintJobReceivable(*job).has_value());
  // One entry per receipt: no success line may stand beside the failure.
  ASSERT_EQ(log.size(), 2) << qPrintable(log.join(u'\n'));
  EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("打印下载单|操作失败 ")));
  EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("打印应收单|操作失败 ")));
  // A refused receipt takes no number: the next one printed leaves no gap.
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 0);
  EXPECT_EQ(ClientConfig().AccountsReceiotID, 0);
  EXPECT_EQ(savedValue(QStringLiteral("DownloadReceiptID")), QString());
}

} // namespace
