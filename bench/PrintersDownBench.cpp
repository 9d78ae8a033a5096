/*
 * Compares the processor time a print queue uses while its jobs wait for two virtual printers
 * without media. The command writes the printer settings and photos once, then runs measure twice
 * on them, first with a printer state monitor and then without. Each run builds its own backend,
 * queue and counters, so only the files and the global printer bindings are shared.
 */
#include "BenchCommands.h"

#include "ComposerPhotoJobPrinter.h"
#include "DecodeCountingPhotoPrinter.h"
#include "MessageTarget.h"
#include "PrinterBindings.h"
#include "PrinterStateMonitor.h"
#include "ProgramFolder.h"
#include "TPrintThread.h"
#include "VirtualPrinterBackend.h"
#include "printflow/JobPrinterChoice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

namespace {

// The print thread's reports are only counted: no window.
class CountingTarget final : public MessageTarget {
public:
  void send(WindowMessage /*message*/, qint64 /*wParam*/, const MessagePayload& /*payload*/) override { ++count; }
  // Atomic because the print thread reports while the measuring thread reads the total.
  std::atomic<int> count{0};
};

double processCpuSeconds() {
  // RUSAGE_SELF adds up all threads of the process, so the queue's and the monitor's work both
  // count, in user and system time.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Phase {
  double cpuSeconds = 0;
  int reports = 0;
  int decoded = 0;
};

// Jobs for two 4 x 6 printers that are both out of media, for `seconds`: with the printers'
// states watched (the station now) or without (every job retried each pass, as before).
Phase measure(const QString& home, const QStringList& photos, bool watched, int seconds) {
  auto backend = std::make_shared<VirtualPrinterBackend>(home + QStringLiteral("/virtual-printers.ini"));
  CountingTarget target;
  // The printer counts into this local, so it is declared before the queue and outlives it.
  std::atomic<int> decoded{0};
  auto printer = std::make_shared<DecodeCountingPhotoPrinter>(
      std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, [](auto&&...) {}), decoded);
  TPrintThread::Dependencies dependencies;
  dependencies.target = &target;
  dependencies.photos = printer;
  dependencies.addLog = [](const QString&, const QString&, bool) {};
  std::shared_ptr<PrinterStateMonitor> monitor;
  // The monitor is built before the queue that depends on it, so its busy callback captures this
  // pointer by reference and reports not busy until the pointer is set below.
  TPrintThread* queuePointer = nullptr;
  if (watched) {
    PrinterStateMonitor::Dependencies states;
    states.backend = backend;
    states.watched = [] { return QStringList({QStringLiteral("Booth 1"), QStringLiteral("Booth 2")}); };
    states.busy = [&queuePointer] { return queuePointer != nullptr && queuePointer->TaskCount() > 0; };
    monitor = std::make_shared<PrinterStateMonitor>(std::move(states));
    dependencies.printerStates = monitor;
    dependencies.reroute = [backend, monitor](const PrintTask& task) {
      const QStringList installed = backend->printerNames();
      // Held until the choice is returned, because the bindings table is shared between threads.
      QMutexLocker locker(&PrinterBindingsLock());
      return ChooseAvailablePrinter(task.PaperIndex, PrinterBindings(), installed, task.PrinterName,
                                    [monitor](const QString& name) { return canPrint(monitor->current(name)); });
    };
  }
  TPrintThread queue(std::move(dependencies));
  queuePointer = &queue;
  for (int i = 0; i < photos.size(); ++i) {
    auto task = std::make_unique<PrintTask>();
    task->PhotoPath = photos.at(i);
    // Jobs alternate between the printers: with four jobs, 0 and 2 go to Booth 1, 1 and 3 to Booth
    // 2.
    task->PrinterName = i % 2 == 0 ? QStringLiteral("Booth 1") : QStringLiteral("Booth 2");
    task->Copies = 1;
    task->SequenceNo = queue.nextSequenceNo();
    queue.AddTask(std::move(task), false);
  }
  if (monitor != nullptr) {
    // One poll before the queue starts, so its first pass does not depend on when the monitor's
    // own polling begins.
    monitor->pollOnce();
    monitor->start();
  }
  queue.start();
  queue.Wake();

