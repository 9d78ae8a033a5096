/*
 * Runs TPrintThread's queue against virtual printers or a private CUPS scheduler and checks what
 * came out on paper, which notices the window got and what was logged. Most tests add tasks with
 * single-coloured photos and call processNext() on the test's own thread, so each step is
 * repeatable; a few start the real thread to check waking, stopping and closing. A task passes
 * from the queue through the job printer to a backend, while its state changes go to the message
 * target. Notices and log lines are shared between threads and guarded by one mutex in the
 * fixture.
 */
#include "ComposerPhotoJobPrinter.h"
#include "IPhotoJobPrinter.h"
#include "MessagePort.h"
#include "CupsPrinterBackend.h"
#include "PrivateCupsd.h"
#include "PrintQueueOrder.h"
#include "PrintTestHome.h"
#include "RecordingMessageTarget.h"
#include "SingleBookmark.h"
#include "TPrintThread.h"
#include "VirtualPrinterBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 40);
const QColor kBlue(30, 40, 210);

// A print queue on virtual printers with the station's composer, driven step by step. The
// recording target keeps every notice as "wParam number state" ("2" for a queue change,
// "idle" for the idle report), taken while the task is valid.
class PrintThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth"), QStringLiteral("booth"), QStringLiteral("4 x 6"),
                                              QStringLiteral("1016x1524"), 50, 20) +
                       PrintTestHome::printer(2, QStringLiteral("Other"), QStringLiteral("other")));
    backend = std::make_shared<VirtualPrinterBackend>(home.iniPath());
    // Runs on whichever thread sends the notice: the test's own while it steps the queue, the
    // print thread once that is started.
    target.onSend = [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
      const PrintTask* task = payload.record<PrintTask>();
      {
        // The block ends before onTaskNotice is called. Handlers use logSize() and other helpers
        // that take this same non-recursive mutex, so calling them with it held would deadlock.
        std::lock_guard lock(noticesLock);
        if (message == WindowMessage::WM_PRINT_IDLE) {
          notices.append(QStringLiteral("idle"));
        } else if (task == nullptr) {
          notices.append(QString::number(wParam));
        } else {
          // The state is written as its number. In the expected lists 0 is waiting, 1 printing, 2
          // error, 3 done and 4 cancelled, so "1 B 4" reads: B has left the queue, cancelled.
          notices.append(QStringLiteral("%1 %2 %3")
                             .arg(wParam)
                             .arg(QFileInfo(task->PhotoPath).completeBaseName())
                             .arg(task->state()));
          // The media count is taken from the end report alone, which gives one entry for each
          // task that leaves the queue.
          if (wParam == 1) {
            paperLeft.append(task->PaperLeft);
          }
        }
      }
      if (task != nullptr && onTaskNotice) {
        onTaskNotice(wParam, *task);
      }
    };
    // Comes last because the queue is built from the backend and the target set up above.
    makeQueue();
  }

  // The station's job printer, counting the photos it decodes.
  class CountingJobPrinter final : public IPhotoJobPrinter {
  public:
    explicit CountingJobPrinter(std::shared_ptr<IPhotoJobPrinter> inner) : m_inner(std::move(inner)) {}
    // Atomic because photos are decoded on the print thread while a test may read the count from
    // its own.
    std::atomic<int> decoded{0};
    std::function<void()> beforePrint; // runs on the print thread as a print starts
    std::optional<QImage> loadPhoto(const PrintTask& task) override {
      ++decoded;
      return m_inner->loadPhoto(task);
    }
    tl::expected<void, QString> checkPrinter(const PrintTask& task) override { return m_inner->checkPrinter(task); }
    tl::expected<void, QString> printSingle(const PrintTask& task, QImage& photo) override {
      // Only single prints run the hook; printCombined() passes straight through.
      if (beforePrint) {
        beforePrint();
      }
      return m_inner->printSingle(task, photo);
    }
    tl::expected<void, QString> printCombined(const QString& printer, QList<LoadedPhoto>& photos) override {
      return m_inner->printCombined(printer, photos);
    }
    int mediaRemaining(const QString& printer) override { return m_inner->mediaRemaining(printer); }

  private:
    std::shared_ptr<IPhotoJobPrinter> m_inner;
  };

  void makeQueue() {
    // The fixture keeps its own pointer to the job printer to read the decode count and set the
    // hook. Queue and composer write to the same log, so a test that compares the whole log sees a
    // failure reported twice. Both pauses are zero to keep the steps from waiting.
    TPrintThread::Dependencies dependencies;
    dependencies.target = &target;
    jobPrinter = std::make_shared<CountingJobPrinter>(std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, logFunction()));
    dependencies.photos = jobPrinter;
    dependencies.addLog = logFunction();
    dependencies.pauses = {0ms, 0ms};
    queue = std::make_unique<TPrintThread>(std::move(dependencies));
  }

  AddLogFunction logFunction() {
    return [this](const QString& action, const QString& detail, bool success) {
      std::lock_guard lock(noticesLock);
      // One line has the form "action|detail|1", with 0 at the end for a failure.
      log.append(action + u'|' + detail + u'|' + (success ? u'1' : u'0'));
    };
  }

  // The photo's file name is the number, which is how a task is recognised later in notices and
  // page titles. The queue owns the task, so the returned reference is good only until the task
  // leaves the queue; copy what is needed after that.
  PrintTask& add(const QString& number, const QColor& colour, const QString& printer = QStringLiteral("Booth"),
                 int copies = 1, quint8 kind = PrintTaskPhoto, quint8 paper = 0) {
    auto task = std::make_unique<PrintTask>();
    task->PhotoPath = home.writePhoto(QStringLiteral("A01"), number, colour);
    task->PrinterName = printer;
    task->Copies = copies;
    task->Kind = kind;
    task->PaperIndex = paper;
    task->SequenceNo = queue->nextSequenceNo();
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the task at its
    // address.
    PrintTask& added = *task;
    queue->AddTask(std::move(task), true);
    return added;
  }

  // Steps until the thread would sleep; the number of steps taken.
  int runUntilIdle(int maxSteps = 50) {
    int steps = 0;
    // A failed task stays queued and keeps processNext() returning true, so the limit is what ends
    // the loop in that case. The last call, the one that returns false, is not counted.
    while (steps < maxSteps && queue->processNext()) {
      ++steps;
    }
    return steps;
  }

  [[nodiscard]] qsizetype logSize() const {
    std::lock_guard lock(noticesLock);
    return log.size();
  }

  [[nodiscard]] QStringList noticesMatching(const QString& prefix) const {
    std::lock_guard lock(noticesLock);
    QStringList matching;
    for (const QString& notice : notices) {
      // Include the space when asking for a kind of notice: "1 " picks the end reports of all
      // tasks, "1 N" those of tasks whose name starts with N.
      if (notice.startsWith(prefix)) {
        matching.append(notice);
      }
    }
    return matching;
  }

  // Each printed page as "document:colour" with the colour named r, g or b.
  [[nodiscard]] QStringList pages(const QString& output) const {
    QStringList described;
    for (const PrintTestHome::PrintedPage& page : home.printedPages(output)) {
      const QColor colour = PrintTestHome::centre(page.image);
      const QString name = PrintTestHome::near(colour, kRed)     ? QStringLiteral("r")
                           : PrintTestHome::near(colour, kGreen) ? QStringLiteral("g")
                           : PrintTestHome::near(colour, kBlue)  ? QStringLiteral("b")
                                                                 : colour.name();
      // A colour near none of the three is shown as its hex name, so a wrong page can be read from
      // the failure message.
      described.append(page.document + u':' + name);
    }
    return described;
  }

  // Members are destroyed from the bottom up. The queue is declared last and so goes first, while
  // the target, the mutex and the lists its callbacks write to still exist.
  PrintTestHome home;
  std::shared_ptr<VirtualPrinterBackend> backend;
  RecordingMessageTarget target;
  // Mutable so that the const helpers can lock it.
  mutable std::mutex noticesLock;
  QStringList notices;
  QStringList log;
  QList<int> paperLeft;
  std::function<void(qint64, const PrintTask&)> onTaskNotice;
  std::shared_ptr<CountingJobPrinter> jobPrinter;
  std::unique_ptr<TPrintThread> queue;
};

