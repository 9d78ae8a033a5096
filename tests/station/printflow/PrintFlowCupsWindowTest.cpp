#include "CupsPrinterBackend.h"
#include "LogList.h"
#include "NameTables.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "PrinterBindings.h"
#include "PrintTestHome.h"
#include "PrivateCupsd.h"
#include "ScriptedPrompter.h"
#include "WaitUntil.h"
#include "printflow/PrintFlow.h"
#include "records/LocalRecordDatabase.h"
#include "shell/TfrmMain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

int printRows(TfrmMain& window) {
  QSqlQuery rows(QSqlDatabase::database(window.database()->connectionName()));
  if (!rows.exec(QStringLiteral("select count(*) from print")) || !rows.next()) {
    return -1;
  }
  return rows.value(0).toInt();
}

int logged(const QString& action) {
  int count = 0;
  for (const TLogInfo& entry : LogEntries().snapshot()) {
    count += entry.Action == action ? 1 : 0;
  }
  return count;
}

// The station printing on a real spooler whose queue first refuses jobs (cupsreject): the job
// stays in the task list as an error, nothing is charged or recorded and the spooler holds no
// job; once the queue accepts again (cupsaccept) the same job prints once and is accounted once.
TEST(PrintFlowCupsWindow, ARefusedJobWaitsUnchargedAndPrintsOnceWhenTheQueueAcceptsAgain) {
  PrintTestHome home;
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.start()) << qPrintable(cupsd.error());
  const QString model = cupsd.findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
  ASSERT_FALSE(model.isEmpty()) << qPrintable(cupsd.error());
  const QString queueName = QStringLiteral("BOOTH");
  const QString output = QDir(cupsd.folder()).filePath(QStringLiteral("out/booth.pdf"));
  ASSERT_TRUE(cupsd.addQueue(queueName, QStringLiteral("file://") + output, model)) << qPrintable(cupsd.error());
  ASSERT_EQ(cupsd.run(QStringLiteral("cupsreject"), {queueName}), 0) << qPrintable(cupsd.error());

  EditClientConfig([](TClientConfig& config) {
    config.EnableSystemLog = true;
    config.BindingPrinter = true;
    config.Price[5] = 12;
  });
  {
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
    PrinterBindings()[5].Printers = {queueName};
  }
  ClearLogList();

  ScriptedPrompter prompter; // the receipt printer's absence is told once, without a modal box
  MainWindowOptions options;
  options.prompter = &prompter;
  options.trayAvailable = [] { return false; };
  options.printFlow = {std::make_shared<CupsPrinterBackend>(), nullptr, nullptr, {50ms, 50ms}};
  TfrmMain window(options);
  window.hooks().showRegisterHint = [] { return false; };
  PrintFlow& flow = window.printFlow();
  window.FormCreate();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  auto photo = std::make_unique<PhotoRecord>();
  photo->FileName = home.writePhoto(QStringLiteral("A01"), QStringLiteral("d00000007"), Qt::darkCyan, QSize(600, 400));
  photo->Folder = QStringLiteral("A01");
  photo->Paper = 5; // A6, a form of the generic PDF queue
  photo->Copies = 1;
  PhotoList().append(std::move(photo));
  ASSERT_TRUE(flow.printCell(0, 0));
  const QString printedAction = QStringLiteral("打印照片：d00000007");

  // Refused: the job waits for its printer with the reason shown (or, before the printer's state
  // is known, fails once with its reason), and is never charged or recorded.
  QTreeView* taskList = window.ui().right.lvPrintTask;
  const auto state = [&] { return taskList->model()->index(0, 3).data().toString(); };
  const auto refused = [&] {
    return state().startsWith(QStringLiteral("等待打印机")) || state().startsWith(PrintStateNames[PrintTaskError]);
  };
  ASSERT_TRUE(waitUntil(refused, 30'000)) << qPrintable(state());
  QTest::qWait(600); // more passes of the print thread, none of which may print
  EXPECT_EQ(flow.queue().TaskCount(), 1);
  EXPECT_NE(state(), PrintStateNames[PrintTaskDone]);
  EXPECT_EQ(printRows(window), 0) << "a refused job was accounted";
  EXPECT_EQ(logged(printedAction), 0);
  EXPECT_LE(logged(QStringLiteral("打印照片失败,文件名：d00000007.jpg")), 1) << "logged at most once, not per retry";
  EXPECT_EQ(cupsd.jobCount(queueName), 0);

  // Accepting again: the waiting job prints once and is accounted once.
  ASSERT_EQ(cupsd.run(QStringLiteral("cupsaccept"), {queueName}), 0) << qPrintable(cupsd.error());
  ASSERT_TRUE(waitUntil([&] { return flow.queue().TaskCount() == 0; }, 60'000)) << qPrintable(state());
  ASSERT_TRUE(cupsd.waitUntilIdle(queueName)) << qPrintable(cupsd.error());
  QTest::qWait(300); // a second report, were there one, would come now
  EXPECT_EQ(cupsd.jobCount(queueName), 1);
  EXPECT_TRUE(QFileInfo(output).size() > 0);
  EXPECT_EQ(printRows(window), 1);
  EXPECT_EQ(logged(printedAction), 1);

  window.FormDestroy();
  {
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
  }
  ClearLogList();
}

} // namespace
