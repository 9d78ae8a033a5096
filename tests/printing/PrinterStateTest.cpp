/*
 * Checks how a printer's state becomes a blocking problem and a status word, and how a monitor
 * reports and logs changes of state. The first test judges states built by hand. The other two
 * groups let state travel from a file through a backend to PrinterStateMonitor: one rewrites the
 * ini file of a virtual backend, the other feeds files to a queue of a private cupsd. The order of
 * writes, polls and reads matters, because changes are taken away when read while the log keeps
 * growing, and two edits without a poll between them reach the monitor as one.
 */
#include "AtomicFile.h"
#include "CupsPrinterBackend.h"
#include "PrinterStateMonitor.h"
#include "PrivateCupsd.h"
#include "TestFiles.h"
#include "TextCodec.h"
#include "VirtualPrinterBackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

using namespace std::chrono_literals;

namespace {

// Leaves mediaLeft at its default, so a case built here is judged by run, reasons and acceptance
// alone.
PrinterState stateOf(PrinterState::Run run, const QStringList& reasons, bool accepting = true) {
  PrinterState state;
  state.run = run;
  state.reasons = reasons;
  state.acceptingJobs = accepting;
  return state;
}

TEST(PrinterState, ProblemsAndWords) {
  using Run = PrinterState::Run;
  // Problem and word are separate columns because they can differ: marker-supply-low-warning
  // blocks nothing, yet its word is 余量低. The -error, -warning and -report endings do not alter the
  // result, so media-empty-error and plain media-empty both give MediaEmpty.
  const struct {
    PrinterState state;
    PrinterProblem problem;
    const char* word;
  } cases[] = {
      {{}, PrinterProblem::None, "未知"}, // never answered: never holds a job back
      {stateOf(Run::Idle, {}), PrinterProblem::None, "就绪"},
      {stateOf(Run::Processing, {QStringLiteral("marker-supply-low-warning")}), PrinterProblem::None, "余量低"},
      {stateOf(Run::Idle, {QStringLiteral("media-empty-error")}), PrinterProblem::MediaEmpty, "缺纸"},
      {stateOf(Run::Idle, {QStringLiteral("media-needed")}), PrinterProblem::MediaEmpty, "缺纸"},
      {stateOf(Run::Processing, {QStringLiteral("media-jam")}), PrinterProblem::MediaJam, "卡纸"},
      {stateOf(Run::Idle, {QStringLiteral("door-open-report")}), PrinterProblem::DoorOpen, "开盖"},
      {stateOf(Run::Idle, {QStringLiteral("offline-report")}), PrinterProblem::Offline, "离线"},
      {stateOf(Run::Stopped, {QStringLiteral("paused")}), PrinterProblem::Paused, "暂停"},
      {stateOf(Run::Stopped, {}), PrinterProblem::Paused, "暂停"},
      {stateOf(Run::Idle, {}, false), PrinterProblem::NotAccepting, "拒收"},
      // The worst problem wins: with the media out, the pause is a consequence.
      {stateOf(Run::Stopped, {QStringLiteral("paused"), QStringLiteral("media-empty")}), PrinterProblem::MediaEmpty, "缺纸"},
      {stateOf(Run::Idle, {QStringLiteral("connecting-to-device")}), PrinterProblem::None, "就绪"},
  };
  // The joined reasons label a failure, since the loop has no index. Cases without reasons all
  // print an empty label and have to be told apart by the expected values.
  for (const auto& c : cases) {
    EXPECT_EQ(blockingProblem(c.state), c.problem) << qPrintable(c.state.reasons.join(u','));
    EXPECT_EQ(stateWord(c.state), QString::fromUtf8(c.word)) << qPrintable(c.state.reasons.join(u','));
  }
  // Three inputs shrink to one: " none" is trimmed and dropped, "Media-Empty" is lowered, and the
  // result then merges with its duplicate.
  EXPECT_EQ(normalisedReasons({QStringLiteral(" none"), QStringLiteral("Media-Empty"), QStringLiteral("media-empty")}),
            QStringList({QStringLiteral("media-empty")}));
}

// Virtual printers whose State key the test edits while a monitor watches them.
class VirtualStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running. The backend gets its path before
    // the file exists, so each test calls writePrinters before it asks for a state.
    ASSERT_TRUE(home.isValid());
    backend = std::make_shared<VirtualPrinterBackend>(iniPath());
  }
  [[nodiscard]] QString iniPath() const { return home.filePath(QStringLiteral("virtual-printers.ini")); }
  // Only A gets a MediaRemaining key; B has none, which is why its count appears as -1. The count
  // is filled in first and both states together afterwards, so a percent sign in stateA could not
  // be taken for a placeholder. A failed write leaves only this helper, and the test goes on.
  void writePrinters(const QString& stateA, int mediaA = 50, const QString& stateB = {}) {
    // Replaced whole: the monitor reads the file while the test changes it.
    ASSERT_TRUE(AtomicFile::write(iniPath(), TextCodec::toGbk(QStringLiteral("[Printer1]\nName=A\nDpi=50\nOutput=out/a\nPaperNames=4 x 6\nPaperNumbers=256\n"
                                               "PaperSizes=1016x1524\nMediaRemaining=%1\nState=%2\n"
                                               "[Printer2]\nName=B\nDpi=50\nOutput=out/b\nPaperNames=4 x 6\n"
                                               "PaperNumbers=256\nPaperSizes=1016x1524\nState=%3\n")
                                    .arg(mediaA)
                                    .arg(stateA, stateB))));
  }
  std::unique_ptr<PrinterStateMonitor> makeMonitor(PrinterStateMonitor::Intervals intervals = {}) {
    PrinterStateMonitor::Dependencies dependencies;
    dependencies.backend = backend;
    // The empty name stands for a printer that is not set. The exact change lists expected below
    // hold entries for A and B only, so it must yield none.
    dependencies.watched = [] { return QStringList({QStringLiteral("A"), QStringLiteral("B"), QString()}); };
    dependencies.busy = [] { return true; };
    dependencies.onChange = [this](const QList<PrinterStateChange>& found) {
      // Once start() has been called the callbacks run beside the test thread, so both lists are
      // filled under the mutex that takeChanges also locks.
      std::lock_guard lock(mutex);
      for (const PrinterStateChange& change : found) {
        changes.append(change.printer + u' ' + stateWord(change.after) + u' ' + QString::number(change.after.mediaLeft));
      }
    };
    dependencies.addLog = [this](const QString& action, const QString& detail, bool success) {
      std::lock_guard lock(mutex);
      log.append(action + u'|' + detail + u'|' + (success ? u'1' : u'0'));
    };
    dependencies.intervals = intervals;
    return std::make_unique<PrinterStateMonitor>(std::move(dependencies));
  }
  // Hands over the collected changes and leaves an empty list, so every call returns only what
  // came since the one before.
  QStringList takeChanges() {
    std::lock_guard lock(mutex);
    return std::exchange(changes, {});
  }

  QTemporaryDir home;
  std::shared_ptr<VirtualPrinterBackend> backend;
  std::mutex mutex;
  QStringList changes;
  // Tests compare this without the lock. That holds because those tests call pollOnce on their own
  // thread and do not start the monitor's.
  QStringList log;
};