TEST_F(PrintThreadTest, PassGoesFromTheLastTaskToTheFirstThenReportsIdle) {
  add(QStringLiteral("A"), kRed);
  add(QStringLiteral("B"), kGreen, QStringLiteral("Booth"), 2);
  add(QStringLiteral("C"), kBlue);

  EXPECT_EQ(runUntilIdle(), 3) << "one step per task; the pass start rides on the first";
  EXPECT_EQ(queue->TaskCount(), 0);
  // B appears twice because it was added with two copies.
  EXPECT_EQ(pages(QStringLiteral("booth")),
            QStringList({QStringLiteral("C:b"), QStringLiteral("B:g"), QStringLiteral("B:g"), QStringLiteral("A:r")}));

  // One task's notices: changed (waiting, printing, done), printed, queue changed.
  const QStringList expectedStart{QStringLiteral("2"),     QStringLiteral("0 C 0"), QStringLiteral("0 C 1"),
                                  QStringLiteral("0 C 3"), QStringLiteral("1 C 3"), QStringLiteral("2")};
  EXPECT_EQ(notices.mid(0, expectedStart.size()), expectedStart);
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")),
            QStringList({QStringLiteral("1 C 3"), QStringLiteral("1 B 3"), QStringLiteral("1 A 3")}));
  EXPECT_EQ(notices.last(), QStringLiteral("idle"));
  // The printer's media count after each print (20 prints loaded).
  EXPECT_EQ(paperLeft, QList<int>({19, 17, 16}));
}

