/*
 * Runs print jobs through a TPrintThread, a TRealTimeData journal and a printer backend, and
 * checks that a job is neither lost nor printed twice when the station dies around the hand-over.
 * add() journals and queues a job, processNext() marks it submitted and prints it, and restart()
 * rebuilds journal and queue from disk while the backend and its output stay. A job marked before
 * the restart is then looked up in the printer's history: found means report it done, not found
 * means print it, and an unreadable history means keep it waiting. Reports and log lines collect
 * in the fixture for comparison.
 */
#include "ComposerPhotoJobPrinter.h"
#include "CupsPrinterBackend.h"
#include "FileWriteLock.h"
#include "PrintJobId.h"
#include "PrintTestHome.h"
#include "PrivateCupsd.h"
#include "RecordingMessageTarget.h"
#include "TPrintThread.h"
#include "TRealTimeData.h"
#include "VirtualPrinterBackend.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QColor kBlue(30, 40, 210);

// What the window heard of one job leaving the queue.
struct Report {
  QString jobId;
  quint8 state = 0;
  bool nothingPrinted = false;
  // Memberwise equality lets a test compare the whole list of reports, order included.
  friend bool operator==(const Report&, const Report&) = default;
};

void PrintTo(const Report& report, std::ostream* out) {
  *out << report.jobId.toStdString() << " state " << int(report.state) << (report.nothingPrinted ? " nothing" : "");
}

// The print queue wired to a real journal as the station wires it: new jobs are journaled
// durably, each job is marked submitted right before it goes to the spooler. The window
// never removes a job from the journal here: every test ends in a crash between the print
// and its accounting, and restart() plays the next start with its recovery.
class SubmittedJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth"), QStringLiteral("booth")));
    backend = std::make_shared<VirtualPrinterBackend>(home.iniPath());
    target.onSend = [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
      // A payload holding some other record gives a null task, which the condition below filters
      // out together with other messages and other wParam values.
      const PrintTask* task = payload.record<PrintTask>();
      if (message == WindowMessage::WM_PRINT_TASK && wParam == 1 && task != nullptr) {
        reports.append({task->JobId, task->state(), task->NothingPrinted});
      }
    };
    openJournal();
    queue = makeQueue();
  }

  void openJournal() {
    // The path is the same at each call, so a new TRealTimeData picks up what the previous one
    // saved to disk.
    journal = std::make_unique<TRealTimeData>(home.path(QStringLiteral("RealTime.xml")), home.path(QString()) + u'/');
    journal->load();
  }

  std::unique_ptr<TPrintThread> makeQueue() {
    TPrintThread::Dependencies dependencies;
    dependencies.target = &target;
    // The queue takes the backend as it is at this moment. A test that assigns another backend
    // must call makeQueue again, or jobs go on to the old one.
    dependencies.photos = std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, addLog());
    dependencies.addLog = addLog();
    // Zero pauses let the tests step through retries without waiting.
    dependencies.pauses = {0ms, 0ms};
    dependencies.markSubmitted = [this](const PrintTask& task, const QString& printer) {
      // Any result but NotSaved lets the job go out; false holds it back in the queue.
      return journal->markPrintJobSubmitted(task, printer) != TRealTimeData::JournalChange::NotSaved;
    };
    auto made = std::make_unique<TPrintThread>(std::move(dependencies));
    made->setOnAddTask([this](PrintTask& task, bool notify) {
      // add() passes true and gets its job journaled. restart() passes false, since its jobs come
      // from the journal and must not be entered a second time.
      if (notify) {
        ASSERT_EQ(journal->journalPrintJob(task, true), TRealTimeData::JournalChange::Done);
      }
    });
    return made;
  }

  AddLogFunction addLog() {
    return [this](const QString& action, const QString& detail, bool success) {
      log.append(action + u'|' + detail + u'|' + (success ? u'1' : u'0'));
    };
  }

  QString add(const QString& number, const QString& printer = QStringLiteral("Booth")) {
    auto task = std::make_unique<PrintTask>();
    task->PhotoPath = home.writePhoto(QStringLiteral("A01"), number, kBlue);
    task->PrinterName = printer;
    // Booth is the virtual printer written in SetUp and takes paper index 0; a job for another
    // printer name, such as the CUPS queue, takes 5.
    task->PaperIndex = printer == QStringLiteral("Booth") ? 0 : 5;
    task->Copies = 1;
    // The id is copied first, because the task is gone from here once AddTask has taken it.
    const QString id = task->JobId;
    queue->AddTask(std::move(task), true);
    return id;
  }

  // The station died; the next start reads the journal and recovery re-queues its jobs.
  void restart() {
    // The old queue goes first, since its hooks use the journal that openJournal replaces. The new
    // queue is filled last, from the journal just loaded.
    queue.reset();
    openJournal();
    queue = makeQueue();
    for (auto& job : journal->printJobs()) {
      queue->AddTask(std::move(job), false);
    }
  }

  void runUntilIdle() {
    // The limit of 20 steps ends the loop even if a job keeps waiting and processNext keeps
    // returning true.
    for (int steps = 0; steps < 20 && queue->processNext(); ++steps) {
    }
  }

  [[nodiscard]] QStringList titlesPrinted() const {
    QStringList titles;
    // The titles come from the output of the virtual printer, so they show what was really
    // printed, before and after a restart alike.
    for (const PrintTestHome::PrintedPage& page : home.printedPages(QStringLiteral("booth"))) {
      titles.append(page.title);
    }
    return titles;
  }

  PrintTestHome home;
  std::shared_ptr<PrinterBackend> backend;
  RecordingMessageTarget target;
  std::unique_ptr<TRealTimeData> journal;
  std::unique_ptr<TPrintThread> queue;
  QList<Report> reports;
  QStringList log;
};