TEST_F(VirtualStateTest, StateKeyIsReadAsTheFileChanges) {
  writePrinters(QStringLiteral("idle"));
  EXPECT_TRUE(canPrint(backend->printerState(QStringLiteral("A"))));
  EXPECT_EQ(backend->printerState(QStringLiteral("A")).mediaLeft, 50);
  // An unknown name gives the default state, which blocks nothing, rather than an error.
  EXPECT_EQ(backend->printerState(QStringLiteral("Missing")), PrinterState());

  // The texts vary separator and case: comma with or without a space, a space alone, and "Stopped"
  // with a capital. In "stopped, media-jam" the jam outranks the pause. MediaRemaining stays at 50
  // here, so the problem comes from the State key alone.
  const struct {
    const char* text;
    PrinterProblem problem;
  } cases[] = {
      {"media-empty", PrinterProblem::MediaEmpty},
      {"stopped, media-jam", PrinterProblem::MediaJam},
      {"Stopped", PrinterProblem::Paused},
      {"idle rejecting", PrinterProblem::NotAccepting},
      {"processing,marker-supply-low", PrinterProblem::None},
  };
  for (const auto& c : cases) {
    writePrinters(QString::fromLatin1(c.text));
    EXPECT_EQ(blockingProblem(backend->printerState(QStringLiteral("A"))), c.problem) << c.text;
    // A printer that says it cannot print refuses documents, as a spooler would.
    const bool refuses = c.problem != PrinterProblem::None;
    EXPECT_EQ(backend->beginDocument(QStringLiteral("A"), QStringLiteral("0001"), 1) == nullptr, refuses) << c.text;
  }

  // Out of media by its own count: reported empty, yet a document is not refused.
  writePrinters(QStringLiteral("idle"), 0);
  EXPECT_EQ(blockingProblem(backend->printerState(QStringLiteral("A"))), PrinterProblem::MediaEmpty);
  EXPECT_NE(backend->beginDocument(QStringLiteral("A"), QStringLiteral("0001"), 1), nullptr);
}