TEST_F(PrintThreadTest, CombinedPrintSendsTheLastTwoAsOneDocumentWithTheFirstsPrinterAndCopies) {
  EditClientConfig([](TClientConfig& config) { config.CombinePrint = true; });
  add(QStringLiteral("A"), kRed);
  // Printer and copies differ from C's on purpose: both must be ignored once B is printed as the
  // second half of C's pair.
  add(QStringLiteral("B"), kGreen, QStringLiteral("Other"), 5);
  add(QStringLiteral("C"), kBlue, QStringLiteral("Booth"), 2);

  runUntilIdle();
  // C and B form one document named after C and sent twice, once for each of C's two copies. A has
  // no partner left and goes out alone.
  EXPECT_EQ(pages(QStringLiteral("booth")), QStringList({QStringLiteral("C:b"), QStringLiteral("C:g"), QStringLiteral("C:b"),
                                                         QStringLiteral("C:g"), QStringLiteral("A:r")}));
  EXPECT_TRUE(pages(QStringLiteral("other")).isEmpty());
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")),
            QStringList({QStringLiteral("1 C 3"), QStringLiteral("1 B 3"), QStringLiteral("1 A 3")}));
  EXPECT_EQ(queue->TaskCount(), 0);
}

TEST_F(PrintThreadTest, CombinedPrintNeverPairsWithACancelledTaskOrAReceiptSale) {
  EditClientConfig([](TClientConfig& config) { config.CombinePrint = true; });
  add(QStringLiteral("A"), kRed);
  add(QStringLiteral("R"), kGreen, QStringLiteral("Booth"), 1, PrintTaskReceiptOnly);
  // Cancelled before the first step, so B is already out when C looks for a partner.
  add(QStringLiteral("B"), kGreen).cancel();
  add(QStringLiteral("C"), kBlue);

  runUntilIdle();
  // C alone (B is cancelled), the receipt sale prints nothing, A alone: nothing goes out twice
  // and nothing is reported printed without paper.
  EXPECT_EQ(pages(QStringLiteral("booth")), QStringList({QStringLiteral("C:b"), QStringLiteral("A:r")}));
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")), QStringList({QStringLiteral("1 C 3"), QStringLiteral("1 B 4"),
                                                                QStringLiteral("1 R 3"), QStringLiteral("1 A 3")}));
}

TEST_F(PrintThreadTest, PrintErrorKeepsTheTaskInPlaceAsAnErrorAndTheNextPassRetriesIt) {
  add(QStringLiteral("A"), kRed);
  PrintTask& b = add(QStringLiteral("B"), kGreen, QStringLiteral("Unplugged"));
  add(QStringLiteral("C"), kBlue);
  // indexOf() gives -1 for a task it does not find, so -2 shows that the handler did not run at
  // all.
  int positionAfterFailure = -2;
  onTaskNotice = [&](qint64 wParam, const PrintTask& task) {
    // The log holds its one entry only after B has failed. The condition thus skips B's earlier
    // notices and picks the one that reports the error.
    if (&task == &b && wParam == 0 && logSize() == 1) {
      positionAfterFailure = queue->indexOf(&task); // the handler may look the task up: no lock is held
    }
  };

  // The first pass: C, then B fails and stays, then A.
  EXPECT_TRUE(queue->processNext());
  EXPECT_TRUE(queue->processNext());
  EXPECT_TRUE(queue->processNext());
  // C has left and B has kept its place behind A.
  EXPECT_EQ(positionAfterFailure, 1);
  EXPECT_EQ(b.state(), PrintTaskError);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log.first().startsWith(QStringLiteral("打印照片失败,文件名：B.jpg|操作失败 "))) << qPrintable(log.first());
  EXPECT_TRUE(log.first().endsWith(u'0'));
  // A fourth step with just B left begins another pass, which fails on it again.
  EXPECT_TRUE(queue->processNext());
  ASSERT_EQ(queue->TaskCount(), 1);
  EXPECT_EQ(queue->rowAt(0)->task, &b);
  EXPECT_TRUE(noticesMatching(QStringLiteral("idle")).isEmpty()) << "a failed task keeps the passes going";

  // The printer is plugged in: the next pass prints B.
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth"), QStringLiteral("booth")) +
                     PrintTestHome::printer(2, QStringLiteral("Unplugged"), QStringLiteral("unplugged")));
  // The same backend and queue are still in use; the printer list is read again from the rewritten
  // ini file, so no restart is needed.
  runUntilIdle();
  EXPECT_EQ(pages(QStringLiteral("unplugged")), QStringList{QStringLiteral("B:g")});
  EXPECT_EQ(queue->TaskCount(), 0);
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")),
            QStringList({QStringLiteral("1 C 3"), QStringLiteral("1 A 3"), QStringLiteral("1 B 3")}));
}