TEST_F(SubmittedJobTest, AfterACrashTheSpoolersHistoryDecidesWhetherAJobIsPrintedAgain) {
  const QString printed = add(QStringLiteral("000001"));
  runUntilIdle();
  ASSERT_EQ(titlesPrinted(), QStringList{PrintJobTitle(QStringLiteral("000001"), {printed})});
  // A second job was marked, then the station died before the spooler saw it.
  const QString lost = add(QStringLiteral("000002"));
  const auto jobs = journal->printJobs();
  // The printed job is still journaled because nothing here removes it, so the lost one is the
  // second entry, index 1.
  ASSERT_EQ(jobs.size(), 2u);
  ASSERT_EQ(journal->markPrintJobSubmitted(*jobs[1], QStringLiteral("Booth")), TRealTimeData::JournalChange::Done);

  // Dropping the report of the first print leaves just those made after the restart.
  reports.clear();
  restart();
  runUntilIdle();
  // Each title stands once: 000001 from before the restart, 000002 from the recovery. A blind
  // reprint would add a third entry.
  EXPECT_EQ(titlesPrinted(), (QStringList{PrintJobTitle(QStringLiteral("000001"), {printed}),
                                          PrintJobTitle(QStringLiteral("000002"), {lost})}));
  // Both are reported printed, so the window accounts (or, for the first, only forgets) them.
  EXPECT_EQ(reports, (QList<Report>{{lost, PrintTaskDone, false}, {printed, PrintTaskDone, false}}));
  EXPECT_TRUE(log.contains(QStringLiteral("恢复打印任务：000001|操作成功 重启前已交给打印机“Booth”，不再打印|1")))
      << qPrintable(log.join(u'\n'));
}

// The spooler's check that the job's mark is on disk when the document arrives.
class JournalCheckingBackend final : public PrinterBackend {
public:
  // Forwards to the wrapped backend, but first notes in beginDocument what the journal file says
  // about the arriving job.
  JournalCheckingBackend(std::shared_ptr<PrinterBackend> inner, QString journalPath)
      : m_inner(std::move(inner)), m_journalPath(std::move(journalPath)) {}

  QStringList marksSeen; // per document received: "<id> <Submitted> <SubmittedPrinter>" of its job's item

  QStringList printerNames() const override { return m_inner->printerNames(); }
  QString defaultPrinterName() const override { return m_inner->defaultPrinterName(); }
  bool setDefaultPrinter(const QString& name) override { return m_inner->setDefaultPrinter(name); }
  QString driverName(const QString& printer) const override { return m_inner->driverName(printer); }
  QList<PaperForm> paperForms(const QString& printer) const override { return m_inner->paperForms(printer); }
  int printResolution(const QString& printer) const override { return m_inner->printResolution(printer); }
  std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName, int copies,
                                                const QString& paperKey) override {
    // Takes the text between the first and the second " #" of the title: "x #abc #def" gives
    // "abc".
    const QString id = documentName.section(QStringLiteral(" #"), 1, 1);
    // The file is read anew for each document, so the check sees what is on disk and not what the
    // journal object holds in memory. If it cannot be read, the loop has nothing to visit and the
    // job stays "unjournaled".
    const auto root = Xml::readFile(m_journalPath);
    QString seen = id + QStringLiteral(" unjournaled");
    for (const XmlElement& list : root ? root->children : QList<XmlElement>()) {
      for (const XmlElement& item : list.children) {
        if (list.name == QStringLiteral("FilePrintRecord") && item.attribute(QStringLiteral("JobId")) == id) {
          seen = id + u' ' + item.attribute(QStringLiteral("Submitted")) + u' ' +
                 item.attribute(QStringLiteral("SubmittedPrinter"));
        }
      }
    }
    marksSeen.append(seen);
    return m_inner->beginDocument(printer, documentName, copies, paperKey);
  }

private:
  std::shared_ptr<PrinterBackend> m_inner;
  QString m_journalPath;
};

