#include "import/ImportController.h"
#include "records/LocalRecordDatabase.h"
#include "LogList.h"
#include "ModalDialogs.h"
#include "OperationLog.h"
#include "pages/PageController.h"
#include "PrinterBindings.h"
#include "printflow/PrintFlow.h"
#include "PrintPackageCatalogue.h"
#include "printflow/PrintTaskListModel.h"
#include "printflow/PrintTaskListView.h"
#include "PrintTestHome.h"
#include "ProfileFile.h"
#include "ReceiptPrinter.h"
#include "pages/TFrameThumb.h"
#include "shell/TfrmMain.h"
#include "printflow/TfrmSelPrintPackage.h"
#include "pages/ThumbnailGrid.h"
#include "pages/ThumbnailPages.h"
#include "VirtualPrinterBackend.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A camera-like picture: a gradient sky over a field, tinted per photo.
QImage scenery(int hue) {
  QImage image(900, 600, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 600);
  sky.setColorAt(0, QColor::fromHsv(hue, 150, 240));
  sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 80, 255));
  painter.fillRect(image.rect(), sky);
  painter.fillRect(QRect(0, 400, 900, 200), QColor::fromHsv((hue + 120) % 360, 160, 130));
  return image;
}

// Picks the first package in the picker the print command opens, then OK.
void choosePackageWhenAsked() {
  WhenModalOpens<TfrmSelPrintPackage>([](TfrmSelPrintPackage& dialog) {
    QTreeWidget* list = dialog.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  });
}