// A job prints only on a printer that has its paper: an A4 job sent to the 4 x 6 printer
// stays queued as an error with its reason, is neither printed on 4 x 6 nor reported done,
// and is not decoded nor logged again on every pass while nothing changes.
TEST_F(PrintThreadTest, AJobForPaperThePrinterLacksFailsOnceWithItsReasonAndNeverPrints) {
  // Paper index 7 is A4, while Booth is set up with 4 x 6 only.
  PrintTask& a4 = add(QStringLiteral("A4job"), kRed, QStringLiteral("Booth"), 1, PrintTaskPhoto, 7);
  // With one task queued, six steps go over it again and again, which is what the single log line
  // and the zero decodes below are measured against.
  for (int step = 0; step < 6; ++step) {
    EXPECT_TRUE(queue->processNext());
  }
  EXPECT_TRUE(pages(QStringLiteral("booth")).isEmpty());
  EXPECT_TRUE(noticesMatching(QStringLiteral("1 ")).isEmpty()) << "reported as finished";
  ASSERT_EQ(queue->TaskCount(), 1);
  EXPECT_EQ(a4.state(), PrintTaskError);
  const std::optional<PrintQueueRow> row = queue->rowAt(0);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->FailureReason, QStringLiteral("打印机“Booth”没有 A4 纸张"));
  EXPECT_EQ(log, QStringList{QStringLiteral("打印照片失败,文件名：A4job.jpg|操作失败 打印机“Booth”没有 A4 纸张|0")});
  // The paper is checked before the photo is opened, so a job that cannot print costs no decoding
  // on each retry.
  EXPECT_EQ(jobPrinter->decoded.load(), 0);

  // Cancelled from the list, it leaves without printing.
  a4.cancel();
  // A cancel is the way out for a task that would otherwise be retried for as long as the paper is
  // missing.
  runUntilIdle();
  EXPECT_EQ(queue->TaskCount(), 0);
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")), QStringList{QStringLiteral("1 A4job 4")});
}

TEST_F(PrintThreadTest, CancelledDeletedAndUnreadablePhotosLeaveWithoutPrinting) {
  add(QStringLiteral("Cancelled"), kRed).cancel();
  const PrintTask& deleted = add(QStringLiteral("Deleted"), kGreen);
  // add() writes the photo file, so removing or damaging it has to come after the call and before
  // the first step.
  ASSERT_TRUE(QFile::remove(deleted.PhotoPath));
  const PrintTask& broken = add(QStringLiteral("Broken"), kBlue);
  {
    QFile file(broken.PhotoPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a jpeg");
  }

  runUntilIdle();
  EXPECT_TRUE(pages(QStringLiteral("booth")).isEmpty());
  EXPECT_EQ(queue->TaskCount(), 0);
  // An unreadable or deleted photo is reported as done (3), not as an error: a retry could not
  // help, so the task must not stay queued. The order is again last to first.
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")),
            QStringList({QStringLiteral("1 Broken 3"), QStringLiteral("1 Deleted 3"), QStringLiteral("1 Cancelled 4")}));
  // A cancelled task asks nothing of the printer.
  EXPECT_EQ(paperLeft.last(), -1);
  // The deleted photo leaves without a log line; the damaged one gets one.
  EXPECT_EQ(log, QStringList{QStringLiteral("打印照片失败,文件名：Broken.jpg|操作失败 照片无法打开|0")});
}

TEST_F(PrintThreadTest, ReceiptSaleTakesTwoPausesAndPrintsNothing) {
  TPrintThread::Dependencies dependencies;
  dependencies.target = &target;
  dependencies.photos = std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, logFunction());
  // The second pause is the one a receipt sale waits for: two of 40 ms give the 80 ms checked
  // below.
  dependencies.pauses = {0ms, 40ms};
  queue = std::make_unique<TPrintThread>(std::move(dependencies));
  add(QStringLiteral("R"), kRed, QStringLiteral("Booth"), 2, PrintTaskReceiptOnly);

  QElapsedTimer elapsed;
  elapsed.start();
  runUntilIdle();
  EXPECT_GE(elapsed.elapsed(), 80);
  // R goes straight to done: there is no notice with the printing state, as nothing is sent to a
  // printer.
  EXPECT_EQ(notices, QStringList({QStringLiteral("2"), QStringLiteral("0 R 3"), QStringLiteral("1 R 3"),
                                  QStringLiteral("2"), QStringLiteral("idle")}));
  EXPECT_TRUE(pages(QStringLiteral("booth")).isEmpty());
}