TEST_F(SubmittedJobTest, TheMarkIsOnDiskBeforeTheSpoolerSeesTheJobAndWithoutItTheJobWaits) {
  auto checking = std::make_shared<JournalCheckingBackend>(backend, journal->path());
  backend = checking;
  // The queue built in SetUp still prints through the plain backend, so it is replaced before the
  // job is added.
  queue = makeQueue();
  const QString id = add(QStringLiteral("000003"));
  {
    // Another writer holds the journal: the mark cannot be saved, so nothing goes out.
    FileWriteLock lock(journal->path());
    ASSERT_TRUE(lock.isHeld());
    // processNext returns true although the mark fails, so the job stays queued and is tried again
    // on the next pass.
    for (int pass = 0; pass < 3; ++pass) {
      ASSERT_TRUE(queue->processNext());
    }
    EXPECT_TRUE(checking->marksSeen.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(queue->TaskCount(), 1);
    EXPECT_EQ(queue->rowAt(0)->State, PrintTaskWaiting);
    // Three failed passes leave a single log line: the repeated failure is not logged again.
    EXPECT_EQ(log, QStringList{QStringLiteral("打印照片失败,文件名：000003.jpg|操作失败 任务记录无法保存，暂不打印|0")});
  }
  // The lock ended with the block above, so this retry can save the mark and print.
  runUntilIdle();
  // The value 1 and the printer name were already in the file when the document arrived, and it
  // arrived once.
  EXPECT_EQ(checking->marksSeen, QStringList{id + QStringLiteral(" 1 Booth")});
  EXPECT_EQ(reports, (QList<Report>{{id, PrintTaskDone, false}}));
  EXPECT_EQ(titlesPrinted().size(), 1);
}

TEST_F(SubmittedJobTest, AJobWhoseSpoolerCannotBeAskedWaitsInsteadOfPrintingBlindly) {
  const QString id = add(QStringLiteral("000004"));
  // Marking by hand, without running the queue, gives the state of a station that died between the
  // mark and the print.
  ASSERT_EQ(journal->markPrintJobSubmitted(*journal->printJobs().at(0), QStringLiteral("Booth")),
            TRealTimeData::JournalChange::Done);
  // The printer's history cannot be read.
  const QString history = home.path(QStringLiteral("out/booth/jobs.jsonl"));
  // A directory now sits where the history file belongs, so it cannot be opened as a file.
  ASSERT_TRUE(QDir().mkpath(history));
  restart();
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(queue->processNext());
  }
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(queue->TaskCount(), 1);
  EXPECT_EQ(log, QStringList{QStringLiteral("打印照片失败,文件名：000004.jpg|操作失败 无法查询打印机“Booth”的作业记录|0")});

  // With the directory gone the history holds no such job, so it is printed, and once only.
  ASSERT_TRUE(QDir(history).removeRecursively());
  runUntilIdle();
  EXPECT_EQ(titlesPrinted(), QStringList{PrintJobTitle(QStringLiteral("000004"), {id})});
  EXPECT_EQ(reports, (QList<Report>{{id, PrintTaskDone, false}}));
}

// The same through a real scheduler: its job history (Get-Jobs, all jobs) answers.
TEST_F(SubmittedJobTest, ThroughCupsAJobTheSchedulerTookIsNotSentAgain) {
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.start()) << qPrintable(cupsd.error());
  const QString model = cupsd.findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
  ASSERT_FALSE(model.isEmpty());
  const QString queueName = QStringLiteral("FILEQ");
  ASSERT_TRUE(cupsd.addQueue(queueName, QStringLiteral("file:///dev/null"), model)) << qPrintable(cupsd.error());
  // The fixture's queue is rebuilt so that it prints through CUPS instead of the virtual printer.
  backend = std::make_shared<CupsPrinterBackend>();
  queue = makeQueue();

  const QString printed = add(QStringLiteral("000005"), queueName);
  runUntilIdle();
  ASSERT_EQ(reports.size(), 1);
  // Waiting for the scheduler keeps the job count below from being taken while a job is still
  // under way.
  ASSERT_TRUE(cupsd.waitUntilIdle(queueName)) << qPrintable(cupsd.error());
  ASSERT_EQ(cupsd.jobCount(queueName), 1);
  const QString lost = add(QStringLiteral("000006"), queueName);
  // The first job is still journaled at index 0, so the new one is at index 1. It is marked but
  // never handed to the scheduler before the restart.
  ASSERT_EQ(journal->markPrintJobSubmitted(*journal->printJobs().at(1), queueName), TRealTimeData::JournalChange::Done);

  reports.clear();
  restart();
  runUntilIdle();
  ASSERT_TRUE(cupsd.waitUntilIdle(queueName)) << qPrintable(cupsd.error());
  // Two is one job for each photo. Sending 000005 again would give 3, and leaving out 000006 would
  // give 1.
  EXPECT_EQ(cupsd.jobCount(queueName), 2) << "the job the scheduler had was sent again, or the lost one never";
  EXPECT_EQ(reports, (QList<Report>{{lost, PrintTaskDone, false}, {printed, PrintTaskDone, false}}));

  // With the scheduler gone, a job marked submitted waits for it.
  log.clear();
  reports.clear();
  cupsd.stop();
  restart(); // both jobs are still journaled: the window never accounted them here
  // Two passes for two queued jobs; neither may be reported or leave the queue while the history
  // cannot be asked.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(queue->processNext());
  }
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(queue->TaskCount(), 2);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.first().contains(QStringLiteral("无法查询打印机“FILEQ”的作业记录"))) << qPrintable(log.join(u'\n'));
}

} // namespace