TEST_F(VirtualStateTest, MonitorReportsChangesAndLogsEachStateOnce) {
  writePrinters(QStringLiteral("idle"), 50, QStringLiteral("media-empty"));
  auto monitor = makeMonitor();
  monitor->pollOnce();
  // The first poll has nothing to compare with, so both printers count as changed, the healthy one
  // included.
  EXPECT_EQ(takeChanges(), QStringList({QStringLiteral("A 就绪 50"), QStringLiteral("B 缺纸 -1")}));
  // A healthy printer seen the first time is not news; an empty one is.
  EXPECT_EQ(log, QStringList({QStringLiteral("打印机状态：B|操作失败 缺纸|0")}));

  monitor->pollOnce();
  monitor->pollOnce();
  EXPECT_TRUE(takeChanges().isEmpty());
  EXPECT_EQ(log.size(), 1) << "a state that lasts is logged once";

  // A new count is reported (the status bar shows it) but not logged.
  writePrinters(QStringLiteral("idle"), 49, QStringLiteral("media-empty"));
  monitor->pollOnce();
  // B kept its state and is absent: a poll passes on the printers that differ, not the whole list.
  EXPECT_EQ(takeChanges(), QStringList({QStringLiteral("A 就绪 49")}));
  EXPECT_EQ(log.size(), 1);

  writePrinters(QStringLiteral("media-jam"), 49, QStringLiteral("idle"));
  // refresh returns the new state of A at once, ahead of the next poll. The change list below
  // still holds A's jam exactly once, so the two paths do not report it twice.
  EXPECT_EQ(monitor->refresh(QStringLiteral("A")).reasons, QStringList({QStringLiteral("media-jam")}));
  monitor->pollOnce();
  EXPECT_EQ(takeChanges(), QStringList({QStringLiteral("A 卡纸 49"), QStringLiteral("B 就绪 -1")}));
  // B's return to 就绪 is logged because a problem was logged before it; A's 就绪 on the first poll
  // was not.
  EXPECT_EQ(log, QStringList({QStringLiteral("打印机状态：B|操作失败 缺纸|0"), QStringLiteral("打印机状态：A|操作失败 卡纸|0"),
                              QStringLiteral("打印机状态：B|操作成功 就绪|1")}));
  EXPECT_EQ(blockingProblem(monitor->current(QStringLiteral("A"))), PrinterProblem::MediaJam);
  EXPECT_EQ(monitor->current(QStringLiteral("never asked")), PrinterState());
}

TEST_F(VirtualStateTest, MonitorThreadPollsAtItsInterval) {
  writePrinters(QStringLiteral("idle"));
  auto monitor = makeMonitor({20ms, 20ms});
  monitor->start();
  // One timer serves both loops, so together they get ten seconds, not ten each.
  QElapsedTimer timer;
  timer.start();
  // Waits until the idle state has been reported, so that the switch to offline is seen as a
  // change and not as the first state.
  while (takeChanges().isEmpty() && timer.elapsed() < 10000) {
    QThread::msleep(10);
  }
  writePrinters(QStringLiteral("offline"));
  QStringList seen;
  // Gathers batches until the wanted entry turns up, since A and B may be reported in different
  // ones.
  while (!seen.contains(QStringLiteral("A 离线 50")) && timer.elapsed() < 10000) {
    seen += takeChanges();
    QThread::msleep(10);
  }
  monitor->stop();
  EXPECT_TRUE(seen.contains(QStringLiteral("A 离线 50"))) << qPrintable(seen.join(u','));
}

// Queues of a private cupsd whose test backend reports STATE: and marker-message lines.
class CupsStateTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Created once for the whole suite and before anything can fail: SetUp reads cupsd->error()
    // even if the start did not succeed, so the pointer must not be null by then.
    cupsd = new PrivateCupsd;
    if (!cupsd->start()) {
      return;
    }
    const QString model = cupsd->findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
    // The device address carries the path of the level file, which is how the test backend finds
    // it. Without a model the queue is not added and ready stays false.
    ready = !model.isEmpty() && cupsd->addQueue(QStringLiteral("DYESUB"), QStringLiteral("markertest:") + levelFile(), model);
  }
  static void TearDownTestSuite() {
    delete cupsd;
    cupsd = nullptr;
    ready = false;
  }
  void SetUp() override {
    ASSERT_TRUE(ready) << "private cupsd: " << qPrintable(cupsd->error());
    backend = std::make_shared<CupsPrinterBackend>();
  }

  // Holds the media count the test backend reports; the same path with ".state" added holds its
  // STATE: text.
  static QString levelFile() { return QDir(cupsd->folder()).filePath(QStringLiteral("level")); }
  // One blank page through the backend, which then reports what the files say.
  void printOnePage() {
    // CUPS runs a device backend for a job, so edits to the level or state file reach the spooler
    // only through a page. The wait at the end keeps a poll from reading the queue while it is
    // still printing.
    auto document = backend->beginDocument(QStringLiteral("DYESUB"), QStringLiteral("state check"), 1);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->finish());
    ASSERT_TRUE(cupsd->waitUntilIdle(QStringLiteral("DYESUB"))) << qPrintable(cupsd->error());
  }
  // Runs whichever program is named, such as cupsdisable, and treats exit code 0 as success.
  bool lpadmin(const QString& program, const QStringList& arguments) {
    return cupsd->run(program, arguments) == 0;
  }

  static inline PrivateCupsd* cupsd = nullptr;
  static inline bool ready = false;
  std::shared_ptr<CupsPrinterBackend> backend;
};

