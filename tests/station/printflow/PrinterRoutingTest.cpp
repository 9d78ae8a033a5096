/*
 * Checks how a print job picks one of the printers bound to its paper size, and how printer states
 * reach the status line. The plain tests feed hand-made PrinterState values to the choosing and
 * formatting functions. The fixture runs a real PrintFlow against two CUPS queues: messages for
 * the print thread arrive at target, whose handler notes the printer and passes them straight back
 * to the flow on the same thread. A printer's state becomes known to the flow through pollOnce(),
 * so a test has to poll after changing a queue and before it steps the print queue again.
 */
#include "ComposerPhotoJobPrinter.h"
#include "DecodeCountingPhotoPrinter.h"
#include "CupsPrinterBackend.h"
#include "OperationLog.h"
#include "PrintTestHome.h"
#include "PrinterBindings.h"
#include "PrivateCupsd.h"
#include "RecordingMessageTarget.h"
#include "printflow/JobPrinterChoice.h"
#include "printflow/PrintFlow.h"
#include "printflow/PrintTaskListModel.h"
#include "printflow/PrinterStatusLine.h"
#include "shell/StationStatusBar.h"
#include "TestFiles.h"

#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QHeaderView>
#include <QLabel>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace std::chrono_literals;

namespace {

PrinterState healthy(int media = -1) {
  PrinterState state;
  state.run = PrinterState::Run::Idle;
  state.mediaLeft = media;
  return state;
}

// The run state stays Idle, so whatever the status line shows as wrong must come from the reason
// alone.
PrinterState problem(const QString& reason, int media = -1) {
  PrinterState state = healthy(media);
  state.reasons = {reason};
  return state;
}

TEST(ChooseJobPrinter, RoundRobinPassesOverPrintersThatCannotPrint) {
  const QStringList installed{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
  QSet<QString> down;
  // Holds down by reference: assigning a new set to down changes the answers of the same
  // predicate.
  const PrinterAvailability canPrint = [&down](const QString& printer) { return !down.contains(printer); };
  TPrinterBindings bindings = DefaultPrinterBindings();
  bindings[0].Printers = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
  // The calls share bindings[0], whose NextPrinter is the round robin cursor, so each call starts
  // where the one before stopped. The braced lists below evaluate their elements from left to
  // right, which keeps the order of the choices defined.
  const auto next = [&] { return ChooseJobPrinter(0, true, bindings, installed, 0, QStringLiteral("P1"), canPrint); };

  // All able to print: exactly the plain round robin.
  EXPECT_EQ(QStringList({next(), next(), next(), next()}),
            QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P1")}));
  // P2 out of media: skipped, the cursor moves past the printer used.
  down = {QStringLiteral("P2")};
  // After P1, P2, P3, P1 the cursor stands at P2. P2 is passed over for P3, the cursor wraps to
  // P1, then P2 is passed over again and P3 follows. That leaves the cursor at P1.
  EXPECT_EQ(QStringList({next(), next(), next()}),
            QStringList({QStringLiteral("P3"), QStringLiteral("P1"), QStringLiteral("P3")}));
  // Every printer down: the plain choice, the job waits there.
  down = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
  EXPECT_EQ(next(), QStringLiteral("P1"));
  // Even a choice made with every printer down moves the cursor on, from 0 to 1, so waiting jobs
  // are still spread over the printers.
  EXPECT_EQ(bindings[0].NextPrinter, 1);

  // Another printer for a job whose printer stopped: never the same one, none when all are down.
  down = {QStringLiteral("P2")};
  // With P2 down and P3 the printer being left, P1 remains; on the next line P1 is being left and
  // P3 remains.
  EXPECT_EQ(ChooseAvailablePrinter(0, bindings, installed, QStringLiteral("P3"), canPrint), QStringLiteral("P1"));
  EXPECT_EQ(ChooseAvailablePrinter(0, bindings, installed, QStringLiteral("P1"), canPrint), QStringLiteral("P3"));
  down = {QStringLiteral("P1"), QStringLiteral("P3")};
  // P2 is the one printer able to print, but it is also the one the job is leaving, so the answer
  // is an empty name.
  EXPECT_EQ(ChooseAvailablePrinter(0, bindings, installed, QStringLiteral("P2"), canPrint), QString());
  EXPECT_EQ(ChooseAvailablePrinter(4, bindings, installed, QStringLiteral("P2"), canPrint), QString());
}

TEST(PrinterStatusLine, PerPaperMediaLeftWordsInRedAndLowStock) {
  TPrinterBindings bindings = DefaultPrinterBindings();
  bindings[0].Printers = {QStringLiteral("A"), QStringLiteral("B")};
  bindings[2].Printers = {QStringLiteral("C"), QStringLiteral("D")};
  QMap<QString, PrinterState> states{{QStringLiteral("A"), healthy(120)},
                                     {QStringLiteral("B"), problem(QStringLiteral("media-empty"), 0)},
                                     {QStringLiteral("C"), healthy(12)},
                                     {QStringLiteral("D"), healthy(5)}};
  // The limit is 20. C with 12 and D with 5 are both below it, so their paper gets the low stock
  // words once, after its last printer, and both enter lowStock in binding order. A has 120, so B
  // at 0 raises no stock warning for the first paper and shows its media problem instead.
  PrinterStatusLine line = BuildPrinterStatusLine(bindings, states, 20);
  EXPECT_EQ(line.plain, QStringLiteral("4x6: A 120 B 缺纸  6x8: C 12 D 5 余量低"));
  // The red span covers the name and the words of the printer in trouble; a healthy neighbour on
  // the same paper must stay outside it.
  EXPECT_TRUE(line.html.contains(QStringLiteral("<span style=\"color:#d00000;\">B 缺纸</span>"))) << qPrintable(line.html);
  EXPECT_FALSE(line.html.contains(QStringLiteral("color:#d00000;\">A"))) << qPrintable(line.html);
  ASSERT_EQ(line.lowStock.size(), 2);
  EXPECT_EQ(line.lowStock.at(0).printer, QStringLiteral("C"));

  // One printer of the paper still has plenty: no stock warning for the paper.
  states[QStringLiteral("D")] = healthy(300);
  line = BuildPrinterStatusLine(bindings, states, 20);
  EXPECT_EQ(line.plain, QStringLiteral("4x6: A 120 B 缺纸  6x8: C 12 D 300"));
  EXPECT_TRUE(line.lowStock.isEmpty());
  // Never asked: the name alone.
  EXPECT_EQ(BuildPrinterStatusLine(bindings, {}, 20).plain, QStringLiteral("4x6: A B  6x8: C D"));
}

TEST(PrinterStatusDisplay, WarnsOncePerPrinterAndPaper) {
  StationStatusBar bar;
  QStringList log;
  PrinterStatusDisplay display(&bar, [&log](const QString& action, const QString& detail, bool) {
    log.append(action + u'|' + detail);
  });
  TPrinterBindings bindings = DefaultPrinterBindings();
  bindings[0].Printers = {QStringLiteral("A")};
  display.show(bindings, {{QStringLiteral("A"), healthy(15)}}, 20);
  // 14 is still below the limit, so this is the same shortage as at 15 and adds no entry. The
  // logged text keeps the 15 of the first warning.
  display.show(bindings, {{QStringLiteral("A"), healthy(14)}}, 20);
  EXPECT_EQ(log, QStringList({QStringLiteral("打印机余量低：A|操作失败 4 x 6 余 15 张")}));
  // Going back above the limit ends the shortage, which is why 19 on the next line is logged as a
  // new one.
  display.show(bindings, {{QStringLiteral("A"), healthy(200)}}, 20); // new media loaded
  display.show(bindings, {{QStringLiteral("A"), healthy(19)}}, 20);
  EXPECT_EQ(log.size(), 2);
  EXPECT_TRUE(bar.panelText(StatusPanel::Spare).contains(QStringLiteral("余量低")));

  // Two papers and no warning: the spacing between them is markup, never shown as text.
  bindings[1].Printers = {QStringLiteral("B")};
  display.show(bindings, {{QStringLiteral("A"), healthy(200)}, {QStringLiteral("B"), healthy(200)}}, 20);
  const QLabel* panel = bar.panelLabel(StatusPanel::Spare);
  ASSERT_TRUE(panel->text().contains(QStringLiteral("&nbsp;")));
  // With no red span there may be no tag in the text, and QLabel's automatic detection looks for
  // tags. Without an explicit rich text format it could print the entity letter by letter.
  EXPECT_EQ(panel->textFormat(), Qt::RichText);
}

// The print commands on two queues of a private cupsd bound to A6; their test backend reports
// media counts and state reasons. The print thread and the printer-state monitor are driven
// step by step on this thread.
class PrinterRoutingTest : public ::testing::Test {
protected:
  // Starts one scheduler for the whole suite. A failure here leaves ready false, and SetUp then
  // fails the test with the scheduler's own error text.
  static void SetUpTestSuite() {
    cupsd = new PrivateCupsd;
    if (!cupsd->start()) {
      return;
    }
    const QString model = cupsd->findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
    ready = !model.isEmpty();
    for (const QString& queue : {QStringLiteral("DS1"), QStringLiteral("DS2")}) {
      // The level file is written before its queue is added, because the device URI below points
      // the backend at that path.
      ASSERT_TRUE(WriteTestFile(levelFile(queue), "50"));
      // The && stops at the first failure: without a model, or after a queue that could not be
      // added, no further queue is tried.
      ready = ready && cupsd->addQueue(queue, QStringLiteral("markertest:") + levelFile(queue), model);
    }
  }
  // Resets the static members as well, so a repeated run of the suite starts a new scheduler and
  // never sees a dangling pointer.
  static void TearDownTestSuite() {
    delete cupsd;
    cupsd = nullptr;
    ready = false;
  }

  void SetUp() override {
    ASSERT_TRUE(ready) << "private cupsd: " << qPrintable(cupsd->error());
    backend = std::make_shared<CupsPrinterBackend>();
    EditClientConfig([](TClientConfig& config) {
      config.BindingPrinter = true;
      config.UserState = 1;
      config.PrintDownloadReceipt = false;
      config.MergeDownloadReceipt = false;
    });
    {
      // The bindings are global and guarded by this lock. The inner block releases it before
      // PrintFlow is built, since a non-recursive mutex still held here would block any code on
      // this thread that asks for it.
      QMutexLocker locker(&PrinterBindingsLock());
      PrinterBindings() = DefaultPrinterBindings();
      // Index 5 must match the Paper that queuePhoto sets, or the jobs would not be spread over
      // these two queues.
      PrinterBindings()[5].Printers = {QStringLiteral("DS1"), QStringLiteral("DS2")};
    }
    // Stands in for the message loop of the print thread. It reads flow when a message arrives,
    // which lets the handler be installed before the flow exists.
    target.onSend = [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
      if (message == WindowMessage::WM_PRINT_IDLE) {
        flow->onPrintIdle();
      } else if (message == WindowMessage::WM_PRINT_TASK) {
        // Just messages with wParam 1 count as a print in printedOn; the others are still
        // forwarded below.
        if (wParam == 1) {
          if (const PrintTask* task = payload.record<PrintTask>()) {
            printedOn.append(PhotoNumberOf(*task) + u'@' + task->PrinterName);
          }
        }
        flow->onPrintTask(wParam, payload);
      }
    };
    PrintFlow::Setup setup;
    setup.printThreadTarget = &target;
    // Kept apart from target and given no handler, so messages about printer states are not fed
    // back into the flow.
    setup.printerStateTarget = &stateTarget;
    setup.backend = backend;
    // The wrapper counts decoded photos, which lets a test prove that a job waiting for a printer
    // costs no decoding.
    setup.photoPrinter = std::make_shared<DecodeCountingPhotoPrinter>(
        std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, logFunction()), decoded);
    setup.addLog = logFunction();
    // Zero pauses keep the stepped print thread from sleeping between attempts.
    setup.pauses = {0ms, 0ms, 0ms};
    flow = std::make_unique<PrintFlow>(std::move(setup));
  }

  // The flow goes first because it holds pointers to the targets and a log function that captures
  // this fixture. The global bindings are then put back so that later tests do not find DS1 and
  // DS2 in them.
  void TearDown() override {
    flow.reset();
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
  }

  // Static because SetUpTestSuite needs it before a fixture object exists; cupsd must already be
  // set. Tests add .exit and .state to this path to steer the backend's exit code and state
  // reasons.
  static QString levelFile(const QString& queue) { return QDir(cupsd->folder()).filePath(queue + QStringLiteral(".level")); }

  AddLogFunction logFunction() {
    return [this](const QString& action, const QString& detail, bool) { log.append(action + u'|' + detail); };
  }

  void queuePhoto(const QString& number) {
    PhotoRecord photo;
    // Writes a real image file, as the job is decoded and composed when it prints.
    photo.FileName = home.writePhoto(QStringLiteral("A01"), number, Qt::darkCyan);
    photo.Folder = QStringLiteral("A01");
    photo.Paper = 5;
    photo.Copies = 1;
    flow->EnqueuePhoto(photo);
  }

  // Steps the print thread until it would sleep: the queue is empty, or every job in it waits
  // for a printer.
  void runPrintThread() {
    // processNext() comes first in the condition, so a call takes at least one step even if the
    // queue was already waiting; a second call therefore retries the waiting jobs. The limit of
    // 100 turns a job that never leaves the queue into a failed check, not a hang.
    for (int steps = 0; steps < 100 && flow->queue().processNext() && !flow->queue().waitingForPrinters(); ++steps) {
    }
  }

  // Polls until the monitor sees the printer in the state the predicate wants.
  bool pollUntil(const QString& printer, const std::function<bool(const PrinterState&)>& wanted) {
    QElapsedTimer timer;
    timer.start();
    // The scheduler works in its own process, so a change shows up some time after the command
    // that caused it. After 30 seconds the result is false and the caller's assertion fails.
    while (timer.elapsed() < 30000) {
      flow->printerStates()->pollOnce();
      if (wanted(flow->printerStates()->current(printer))) {
        return true;
      }
      QThread::msleep(50);
    }
    return false;
  }

  // The documents each queue received, by title, finished or not.
  static QStringList jobTitles(const QString& queue) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QStringList titles;
    for (int i = 0; i < count; ++i) {
      titles.append(QString::fromUtf8(jobs[i].title));
    }
    // cupsGetJobs2 returns -1 on failure. The loop then adds no title, and max turns the count
    // into 0 for the call that frees the array.
    cupsFreeJobs(std::max(count, 0), jobs);
    titles.sort();
    return titles;
  }

  [[nodiscard]] QStringList stateColumn() const {
    QStringList texts;
    const PrintTaskListModel& model = flow->taskList();
    for (int row = 0; row < model.rowCount(); ++row) {
      texts.append(model.data(model.index(row, PrintTaskListModel::StateColumn), Qt::DisplayRole).toString());
    }
    return texts;
  }

  // The task list and the status bar as the operator sees them, written for a look.
  void grabScreens(const QString& name) {
    QWidget window;
    window.resize(1362, 260);
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QTreeView(&window);
    list->setRootIsDecorated(false);
    // The view does not take ownership of the model; it stays with the flow when the window and
    // its children are destroyed at the end.
    list->setModel(&flow->taskList());
    for (int column = 0; column < 3; ++column) {
      list->header()->resizeSection(column, PrintTaskListModel::kColumnWidths[column]);
    }
    list->setFixedWidth(370);
    auto* bar = new StationStatusBar(&window);
    bar->setFixedHeight(24);
    layout->addWidget(list);
    layout->addWidget(bar);
    // Declared after window, so it is gone before the bar it points to is deleted.
    PrinterStatusDisplay display(bar, {});
    display.show(PrinterBindingsSnapshot(), flow->printerStates()->snapshot(), ClientConfig().MediaWarningCount);
    bar->spreadEvenly(1362);
    bar->panelLabel(StatusPanel::Spare)->setFixedWidth(600); // the whole line, for the picture
    window.show();
    QDir().mkpath(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png")));
  }

  static inline PrivateCupsd* cupsd = nullptr;
  static inline bool ready = false;
  PrintTestHome home;
  std::shared_ptr<CupsPrinterBackend> backend;
  RecordingMessageTarget target;
  RecordingMessageTarget stateTarget;
  // The counter is handed to the photo printer by reference, so it has to outlive the flow.
  std::atomic<int> decoded{0};
  QStringList printedOn;
  QStringList log;
  // Declared last and so destroyed first, before the backend, targets and lists it refers to.
  std::unique_ptr<PrintFlow> flow;
};

// Follows eight photos through three stages: DS1 out of media, both queues stopped, DS1 back. Each
// stage changes the queue, polls until the flow knows of it, and then steps the print thread.
TEST_F(PrinterRoutingTest, APrinterOutOfMediaMidQueueHandsItsJobsToTheOtherAndResumesWhenRefilled) {
  flow->printerStates()->pollOnce();
  for (const QString& number : {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                QStringLiteral("0004"), QStringLiteral("0005"), QStringLiteral("0006")}) {
    queuePhoto(number);
  }
  // The round robin as always while both can print; the queue prints from its end.
  ASSERT_TRUE(flow->queue().processNext());
  // The printers were dealt out in the order of queueing: odd numbers got DS1, even numbers DS2.
  // Printing starts with the last one queued, 0006, hence DS2.
  EXPECT_EQ(printedOn, QStringList({QStringLiteral("0006@DS2")}));

  // DS1 runs out with the next job it takes: its backend reports media-empty and stops the
  // queue, which keeps that job until the printer is refilled.
  ASSERT_TRUE(WriteTestFile(levelFile(QStringLiteral("DS1")), "0"));
  // Exit code 4 is CUPS_BACKEND_STOP, at which cupsd stops the queue and keeps the job. Both files
  // must be there before the next step sends 0005 to the backend.
  ASSERT_TRUE(WriteTestFile(levelFile(QStringLiteral("DS1")) + QStringLiteral(".exit"), "4"));
  ASSERT_TRUE(flow->queue().processNext());
  EXPECT_EQ(printedOn.last(), QStringLiteral("0005@DS1"));
  // Without this wait the flow would still think DS1 able to print and would send 0003 to it as
  // well.
  ASSERT_TRUE(pollUntil(QStringLiteral("DS1"), [](const PrinterState& s) { return !canPrint(s); }));
  EXPECT_EQ(blockingProblem(flow->printerStates()->current(QStringLiteral("DS1"))), PrinterProblem::MediaEmpty);

  runPrintThread();
  EXPECT_EQ(flow->queue().TaskCount(), 0);
  // 0004 and 0002 were meant for DS2 anyway; 0003 and 0001 move there from DS1. 0005 does not
  // move, because the spooler already has it.
  EXPECT_EQ(printedOn, QStringList({QStringLiteral("0006@DS2"), QStringLiteral("0005@DS1"), QStringLiteral("0004@DS2"),
                                    QStringLiteral("0003@DS2"), QStringLiteral("0002@DS2"), QStringLiteral("0001@DS2")}));
  EXPECT_TRUE(log.contains(QStringLiteral("转到打印机：DS2|操作成功 0003 DS1 缺纸"))) << qPrintable(log.join(u'\n'));
  // The state was polled many times but is logged once, when it changed.
  EXPECT_EQ(log.filter(QStringLiteral("打印机状态：DS1")), QStringList({QStringLiteral("打印机状态：DS1|操作失败 缺纸")}));

  // Now DS2 stops too: a new job waits, its photo not decoded, the list says why.
  ASSERT_TRUE(cupsd->run(QStringLiteral("cupsdisable"), {QStringLiteral("DS2")}) == 0) << qPrintable(cupsd->error());
  ASSERT_TRUE(pollUntil(QStringLiteral("DS2"), [](const PrinterState& s) { return !canPrint(s); }));
  queuePhoto(QStringLiteral("0007"));
  queuePhoto(QStringLiteral("0008"));
  const int decodedBefore = decoded.load();
  // Run twice on purpose: the second run tries the waiting jobs again, and that must not decode
  // their photos either.
  runPrintThread();
  runPrintThread();
  EXPECT_TRUE(flow->queue().waitingForPrinters());
  EXPECT_EQ(decoded.load(), decodedBefore);
  // The round robin goes on while both are down: 0007 waits for DS1, which is out of media, and
  // 0008 for DS2, which is paused.
  EXPECT_EQ(stateColumn(), QStringList({QStringLiteral("等待打印机：缺纸"), QStringLiteral("等待打印机：暂停")}));
  grabScreens(QStringLiteral("printers-down"));

  // DS1 refilled and resumed: its held job prints there, and the waiting jobs go to it.
  ASSERT_TRUE(WriteTestFile(levelFile(QStringLiteral("DS1")), "40"));
  ASSERT_TRUE(WriteTestFile(levelFile(QStringLiteral("DS1")) + QStringLiteral(".exit"), "0"));
  ASSERT_TRUE(WriteTestFile(levelFile(QStringLiteral("DS1")) + QStringLiteral(".state"), "-media-empty\n"));
  ASSERT_TRUE(cupsd->run(QStringLiteral("cupsenable"), {QStringLiteral("DS1")}) == 0) << qPrintable(cupsd->error());
  ASSERT_TRUE(cupsd->waitUntilIdle(QStringLiteral("DS1"))) << qPrintable(cupsd->error());
  ASSERT_TRUE(pollUntil(QStringLiteral("DS1"), [](const PrinterState& s) { return canPrint(s) && s.mediaLeft == 40; }));
  runPrintThread();
  EXPECT_EQ(flow->queue().TaskCount(), 0);
  // mid(6) skips the six earlier prints. 0008 comes first as the last one queued, and moves from
  // the paused DS2 to DS1.
  EXPECT_EQ(printedOn.mid(6), QStringList({QStringLiteral("0008@DS1"), QStringLiteral("0007@DS1")}));
  grabScreens(QStringLiteral("printers-one-back"));

  // Every job reached the spooler once: none lost, none twice.
  const QStringList all = jobTitles(QStringLiteral("DS1")) + jobTitles(QStringLiteral("DS2"));
  EXPECT_EQ(all.size(), 8) << qPrintable(all.join(u','));
  // The total alone could hide one lost job behind one printed twice. Eight different numbers,
  // taken from the first word of each title, rule that out.
  QSet<QString> numbers;
  for (const QString& title : all) {
    numbers.insert(title.section(u' ', 0, 0));
  }
  EXPECT_EQ(numbers.size(), 8) << qPrintable(all.join(u','));
  // The queues belong to the suite, so DS2 must not stay paused for a test that runs after this
  // one.
  ASSERT_TRUE(cupsd->run(QStringLiteral("cupsenable"), {QStringLiteral("DS2")}) == 0);
}

} // namespace