  // The window's thread waits in its event loop meanwhile, as the station does.
  const double before = processCpuSeconds();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  // Read before the shutdown below, so stopping the threads adds nothing to the figures.
  Phase phase{processCpuSeconds() - before, target.count.load(), decoded.load()};

  // The queue stops first because its callbacks use the monitor. The monitor must stop before
  // returning, since its busy callback reads the local queue.
  queue.stop();
  if (monitor != nullptr) {
    monitor->stop();
  }
  return phase;
}

} // namespace

// Returns 2 for bad arguments, 1 if the settings cannot be written and otherwise 0, whatever the
// ratio. The two runs alone take twice the given seconds.
int runPrintersDownBench(const QStringList& arguments) {
  int seconds = 60;
  int jobs = 4;
  // Options are read in pairs; an unknown pair is skipped and a last name without a value is
  // ignored.
  for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--seconds")) {
      seconds = arguments[i + 1].toInt();
    } else if (arguments[i] == QLatin1String("--jobs")) {
      jobs = arguments[i + 1].toInt();
    }
  }
  // toInt gives 0 for text that is not a number, so this also rejects such values.
  if (seconds <= 0 || jobs <= 0) {
    std::fputs("printers-down: --seconds and --jobs must be positive\n", stderr);
    return 2;
  }
  QTemporaryDir home;
  SetProgramFolder(home.path());
  QFile ini(home.filePath(QStringLiteral("virtual-printers.ini")));
  if (!ini.open(QIODevice::WriteOnly)) {
    std::fputs("printers-down: cannot write virtual-printers.ini\n", stderr);
    return 1;
  }
  for (int n = 1; n <= 2; ++n) {
    // Each %1 becomes the printer number; the names must match the ones measure gives its tasks
    // and its monitor.
    ini.write(QStringLiteral("[Printer%1]\nName=Booth %1\nDpi=300\nOutput=out/%1\nPaperNames=4 x 6\nPaperNumbers=256\n"
                             "PaperSizes=1016x1524\nMediaRemaining=0\nState=stopped media-empty\n")
                  .arg(n)
                  .toUtf8());
  }
  ini.close();
  {
    // The braces release the lock before measure runs, whose reroute callback takes the same one.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings()[0].Printers = {QStringLiteral("Booth 1"), QStringLiteral("Booth 2")};
  }
  // Camera-sized photos, so a job decoded again on every pass shows in the figure.
  QStringList photos;
  QDir().mkpath(home.filePath(QStringLiteral("Photo/A01")));
  for (int i = 0; i < jobs; ++i) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 40) % 360, 160, 200));
    const QString path = home.filePath(QStringLiteral("Photo/A01/%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
    image.save(path, "JPG", 90);
    photos.append(path);
  }

  std::printf("printers-down: %d jobs for two 4 x 6 printers out of media, %d s each run\n", jobs, seconds);
  const Phase watched = measure(home.path(), photos, true, seconds);
  std::printf("  station (states watched):  CPU %.3f s = %.2f %% of one core, %d photos decoded, %d reports\n",
              watched.cpuSeconds, 100.0 * watched.cpuSeconds / seconds, watched.decoded, watched.reports);
  const Phase retried = measure(home.path(), photos, false, seconds);
  std::printf("  peer (retry every pass):   CPU %.3f s = %.2f %% of one core, %d photos decoded, %d reports\n",
              retried.cpuSeconds, 100.0 * retried.cpuSeconds / seconds, retried.decoded, retried.reports);
  // Below 1 the watched run used less: 0.3 s against 6 s prints 0.0500. A second run with no
  // measured time prints 0 instead of dividing by zero.
  std::printf("  ratio station / peer: %.4f\n", retried.cpuSeconds > 0 ? watched.cpuSeconds / retried.cpuSeconds : 0.0);
  return 0;
}