// The offline station end to end in its window: three photos imported, copies and a package
// chosen, the selection printed on virtual printers bound by paper size, receipts on the
// receipt printer, and the records in the local database and the operation log.
TEST(PrintFlowWindow, ImportChoosePrintAccountAndReceipt) {
  PrintTestHome home;
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Virtual 4 x 6"), QStringLiteral("4x6")) +
                     PrintTestHome::printer(2, QStringLiteral("Virtual 6 x 8"), QStringLiteral("6x8"),
                                            QStringLiteral("6 x 8"), QStringLiteral("1524x2032"), 50, 100) +
                     PrintTestHome::printer(3, QStringLiteral("Virtual Receipt"), QStringLiteral("receipt"),
                                            QStringLiteral("80mm"), QStringLiteral("800x3000"), 100) +
                     QStringLiteral("[Settings]\nDefault=Virtual 4 x 6\n"));
  EditClientConfig([](TClientConfig& config) {
    config.EnableSystemLog = true;
    config.BindingPrinter = true;
    config.Layout = 8;
    config.Price[0] = 8;
    config.Price[2] = 10;
    config.EnablePrintPackage = true;
    config.MergeDownloadReceipt = true;
    config.PrintDownloadReceipt = true;
    config.PrintAccountsReceipt = true;
    config.ReceiptPrintName = QStringLiteral("Virtual Receipt");
    config.MachineName = QStringLiteral("一号机");
    config.Date = QDate::currentDate();
  });
  EditUserInfo([](TUserInfo& info) { info.mid = QStringLiteral("M100"); });
  {
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
    PrinterBindings()[0].Printers = {QStringLiteral("Virtual 4 x 6")};
    PrinterBindings()[2].Printers = {QStringLiteral("Virtual 6 x 8")};
  }
  ClearLogList();
  const QString source = home.path(QStringLiteral("card"));
  QDir().mkpath(source);
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    files.append(QDir(source).filePath(QStringLiteral("IMG_%1.jpg").arg(100 + i)));
    ASSERT_TRUE(scenery(i * 110).save(files.last(), "JPG", 90));
  }

  MainWindowOptions options;
  options.trayAvailable = [] { return false; };
  options.printFlow = {std::make_shared<VirtualPrinterBackend>(home.iniPath()), nullptr, nullptr, {100ms, 100ms}};
  TfrmMain window(options);
  window.hooks().showRegisterHint = [] { return false; };
  PrintFlow* flow = &window.printFlow();
  window.FormCreate();
  PrintPackages() = {{QStringLiteral("三张套餐"), 3, 25}};
  window.resize(1362, 851);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.hooks().rebuildGrid();

  // Import three photos.
  window.import().importFiles(files, source);
  ASSERT_TRUE(waitUntil([&] { return !window.import().batchRunning() && PhotoList().size() == 3; }, 30'000));
  const QString folder = PhotoList().at(0)->Folder;
  // Copies and paper through each cell's bar, then the three pictures clicked: the pages
  // pass a bar change on to every selected photo, so the selection comes last.
  PageController& pages = window.pages().pages();
  const int copies[] = {2, 1, 3};
  const int papers[] = {0, 2, 2};
  for (int i = 0; i < 3; ++i) {
    TFrameThumb* cell = pages.grid().cellAt(i);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->photoIndex(), i);
    auto* more = cell->findChild<QPushButton*>(QStringLiteral("btnnc"));
    while (PhotoList().at(i)->Copies < copies[i]) {
      more->click();
    }
    auto* paper = cell->findChild<QComboBox*>(QStringLiteral("cbbPaper"));
    paper->setCurrentIndex(papers[i]);
    Q_EMIT paper->activated(papers[i]);
  }
  for (int i = 0; i < 3; ++i) {
    auto* picture = pages.grid().cellAt(i)->findChild<QLabel*>(QStringLiteral("imgThumb"));
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
  }
  for (int i = 0; i < 3; ++i) {
    const PhotoRecord& photo = *PhotoList().at(i);
    EXPECT_TRUE(photo.Selected) << i;
    EXPECT_EQ(photo.Copies, copies[i]) << i;
    EXPECT_EQ(photo.Paper, papers[i]) << i;
  }
  PhotoList().at(1)->Extracost = {{QStringLiteral("钥匙扣"), 5, 1}};

  // Print the selection with the package.
  ASSERT_TRUE(window.ui().right.btnPrintSelect->isEnabled());
  choosePackageWhenAsked();
  window.ui().right.btnPrintSelect->click();
  ASSERT_EQ(flow->queue().TaskCount(), 3);
  QTreeView* taskList = window.ui().right.lvPrintTask;
  ASSERT_EQ(taskList->model()->rowCount(), 3);
  // Jobs by paper (6 x 8 first); the thread starts from the end of the list.
  const auto cell = [&](int row, int column) { return taskList->model()->index(row, column).data().toString(); };
  EXPECT_EQ(cell(0, 1), QStringLiteral("Virtual 6 x 8"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("Virtual 6 x 8"));
  EXPECT_EQ(cell(2, 1), QStringLiteral("Virtual 4 x 6"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("4 x 6"));
  ASSERT_TRUE(waitUntil([&] { return cell(2, 3) == QStringLiteral("打印中") || flow->queue().TaskCount() < 3; }, 30'000));
  taskList->resize(330, 160);
  QDir().mkpath(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR));
  EXPECT_TRUE(taskList->grab().save(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/print-task-list.png")));

  // The queue runs empty: the merged download receipt comes out.
  ASSERT_TRUE(waitUntil([&] { return flow->queue().TaskCount() == 0 && flow->downloadReceipts().isEmpty(); }, 30'000));
  EXPECT_EQ(taskList->model()->rowCount(), 0);
  EXPECT_EQ(home.printedPages(QStringLiteral("4x6")).size(), 2);
  EXPECT_EQ(home.printedPages(QStringLiteral("6x8")).size(), 4);
  for (const PhotoRecord* photo : {PhotoList().at(0), PhotoList().at(1), PhotoList().at(2)}) {
    EXPECT_TRUE(photo->Printered);
    EXPECT_EQ(photo->Copies, 0);
  }

  // One local print row per job: the package amount (6 copies: 2 x 25) on the request's first job.
  QSqlQuery rows(QSqlDatabase::database(window.database()->connectionName()));
  ASSERT_TRUE(rows.exec(QStringLiteral("select FileNo, Paper, Copies, Amount, ExtAmount, PrintName from print order by FileNo")));
  QStringList printed;
  while (rows.next()) {
    printed.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(rows.value(0).toString().right(1))
                       .arg(rows.value(1).toInt())
                       .arg(rows.value(2).toInt())
                       .arg(rows.value(3).toDouble())
                       .arg(rows.value(4).toDouble())
                       .arg(rows.value(5).toString()));
  }
  const auto photoNumberEnd = [](int i) { return QFileInfo(PhotoList().at(i)->FileName).completeBaseName().right(1); };
  QStringList expected{photoNumberEnd(0) + QStringLiteral(" 0 2 0 0 Virtual 4 x 6"),
                       photoNumberEnd(1) + QStringLiteral(" 2 1 0 5 Virtual 6 x 8"),
                       photoNumberEnd(2) + QStringLiteral(" 2 3 50 0 Virtual 6 x 8")};
  EXPECT_EQ(printed, expected);

  const QStringList merged = flow->receipts().lastReceiptLines();
  EXPECT_TRUE(merged.contains(QStringLiteral("编号： 00000")));
  EXPECT_EQ(ProfileFile::load(home.path(QStringLiteral("config.dat")))
                .readString(QStringLiteral("receipt"), QStringLiteral("DownloadReceiptID"), QString()),
            QStringLiteral("1"));

  // "打印应收单": the batch's receivable receipt, numbered, then nothing left to bill.
  ASSERT_TRUE(window.ui().right.btnPrintAccounts->isEnabled());
  window.ui().right.btnPrintAccounts->click();
  const QStringList receivable = flow->receipts().lastReceiptLines();
  EXPECT_TRUE(receivable.contains(QStringLiteral("4 x 6 | 8 | 2 | ￥0")));
  EXPECT_TRUE(receivable.contains(QStringLiteral("6 x 8 | 10 | 4 | ￥50")));
  EXPECT_TRUE(receivable.contains(QStringLiteral("编号： 00000")));
  EXPECT_FALSE(window.ui().right.btnPrintAccounts->isEnabled());
  const QList<PrintTestHome::PrintedPage> receipts = home.printedPages(QStringLiteral("receipt"));
  ASSERT_EQ(receipts.size(), 2);
  EXPECT_TRUE(receipts.at(0).image.save(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/window-download-receipt.png")));
  EXPECT_TRUE(receipts.at(1).image.save(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/window-receivable-receipt.png")));

  // The operation log tells the story.
  QStringList actions;
  for (const TLogInfo& entry : LogEntries().snapshot()) {
    actions.append(entry.Action);
  }
  for (int i = 0; i < 3; ++i) {
    const QString number = QFileInfo(PhotoList().at(i)->FileName).completeBaseName();
    EXPECT_TRUE(actions.contains(QStringLiteral("打印照片：") + number)) << qPrintable(number);
    EXPECT_TRUE(actions.contains(QStringLiteral("本地打印数据：") + number)) << qPrintable(number);
  }
  EXPECT_TRUE(actions.contains(QStringLiteral("打印任务结束")));
  EXPECT_TRUE(actions.contains(QStringLiteral("打印下载单，编号：0")));
  EXPECT_TRUE(actions.contains(QStringLiteral("打印应收单，编号：0；文件夹编号：") + folder));

  window.FormDestroy();
  EXPECT_FALSE(flow->queue().isRunning());
  {
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
  }
  ClearLogList();
  PrintPackages().clear();
}

// Cancelling a waiting job from the task list's menu: the row shows "取消" and no record is kept.
TEST(PrintFlowWindow, CancelFromTheTaskListMenu) {
  PrintTestHome home;
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Virtual 4 x 6"), QStringLiteral("4x6")) +
                     QStringLiteral("[Settings]\nDefault=Virtual 4 x 6\n"));
  MainWindowOptions options;
  options.trayAvailable = [] { return false; };
  options.printFlow = {std::make_shared<VirtualPrinterBackend>(home.iniPath()), nullptr, nullptr, {0ms, 0ms}};
  TfrmMain window(options);
  PrintFlow* flow = &window.printFlow();
  // Not started: the job stays waiting while the menu is used.
  for (int i = 0; i < 4; ++i) {
    auto photo = std::make_unique<PhotoRecord>();
    photo->FileName = home.writePhoto(QStringLiteral("A01"), QStringLiteral("000%1").arg(i), Qt::darkGreen);
    photo->Folder = QStringLiteral("A01");
    photo->Copies = 1;
    PhotoList().append(std::move(photo));
    ASSERT_TRUE(flow->printCell(i, 0));
  }
  QTreeView* taskList = window.ui().right.lvPrintTask;
  taskList->setCurrentIndex(taskList->model()->index(1, 0));
  auto* menu = taskList->findChild<QMenu*>(QStringLiteral("pmPrint"));
  ASSERT_NE(menu, nullptr);
  QAction* cancel = menu->findChild<QAction*>(QStringLiteral("mniPrintCancel"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("取消打印"));
  cancel->trigger();
  EXPECT_EQ(taskList->model()->index(1, 3).data().toString(), QStringLiteral("取消"));
  EXPECT_EQ(taskList->model()->index(0, 3).data().toString(), QStringLiteral("等待"));
  EXPECT_TRUE(window.hooks().pendingWork.printJobs());

  // The menu opened on the third job; the first leaves the queue before the click, so the
  // rows move up: the job the menu was opened on is still the one cancelled.
  const QRect third = taskList->visualRect(taskList->model()->index(2, 0));
  Q_EMIT taskList->customContextMenuRequested(third.center());
  const QString chosen = taskList->model()->index(2, 0).data().toString();
  flow->queue().DeleteTask(0);
  flow->taskList().refreshRowCount();
  cancel->trigger();
  menu->hide();
  ASSERT_EQ(taskList->model()->rowCount(), 3);
  EXPECT_EQ(taskList->model()->index(1, 0).data().toString(), chosen);
  EXPECT_EQ(taskList->model()->index(1, 3).data().toString(), QStringLiteral("取消"));
  EXPECT_EQ(taskList->model()->index(2, 3).data().toString(), QStringLiteral("等待"));
}

// Photo names of a day share their prefix and differ in their last digits: a row cut at its
// end would show every photo of the queue alike.
TEST(PrintTaskList, RowsKeepTheDistinguishingEndOfLongPhotoNames) {
  PrintTaskListView view;
  QStandardItemModel model(0, 1);
  model.appendRow(new QStandardItem(QStringLiteral("dscenic0100000123")));
  model.appendRow(new QStandardItem(QStringLiteral("dscenic0100000124")));
  view.setModel(&model);
  view.setHeaderHidden(true);
  view.setColumnWidth(0, 90);
  view.resize(120, 80);
  const QImage rows = view.viewport()->grab().toImage();
  const QRect first = view.visualRect(model.index(0, 0));
  const QRect second = view.visualRect(model.index(1, 0));
  ASSERT_FALSE(first.isEmpty());
  ASSERT_EQ(first.size(), second.size());
  EXPECT_NE(rows.copy(first), rows.copy(second));
}

} // namespace
