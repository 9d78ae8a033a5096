#include "ComposerPhotoJobPrinter.h"
#include "DecodeCountingPhotoPrinter.h"
#include "PrintTestHome.h"
#include "PrinterStateMonitor.h"
#include "RecordingMessageTarget.h"
#include "TPrintThread.h"
#include "VirtualPrinterBackend.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// The print thread over two virtual 4 x 6 printers A and B whose State key the test edits,
// with the printer-state monitor and a reroute that offers the other printer when it can print.
class PrinterRoutingThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    writePrinters(QStringLiteral("idle"), QStringLiteral("idle"));
    backend = std::make_shared<VirtualPrinterBackend>(home.iniPath());
    PrinterStateMonitor::Dependencies states;
    states.backend = backend;
    states.watched = [] { return QStringList({QStringLiteral("A"), QStringLiteral("B")}); };
    states.busy = [] { return true; };
    states.onChange = [this](const QList<PrinterStateChange>&) {
      if (queue != nullptr) {
        queue->Wake();
      }
    };
    states.intervals = {20ms, 20ms};
    monitor = std::make_shared<PrinterStateMonitor>(std::move(states));

    TPrintThread::Dependencies dependencies;
    dependencies.target = &target;
    dependencies.photos = std::make_shared<DecodeCountingPhotoPrinter>(std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, logFunction()), decoded);
    dependencies.addLog = logFunction();
    dependencies.pauses = {0ms, 0ms, std::chrono::hours(1)};
    dependencies.printerStates = monitor;
    dependencies.reroute = [this](const PrintTask& task) {
      const QString other = task.PrinterName == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
      return canPrint(monitor->current(other)) ? other : QString();
    };
    queue = std::make_unique<TPrintThread>(std::move(dependencies));
  }
  void TearDown() override {
    monitor->stop();
    queue.reset();
  }


  void writePrinters(const QString& stateA, const QString& stateB) {
    home.writePrinters(PrintTestHome::printer(1, QStringLiteral("A"), QStringLiteral("a")) + QStringLiteral("State=") +
                       stateA + u'\n' + PrintTestHome::printer(2, QStringLiteral("B"), QStringLiteral("b")) +
                       QStringLiteral("State=") + stateB + u'\n');
  }
  AddLogFunction logFunction() {
    return [this](const QString& action, const QString& detail, bool) {
      std::lock_guard lock(logLock);
      log.append(action + u'|' + detail);
    };
  }
  void add(const QString& number, const QString& printer) {
    auto task = std::make_unique<PrintTask>();
    task->PhotoPath = home.writePhoto(QStringLiteral("A01"), number, Qt::darkGreen);
    task->PrinterName = printer;
    task->Copies = 1;
    task->SequenceNo = queue->nextSequenceNo();
    queue->AddTask(std::move(task), false);
  }
  static bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
      if (timer.elapsed() > 20000) {
        return false;
      }
      QThread::msleep(10);
    }
    return true;
  }
  QStringList logLines() {
    std::lock_guard lock(logLock);
    return log;
  }

  PrintTestHome home;
  std::shared_ptr<VirtualPrinterBackend> backend;
  std::shared_ptr<PrinterStateMonitor> monitor;
  RecordingMessageTarget target;
  std::atomic<int> decoded{0};
  std::mutex logLock;
  QStringList log;
  std::unique_ptr<TPrintThread> queue;
};

// The state read before the job was composed said A could print; A stopped meanwhile and
// refused the document. The job goes to B, once, rather than being retried on A every pass.
TEST_F(PrinterRoutingThreadTest, AJobRefusedByAPrinterThatStoppedGoesToAnotherOfItsPaper) {
  monitor->pollOnce();
  add(QStringLiteral("0001"), QStringLiteral("A"));
  writePrinters(QStringLiteral("stopped"), QStringLiteral("idle"));

  ASSERT_TRUE(queue->processNext());
  ASSERT_EQ(queue->TaskCount(), 1);
  const std::optional<PrintQueueRow> moved = queue->rowAt(0);
  EXPECT_EQ(moved->PrinterName, QStringLiteral("B"));
  EXPECT_EQ(moved->State, PrintTaskWaiting);
  for (int steps = 0; steps < 10 && queue->processNext(); ++steps) {
  }
  EXPECT_EQ(queue->TaskCount(), 0);
  EXPECT_EQ(home.printedPages(QStringLiteral("a")).size(), 0);
  EXPECT_EQ(home.printedPages(QStringLiteral("b")).size(), 1);
  const QStringList lines = logLines();
  EXPECT_EQ(lines.filter(QStringLiteral("打印照片失败")).size(), 1);
  EXPECT_TRUE(lines.contains(QStringLiteral("转到打印机：B|操作成功 0001 A 暂停"))) << qPrintable(lines.join(u'\n'));
}

// Both printers out of media: the jobs wait undecoded and the thread sleeps (its recheck is an
// hour here); the monitor seeing A ready again wakes it, and both jobs print there.
TEST_F(PrinterRoutingThreadTest, JobsWaitUndecodedUntilAPrinterReturns) {
  writePrinters(QStringLiteral("media-empty"), QStringLiteral("media-jam"));
  monitor->pollOnce();
  add(QStringLiteral("0001"), QStringLiteral("A"));
  add(QStringLiteral("0002"), QStringLiteral("B"));
  queue->start();
  queue->Wake();
  monitor->start();
  ASSERT_TRUE(waitFor([this] {
    const auto first = queue->rowAt(0);
    const auto second = queue->rowAt(1);
    return first && second && first->PrinterWait == QStringLiteral("缺纸") && second->PrinterWait == QStringLiteral("卡纸");
  }));
  // Once asleep the queue sends nothing: a thread going round its passes would report each.
  bool quiet = false;
  for (int sample = 0; sample < 20 && !quiet; ++sample) {
    const int before = target.count();
    QThread::msleep(300);
    quiet = target.count() == before;
  }
  EXPECT_TRUE(quiet) << target.count() << " reports";
  EXPECT_EQ(decoded.load(), 0);

  writePrinters(QStringLiteral("idle"), QStringLiteral("media-jam"));
  ASSERT_TRUE(waitFor([this] { return queue->TaskCount() == 0; }));
  queue->stop();
  EXPECT_EQ(home.printedPages(QStringLiteral("a")).size(), 2);
  EXPECT_EQ(home.printedPages(QStringLiteral("b")).size(), 0);
  EXPECT_EQ(decoded.load(), 2);
}

} // namespace