TEST_F(PrintThreadTest, BookmarkTasksGoToTheBookmarkPrinter) {
  // The queue was built before this change, so the bookmark settings have to be read when a task
  // is handled.
  EditClientConfig([](TClientConfig& config) {
    config.BookMark.BookMarkPrint = QStringLiteral("Bookmarks");
    config.BookMark.BookMarkStyle = 1;
  });
  PrintTask& bookmark = add(QStringLiteral("M"), kRed, QStringLiteral("Booth"), 1, PrintTaskBookmark);

  // Template styles are printed from the bookmark dialog: the task waits, and a cancel removes it.
  EXPECT_TRUE(queue->processNext());
  EXPECT_TRUE(queue->processNext());
  // The row shows the configured bookmark printer in place of the Booth given to add().
  EXPECT_EQ(queue->rowAt(0)->PrinterName, QStringLiteral("Bookmarks"));
  EXPECT_EQ(bookmark.state(), PrintTaskWaiting);
  ASSERT_TRUE(queue->cancelTask(0));
  runUntilIdle();
  EXPECT_EQ(queue->TaskCount(), 0);
  EXPECT_EQ(noticesMatching(QStringLiteral("1 ")), QStringList{QStringLiteral("1 M 4")});

  // The single style with no bookmark printer installed: an error that leaves the queue.
  EditClientConfig([](TClientConfig& config) { config.BookMark.BookMarkStyle = 0; });
  add(QStringLiteral("N"), kRed, QStringLiteral("Booth"), 1, PrintTaskBookmark);
  runUntilIdle();
  // Unlike a failed photo, which stays for the next pass, a failed bookmark ends with wParam 1 and
  // state 2 and is gone from the queue.
  EXPECT_EQ(noticesMatching(QStringLiteral("1 N")), QStringList{QStringLiteral("1 N 2")});
  EXPECT_TRUE(log.last().startsWith(QStringLiteral("打印书签：N|操作失败 "))) << qPrintable(log.last());

  // A bookmark whose photo cannot be read leaves without paper, marked so it is not billed.
  const PrintTask& unreadable = add(QStringLiteral("U"), kRed, QStringLiteral("Booth"), 1, PrintTaskBookmark);
  {
    QFile file(unreadable.PhotoPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a jpeg");
  }
  // The end state is 3 here too, so NothingPrinted is what tells this task from a printed one. It
  // is copied inside the handler because the task is gone after the run.
  bool nothingPrinted = false;
  onTaskNotice = [&](qint64 wParam, const PrintTask& task) {
    if (wParam == 1) {
      nothingPrinted = task.NothingPrinted;
    }
  };
  runUntilIdle();
  EXPECT_EQ(noticesMatching(QStringLiteral("1 U")), QStringList{QStringLiteral("1 U 3")});
  EXPECT_TRUE(nothingPrinted) << "billed as printed";
  EXPECT_EQ(log.last(), QStringLiteral("打印书签：U|操作失败 照片无法打开|0"));
}

// A bookmark job carries its identity to the spooler and is marked before it goes there; after
// a restart, a job the spooler took is found by it and not printed again, one it never took is.
TEST_F(PrintThreadTest, ARecoveredBookmarkJobThePrinterTookIsNotPrintedAgain) {
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth"), QStringLiteral("booth")) +
                     PrintTestHome::printer(2, QStringLiteral("Bookmarks"), QStringLiteral("bookmarks")));
  // A new backend on the rewritten ini file, which now lists the Bookmarks printer.
  backend = std::make_shared<VirtualPrinterBackend>(home.iniPath());
  EditClientConfig([](TClientConfig& config) {
    config.BookMark.BookMarkPrint = QStringLiteral("Bookmarks");
    config.BookMark.BookMarkStyle = 0;
    config.BookMark.BookMarkRectWidth = 65;
    config.BookMark.BookMarkRectHeight = 40;
  });
  QStringList marked;
  TPrintThread::Dependencies dependencies;
  dependencies.target = &target;
  dependencies.photos = std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, logFunction());
  dependencies.bookmarks = std::make_shared<BookmarkPrinter>(backend, [] { return ClientConfig().BookMark; });
  dependencies.addLog = logFunction();
  dependencies.pauses = {0ms, 0ms};
  // Records identity and printer at the moment a job is marked, for example "id@Bookmarks".
  dependencies.markSubmitted = [&marked](const PrintTask& task, const QString& printer) {
    marked.append(task.JobId + u'@' + printer);
    return true;
  };
  queue = std::make_unique<TPrintThread>(std::move(dependencies));

  const auto titles = [this] {
    QStringList list;
    for (const PrintTestHome::PrintedPage& page : home.printedPages(QStringLiteral("bookmarks"))) {
      // The title ends in "#" and the job's identity, which is how a job is found again in the
      // spooler.
      list.append(page.title);
    }
    return list;
  };
  // The identity is copied out here, as the task no longer exists after the run.
  const QString id = add(QStringLiteral("M"), kRed, QStringLiteral("Booth"), 1, PrintTaskBookmark).JobId;
  runUntilIdle();
  EXPECT_EQ(titles(), QStringList{QStringLiteral("书签 : M #") + id});
  EXPECT_EQ(marked, QStringList{id + QStringLiteral("@Bookmarks")});

  // Both tasks claim to have been submitted to Bookmarks, as they would after a restart. The first
  // has a page there under its identity, the second has none, so the claim alone must not decide.
  for (const QString& jobId : {id, QStringLiteral("never-spooled")}) {
    auto recovered = std::make_unique<PrintTask>();
    recovered->PhotoPath = home.writePhoto(QStringLiteral("A01"), QStringLiteral("M"), kRed);
    recovered->Kind = PrintTaskBookmark;
    recovered->Copies = 1;
    recovered->JobId = jobId;
    recovered->SubmittedTo = QStringLiteral("Bookmarks");
    queue->AddTask(std::move(recovered), false);
  }
  runUntilIdle();
  // One page more than before: the known job added none, the unknown one was printed under its own
  // identity.
  EXPECT_EQ(titles(), QStringList({QStringLiteral("书签 : M #") + id, QStringLiteral("书签 : M #never-spooled")}));
  EXPECT_EQ(queue->TaskCount(), 0);
  // Both recovered photos are called M, yet only one of the two jobs writes a recovery line.
  EXPECT_EQ(log.filter(QStringLiteral("恢复打印任务：M|")).size(), 1);
}