TEST_F(CupsStateTest, StateReasonsAcceptanceAndMediaFromTheSpooler) {
  PrinterStateMonitor::Dependencies dependencies;
  dependencies.backend = backend;
  dependencies.watched = [] { return QStringList({QStringLiteral("DYESUB")}); };
  // Declared before the monitor so that it outlives the callback that refers to it.
  QStringList log;
  dependencies.addLog = [&log](const QString& action, const QString& detail, bool) { log.append(action + u'|' + detail); };
  PrinterStateMonitor monitor(std::move(dependencies));

  ASSERT_TRUE(WriteTestFile(levelFile(), "120"));
  printOnePage();
  monitor.pollOnce();
  PrinterState state = monitor.current(QStringLiteral("DYESUB"));
  EXPECT_EQ(state.run, PrinterState::Run::Idle);
  EXPECT_TRUE(state.acceptingJobs);
  EXPECT_EQ(state.mediaLeft, 120);
  EXPECT_TRUE(canPrint(state));

  // The printer jams: the backend says so with a STATE: line.
  ASSERT_TRUE(WriteTestFile(levelFile() + QStringLiteral(".state"), "+media-jam\n"));
  printOnePage();
  monitor.pollOnce();
  EXPECT_EQ(blockingProblem(monitor.current(QStringLiteral("DYESUB"))), PrinterProblem::MediaJam);
  // The jam stays set until a STATE: line removes it, so another page is needed. No poll follows
  // that page, so the log goes from 卡纸 straight to 缺纸 with no 就绪 between.
  ASSERT_TRUE(WriteTestFile(levelFile() + QStringLiteral(".state"), "-media-jam\n"));
  printOnePage();

  // Out of ribbon: the count reaches 0 and media-empty is set.
  ASSERT_TRUE(WriteTestFile(levelFile(), "0"));
  printOnePage();
  // The second poll meets the same state, and 缺纸 must still be logged once.
  monitor.pollOnce();
  monitor.pollOnce();
  state = monitor.current(QStringLiteral("DYESUB"));
  EXPECT_EQ(state.mediaLeft, 0);
  EXPECT_EQ(blockingProblem(state), PrinterProblem::MediaEmpty);

  // The page has to print before the queue is disabled: a stopped queue would hold it, and
  // media-empty would then outrank the pause.
  ASSERT_TRUE(WriteTestFile(levelFile(), "80"));
  printOnePage();
  ASSERT_TRUE(lpadmin(QStringLiteral("cupsdisable"), {QStringLiteral("DYESUB")})) << qPrintable(cupsd->error());
  monitor.pollOnce();
  EXPECT_EQ(blockingProblem(monitor.current(QStringLiteral("DYESUB"))), PrinterProblem::Paused);
  // Enabling and rejecting happen between two polls, so the monitor sees 暂停 turn into 拒收 and logs
  // no recovery.
  ASSERT_TRUE(lpadmin(QStringLiteral("cupsenable"), {QStringLiteral("DYESUB")}));
  ASSERT_TRUE(lpadmin(QStringLiteral("cupsreject"), {QStringLiteral("DYESUB")}));
  monitor.pollOnce();
  EXPECT_EQ(blockingProblem(monitor.current(QStringLiteral("DYESUB"))), PrinterProblem::NotAccepting);
  ASSERT_TRUE(lpadmin(QStringLiteral("cupsaccept"), {QStringLiteral("DYESUB")}));
  monitor.pollOnce();
  EXPECT_TRUE(canPrint(monitor.current(QStringLiteral("DYESUB"))));
  EXPECT_EQ(monitor.current(QStringLiteral("DYESUB")).mediaLeft, 80);

  // The healthy state of the first poll is missing here; the only success entry is the final
  // recovery.
  EXPECT_EQ(log, QStringList({QStringLiteral("打印机状态：DYESUB|操作失败 卡纸"), QStringLiteral("打印机状态：DYESUB|操作失败 缺纸"),
                              QStringLiteral("打印机状态：DYESUB|操作失败 暂停"), QStringLiteral("打印机状态：DYESUB|操作失败 拒收"),
                              QStringLiteral("打印机状态：DYESUB|操作成功 就绪")}));
  // A printer the spooler does not know, or no answer at all: unknown, never a problem.
  EXPECT_EQ(backend->printerState(QStringLiteral("Missing")), PrinterState());
}

} // namespace