TEST_F(PrintThreadTest, QueueOperations) {
  QList<int> handled;
  queue->setOnAddTask([&](PrintTask& task, bool notify) {
    // The handler sees the task before it joins the queue.
    EXPECT_EQ(queue->indexOf(&task), -1);
    // Without the notify flag -1 is kept instead of the paper, so the expected list also proves
    // that the flag arrives.
    handled.append(notify ? task.PaperIndex : -1);
  });
  EXPECT_EQ(queue->nextSequenceNo(), 0);
  for (const quint8 paper : {1, 2, 3}) {
    add(QString::number(paper), kRed, QStringLiteral("Booth"), 1, PrintTaskPhoto, paper);
  }
  EXPECT_EQ(handled, QList<int>({1, 2, 3}));
  EXPECT_EQ(queue->nextSequenceNo(), 3);

  queue->reorderByPaper();
  QList<int> papers;
  for (int i = 0; i < queue->TaskCount(); ++i) {
    papers.append(queue->rowAt(i)->PaperIndex);
  }
  // The queue is worked from its end, so this order prints paper 1 first, then 3, then 2.
  EXPECT_EQ(papers, QList<int>({2, 3, 1}));

  // Three tasks have the indexes 0 to 2. An index outside them is refused or ignored and leaves
  // the queue as it is.
  EXPECT_FALSE(queue->cancelTask(3));
  EXPECT_FALSE(queue->rowAt(-1).has_value());
  EXPECT_TRUE(queue->cancelTask(2));
  // Cancelling marks the task and leaves its row in place; removing it is left to a pass or to
  // ClearTasks().
  EXPECT_EQ(queue->rowAt(2)->State, PrintTaskCancelled);
  queue->DeleteTask(7);
  EXPECT_EQ(queue->TaskCount(), 3);
  queue->ClearTasks();
  EXPECT_EQ(queue->TaskCount(), 0);
}

TEST(ReorderByPaperIndex, GroupsByPaperTheWayTheQueueIsPrinted) {
  // Printed from the end, {0, 1, 0, 1} would change paper three times; {1, 1, 0, 0} changes it
  // once. A single paper and an empty list come back unchanged.
  const struct {
    std::vector<int> before;
    std::vector<int> after;
  } cases[] = {
      {{1, 2, 3}, {2, 3, 1}},
      {{0, 1, 0, 1}, {1, 1, 0, 0}},
      {{2, 2, 2}, {2, 2, 2}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<int> papers = c.before;
    // The second argument reads the paper from an element, so plain numbers can stand in for tasks
    // here.
    ReorderByPaperIndex(papers, [](int paper) { return paper; });
    EXPECT_EQ(papers, c.after);
  }
}

TEST_F(PrintThreadTest, RunningThreadPrintsWhatIsAddedAfterItFellIdleAndStops) {
  // The handler looks into the queue while the thread waits in send(): a lock held there
  // would deadlock this test.
  std::atomic<int> countsSeen{0};
  onTaskNotice = [&](qint64, const PrintTask& task) {
    // The comparison holds for whatever the two calls return; what counts is that they return at
    // all.
    if (queue->indexOf(&task) >= -1 && queue->TaskCount() >= 0) {
      ++countsSeen;
    }
  };
  add(QStringLiteral("A"), kRed);
  queue->start();
  queue->Wake();
  const auto idleReports = [&] { return noticesMatching(QStringLiteral("idle")).size(); };
  QElapsedTimer deadline;
  deadline.start();
  // Both waits share one limit of 20 seconds, so a thread that hangs ends in a failed check.
  while (idleReports() < 1 && deadline.elapsed() < 20000) {
    QThread::msleep(5);
  }
  // Exactly one report: the thread sleeps after it and does not repeat it.
  ASSERT_EQ(idleReports(), 1);

  add(QStringLiteral("B"), kGreen);
  queue->Wake();
  while (idleReports() < 2 && deadline.elapsed() < 20000) {
    QThread::msleep(5);
  }
  ASSERT_EQ(idleReports(), 2);
  // Returns once the thread has ended, so the pages and entries below can no longer change.
  queue->stop();
  EXPECT_FALSE(queue->isRunning());
  EXPECT_EQ(pages(QStringLiteral("booth")), QStringList({QStringLiteral("A:r"), QStringLiteral("B:g")}));
  EXPECT_GT(countsSeen.load(), 0);
  for (const RecordingMessageTarget::Entry& entry : target.entries()) {
    EXPECT_NE(entry.thread, QThread::currentThread()) << "every notice comes from the print thread";
  }
}

// The window closes while the thread waits for it to take the "printing" report: the job must
// not be printed any more, as its end report could no longer be accounted; it stays queued.
TEST_F(PrintThreadTest, AJobIsNotPrintedOnceTheEndIsAskedWhileItsReportWaits) {
  add(QStringLiteral("A"), kRed);
  std::atomic<bool> reported{false};
  std::atomic<bool> release{false};
  onTaskNotice = [&](qint64 wParam, const PrintTask& task) {
    // exchange() lets just the first printing report be held back; a later one would pass at once.
    if (wParam == 0 && task.state() == PrintTaskPrinting && !reported.exchange(true)) {
      QElapsedTimer held;
      held.start();
      // The hold gives up after ten seconds, so the print thread cannot be stuck here for good.
      while (!release && held.elapsed() < 10000) {
        QThread::msleep(1);
      }
    }
  };
  queue->start();
  QElapsedTimer deadline;
  deadline.start();
  while (!reported && deadline.elapsed() < 20000) {
    QThread::msleep(2);
  }
  ASSERT_TRUE(reported);
  // The window answers only after it has asked the thread to end (stop() below asks at once).
  std::thread window([&] {
    // stop() blocks until the print thread has ended, and that thread waits for release, so
    // another thread has to set it. The 300 ms leave stop() time to make its request first.
    QThread::msleep(300);
    release = true;
  });
  queue->stop();
  window.join();
  EXPECT_FALSE(queue->isRunning());
  EXPECT_TRUE(pages(QStringLiteral("booth")).isEmpty());
  ASSERT_EQ(queue->TaskCount(), 1);
  // The state was already printing when the end was asked. It is set back to waiting, so the job
  // is not left looking half done.
  EXPECT_EQ(queue->rowAt(0)->State, PrintTaskWaiting);
}

// The station closes while a job is on its way to the printer: the job prints, and its
// report still reaches the window through the port (which stays open until the thread has
// ended), so it is accounted rather than printed again from the journal at the next start.
TEST_F(PrintThreadTest, TheReportOfAJobPrintedWhileTheStationClosesIsHandled) {
  QStringList handled;
  MessagePort port([&](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
    const PrintTask* task = payload.record<PrintTask>();
    if (message == WindowMessage::WM_PRINT_TASK && wParam == 1 && task != nullptr) {
      handled.append(QStringLiteral("1 %1 %2").arg(QFileInfo(task->PhotoPath).completeBaseName()).arg(task->state()));
    }
  });
  TPrintThread::Dependencies dependencies;
  // A real port takes the place of the recording target: its handler runs when the messages are
  // delivered, not directly on the sending thread.
  dependencies.target = &port;
  // The fixture's counting printer is reused because its hook is needed to hold the print.
  dependencies.photos = jobPrinter;
  dependencies.pauses = {0ms, 0ms};
  queue = std::make_unique<TPrintThread>(std::move(dependencies));
  add(QStringLiteral("A"), kRed);
  std::atomic<bool> printing{false};
  std::atomic<bool> release{false};
  // Set before start(), so the print thread does not read the hook while it is being assigned.
  jobPrinter->beforePrint = [&] {
    printing = true;
    QElapsedTimer held;
    held.start();
    while (!release && held.elapsed() < 10000) {
      QThread::msleep(1);
    }
  };
  queue->start();
  QElapsedTimer deadline;
  deadline.start();
  while (!printing && deadline.elapsed() < 20000) {
    // No event loop runs in this test, so calls queued for this thread have to be delivered by
    // hand. Without that the print thread would keep waiting for its first report to be taken and
    // not reach the print.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QThread::msleep(2);
  }
  ASSERT_TRUE(printing);
  // The print completes only after the window has asked the thread to end.
  std::thread printer([&] {
    QThread::msleep(300);
    release = true;
  });
  // Given the port, stop() sees to the reports that still arrive while the thread finishes.
  // Waiting without delivering them would leave both threads waiting for each other.
  queue->stop(&port);
  printer.join();
  EXPECT_FALSE(queue->isRunning());
  EXPECT_EQ(pages(QStringLiteral("booth")), QStringList{QStringLiteral("A:r")});
  EXPECT_EQ(handled, QStringList{QStringLiteral("1 A 3")}) << "a printed job's report was dropped";
  EXPECT_EQ(queue->TaskCount(), 0);
  EXPECT_TRUE(port.isClosed());
}

TEST(PrintThroughCups, OneJobReachesThePrivateSchedulersFileQueue) {
  PrintTestHome home;
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.start()) << qPrintable(cupsd.error());
  const QString model = cupsd.findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
  ASSERT_FALSE(model.isEmpty());
  const QString output = QDir(cupsd.folder()).filePath(QStringLiteral("out/fileq.pdf"));
  // The file device makes the scheduler write the finished document to a path the test can open.
  ASSERT_TRUE(cupsd.addQueue(QStringLiteral("FILEQ"), QStringLiteral("file://") + output, model)) << qPrintable(cupsd.error());

  RecordingMessageTarget target;
  QList<quint8> printedStates;
  target.onSend = [&](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
    if (message == WindowMessage::WM_PRINT_TASK && wParam == 1) {
      // Needs no lock: the queue is stepped on this thread, so the handler runs on it too.
      printedStates.append(payload.record<PrintTask>()->state());
    }
  };
  const auto backend = std::make_shared<CupsPrinterBackend>();
  TPrintThread::Dependencies dependencies;
  dependencies.target = &target;
  dependencies.photos = std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr,
                                                                  [](const QString&, const QString&, bool) {});
  dependencies.pauses = {0ms, 0ms};
  TPrintThread queue(std::move(dependencies));
  auto task = std::make_unique<PrintTask>();
  task->PhotoPath = home.writePhoto(QStringLiteral("A01"), QStringLiteral("000001"), kBlue, QSize(300, 200));
  task->PrinterName = QStringLiteral("FILEQ");
  task->PaperIndex = 5; // A6
  task->Copies = 2;
  queue.AddTask(std::move(task), false);

  // Without a step limit, this ends only if the job is accepted; a refused one would be retried.
  while (queue.processNext()) {
  }
  EXPECT_EQ(printedStates, QList<quint8>{PrintTaskDone});
  // The queue is done once the scheduler has taken the job, but the file is written later by the
  // scheduler's own processes.
  ASSERT_TRUE(cupsd.waitUntilIdle(QStringLiteral("FILEQ"))) << qPrintable(cupsd.error());
  // Two copies go out as two pages of one document.
  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {output});
  ASSERT_TRUE(pdfinfo.waitForFinished(30000));
  const QString info = QString::fromLocal8Bit(pdfinfo.readAllStandardOutput());
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+2\n)")))) << qPrintable(info);
}

// The scheduler refuses the job (the queue rejects jobs): the task stays queued as an error,
// is never reported finished, and is logged once; once the queue accepts again, the next pass
// prints it once and reports it once.
TEST(PrintThroughCups, AJobTheQueueRefusesStaysQueuedUntilItIsAccepted) {
  PrintTestHome home;
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.start()) << qPrintable(cupsd.error());
  const QString model = cupsd.findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
  ASSERT_FALSE(model.isEmpty());
  const QString queueName = QStringLiteral("FILEQ");
  // The pages are discarded, as this test looks only at whether a job was created.
  ASSERT_TRUE(cupsd.addQueue(queueName, QStringLiteral("file:///dev/null"), model)) << qPrintable(cupsd.error());
  ASSERT_EQ(cupsd.run(QStringLiteral("cupsreject"), {queueName}), 0);

  RecordingMessageTarget target;
  QList<quint8> finishedStates;
  target.onSend = [&](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
    if (message == WindowMessage::WM_PRINT_TASK && wParam == 1) {
      finishedStates.append(payload.record<PrintTask>()->state());
    }
  };
  QStringList log;
  const AddLogFunction addLog = [&](const QString& action, const QString& detail, bool success) {
    log.append(action + u'|' + detail + u'|' + (success ? u'1' : u'0'));
  };
  TPrintThread::Dependencies dependencies;
  dependencies.target = &target;
  dependencies.photos = std::make_shared<ComposerPhotoJobPrinter>(std::make_shared<CupsPrinterBackend>(), nullptr, addLog);
  dependencies.addLog = addLog;
  dependencies.pauses = {0ms, 0ms};
  TPrintThread queue(std::move(dependencies));
  auto task = std::make_unique<PrintTask>();
  task->PhotoPath = home.writePhoto(QStringLiteral("A01"), QStringLiteral("000002"), kBlue, QSize(300, 200));
  task->PrinterName = queueName;
  task->PaperIndex = 5; // A6
  task->Copies = 1;
  // Kept for reading the state later. The pointer stays good while the refused task is queued and
  // must not be used after the final run.
  const PrintTask* queued = task.get();
  queue.AddTask(std::move(task), false);

  // Four steps mean repeated attempts with the same refusal, against which the single log line
  // below is checked.
  for (int step = 0; step < 4; ++step) {
    ASSERT_TRUE(queue.processNext());
  }
  EXPECT_TRUE(finishedStates.isEmpty()) << "a refused job was reported printed";
  ASSERT_EQ(queue.TaskCount(), 1);
  EXPECT_EQ(queued->state(), PrintTaskError);
  EXPECT_EQ(log, QStringList{QStringLiteral("打印照片失败,文件名：000002.jpg|操作失败 打印机“FILEQ”没有接受打印作业|0")});
  // The refusal leaves no job behind in the scheduler that could print later in addition to the
  // retry.
  EXPECT_EQ(cupsd.jobCount(queueName), 0);

  ASSERT_EQ(cupsd.run(QStringLiteral("cupsaccept"), {queueName}), 0);
  // The task is still in the error state here; the next pass takes it up without being added
  // again.
  while (queue.processNext()) {
  }
  EXPECT_EQ(finishedStates, QList<quint8>{PrintTaskDone});
  EXPECT_EQ(queue.TaskCount(), 0);
  // One job in total, in spite of the earlier attempts.
  EXPECT_EQ(cupsd.jobCount(queueName), 1);
}

} // namespace
