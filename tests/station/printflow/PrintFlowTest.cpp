/*
 * Runs print requests from the command to the accounts: a request queues jobs, the test steps the
 * queue, and each report comes back synchronously to the commands, which write the database row,
 * hand over the service record and print receipts. The checks read the real results, such as table
 * rows, printed pages, the task list and the log, while the record sink and the journal are
 * replaced by recorders. Prices, photos, packages and printer bindings are shared by the whole
 * process, so a test sets them before it prints.
 */
#include "ComposerPhotoJobPrinter.h"
#include "printflow/IPrintJournal.h"
#include "printflow/IPrintRecordSink.h"
#include "records/LocalRecordDatabase.h"
#include "OperationLog.h"
#include "printflow/PrintFlow.h"
#include "PrintPackageCatalogue.h"
#include "printflow/PrintTaskListModel.h"
#include "PrintTestHome.h"
#include "PrinterBindings.h"
#include "ReceiptPrinter.h"
#include "RecordingMessageTarget.h"
#include "ServicePaperSizeKey.h"
#include "VirtualPrinterBackend.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Keeps the handed-over records in two lists, one per route, so a test can tell which route was
// taken. holdsOffline() answers from the same list, so a record put there beforehand counts as
// already handed over.
class RecordingRecords final : public IPrintRecordSink {
public:
  void addOnline(const QString& record) override { online.append(record); }
  void addOffline(const QString& record) override { offline.append(record); }
  [[nodiscard]] bool holdsOffline(const QString& record) const override { return offline.contains(record); }
  QStringList online;
  QStringList offline;
};

// The journal as the print commands see it: marks always saved, removals recorded.
class RecordingJournal final : public IPrintJournal {
public:
  void journalQueuedTask(const PrintTask& /*task*/) override {}
  // Appends on every report and does not filter duplicates, so a job reported twice leaves its id
  // here twice.
  void recordPrintedJob(const PrintTask& task) override { removed.append(task.JobId); }
  bool markSubmitted(const PrintTask& task, const QString& /*printer*/) override {
    submitted.append(task.JobId);
    return true;
  }
  // Answers from a list that only a test fills; handing a record over does not add to it.
  [[nodiscard]] bool holdsPrintRecord(const QString& record) const override { return records.contains(record); }
  QStringList removed;
  QStringList records; // the print records it holds
  QStringList submitted;
};

// The print commands on virtual printers, one per paper size in use and a receipt printer,
// with the real local database. The print thread is driven step by step on this thread;
// its reports go straight to the commands' handlers, as the window's port would deliver them.
class PrintFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The 6 x 8 printer is the default, so jobs on paper 2 find their paper there without any
    // binding. Sizes are in tenths of a millimetre: 1524x2032 is 6 x 8 inches.
    home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth 4x6"), QStringLiteral("4x6")) +
                       PrintTestHome::printer(2, QStringLiteral("Booth 6x8"), QStringLiteral("6x8"),
                                              QStringLiteral("6 x 8"), QStringLiteral("1524x2032"), 50, 40) +
                       PrintTestHome::printer(3, QStringLiteral("Receipt"), QStringLiteral("receipt"),
                                              QStringLiteral("80mm"), QStringLiteral("800x3000"), 100) +
                       QStringLiteral("[Settings]\nDefault=Booth 6x8\n"));
    backend = std::make_shared<VirtualPrinterBackend>(home.iniPath());
    EditClientConfig([](TClientConfig& config) {
      // The index is the paper index used by PhotoRecord::Paper. Paper 2 costs 10 a copy when
      // printed and 5 when only a receipt is sold; the amounts expected below are built from these
      // figures.
      config.Price[0] = 8;
      config.Price[2] = 10;
      config.NotPrintPrice[2] = 5;
      config.ReceiptPrintName = QStringLiteral("Receipt");
      config.UserState = 1; // offline
      config.PrintDownloadReceipt = false;
      config.MergeDownloadReceipt = false;
    });
    EditUserInfo([](TUserInfo& info) { info.mid = QStringLiteral("M100"); });
    // The batch has the same folder name as the photos from addPhoto(). Its operator and
    // photographer are the names expected in the print rows.
    TImportInfo* batch = ImportBatches().add(QStringLiteral("A01"), QStringLiteral("/media/card"));
    batch->ImportCount = 3;
    batch->Photographer = QStringLiteral("王");
    batch->Operator = QStringLiteral("李");
    database = std::make_unique<LocalRecordDatabase>(home.path(QStringLiteral("data")));

    // Delivery happens inside the sender's call, so the effects of a report are in place when
    // processNext() returns. The lambda captures this and reads flow when a message arrives, which
    // lets it be installed before flow exists.
    target.onSend = [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
      if (message == WindowMessage::WM_PRINT_IDLE) {
        flow->onPrintIdle();
      } else {
        flow->onPrintTask(wParam, payload);
      }
    };
    PrintFlow::Setup setup;
    setup.printThreadTarget = &target;
    setup.backend = backend;
    setup.photoPrinter = std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr, logFunction());
    // Passed as a function that reads the member on each call, so a test can replace the database
    // and the commands will get the new one.
    setup.database = [this] { return database.get(); };
    setup.addLog = logFunction();
    setup.pauses = {0ms, 0ms};
    flow = std::make_unique<PrintFlow>(std::move(setup));
    flow->setRecordSink(&records);
    flow->hooks().enablePrintAccounts = [this](bool enabled) { printAccountsEnabled = enabled; };
  }

  // The packages are global and would otherwise still be on offer in the next test.
  void TearDown() override { PrintPackages().clear(); }

  AddLogFunction logFunction() {
    return [this](const QString& action, const QString& detail, bool) { log.append(action + u'|' + detail); };
  }

  // Writes a real image file and appends its record to the global list. The list owns the record
  // and the returned reference points into it. Photos are numbered in the order they are added, so
  // the first one is what printCell(0, ...) prints when no page hooks are set.
  PhotoRecord& addPhoto(const QString& number, quint8 paper, int copies, const QColor& colour = Qt::darkCyan) {
    auto photo = std::make_unique<PhotoRecord>();
    photo->FileName = home.writePhoto(QStringLiteral("A01"), number, colour);
    photo->Folder = QStringLiteral("A01");
    photo->Paper = paper;
    photo->Copies = copies;
    return *PhotoList().append(std::move(photo));
  }

  // Steps the queue until processNext() has nothing more to do. The limit of 100 steps makes a job
  // that never leaves the queue fail the test's checks instead of hanging the run.
  void runPrintThread() {
    for (int steps = 0; steps < 100 && flow->queue().processNext(); ++steps) {
    }
  }

  // One row of the print table. operatorName is read from the column PrinterName, which holds the
  // batch's operator; the printer itself is in PrintName.
  struct PrintRow {
    QString fileNo;
    int type;
    QString printName;
    int copies;
    double amount;
    double extAmount;
    QString extNotes;
    QString operatorName;
    QString photographer;
  };
  // Reads the table in the order the rows were inserted, which is the order in which the jobs were
  // accounted. The value positions follow the select list, so the two must be changed together.
  [[nodiscard]] QList<PrintRow> printRows() const {
    QList<PrintRow> rows;
    QSqlQuery query(QSqlDatabase::database(database->connectionName()));
    EXPECT_TRUE(query.exec(QStringLiteral(
        "select FileNo, Type, PrintName, Copies, Amount, ExtAmount, ExtNotes, PrinterName, photographer from print order by rowid")));
    while (query.next()) {
      rows.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toInt(),
                   query.value(4).toDouble(), query.value(5).toDouble(), query.value(6).toString(),
                   query.value(7).toString(), query.value(8).toString()});
    }
    return rows;
  }

  [[nodiscard]] QStringList column(int column) const {
    QStringList texts;
    const PrintTaskListModel& model = flow->taskList();
    for (int row = 0; row < model.rowCount(); ++row) {
      texts.append(model.data(model.index(row, column), Qt::DisplayRole).toString());
    }
    return texts;
  }

  // Members are destroyed in reverse order, so flow goes first. It holds pointers to records and
  // target and callbacks that use database and log, and must therefore stay declared after them.
  PrintTestHome home;
  std::shared_ptr<VirtualPrinterBackend> backend;
  std::unique_ptr<LocalRecordDatabase> database;
  RecordingMessageTarget target;
  RecordingRecords records;
  QStringList log;
  bool printAccountsEnabled = false;
  std::unique_ptr<PrintFlow> flow;
};

TEST_F(PrintFlowTest, PageWithAPackageCarriesTheWholeAmountOnItsFirstJob) {
  EditClientConfig([](TClientConfig& config) { config.EnablePrintPackage = true; });
  PrintPackages() = {{QStringLiteral("三张套餐"), 3, 25}};
  // The value is an index into PrintPackages(); an empty optional would mean that the picker was
  // cancelled.
  flow->hooks().pickPackage = [](const PrintFlowHooks::Placement&) { return std::optional<int>(0); };
  addPhoto(QStringLiteral("0001"), 2, 2);
  addPhoto(QStringLiteral("0002"), 2, 3);
  addPhoto(QStringLiteral("0003"), 2, 2);
  QList<int> cleared;
  // The -1 is a cell without a photo. It queues nothing but is cleared like the others, which is
  // why cell 3 heads the cleared list.
  flow->hooks().visiblePhotoIndexes = [] { return QList<int>({0, 1, 2, -1}); };
  flow->hooks().clearCell = [&](int cell) { cleared.append(cell); };

  ASSERT_TRUE(flow->printCurrentPage());
  EXPECT_EQ(cleared, QList<int>({3, 2, 1, 0}));
  ASSERT_EQ(flow->queue().TaskCount(), 3);
  EXPECT_EQ(flow->taskList().rowCount(), 3);
  // Cells go last to first: photo 0003 is the request's first job, with 7 copies' package price.
  EXPECT_EQ(column(PrintTaskListModel::FileNameColumn),
            QStringList({QStringLiteral("0003"), QStringLiteral("0002"), QStringLiteral("0001")}));
  for (const auto& photo : PhotoList()) {
    EXPECT_TRUE(photo->Printered);
    EXPECT_EQ(photo->Copies, 0);
  }
  EXPECT_EQ(flow->downloadReceipts(),
            TDownReceiptArray({{QStringLiteral("0003"), 2}, {QStringLiteral("0002"), 3}, {QStringLiteral("0001"), 2}}));
  // The package is chosen for the request as a whole, not per photo: 2 + 3 + 2 = 7 copies make two
  // packages of three at 25 and one single copy at 10, so 60.
  EXPECT_EQ(flow->bills().bills().first().SizeAmounts[2], 2 * 25 + 1 * 10);
  EXPECT_TRUE(printAccountsEnabled);

  // The thread prints from the end of the queue; without bindings the current printer prints
  // (it has the jobs' 6 x 8 paper).
  runPrintThread();
  const QList<PrintRow> rows = printRows();
  ASSERT_EQ(rows.size(), 3);
  // Printing from the end of the queue accounts 0001 first and 0003 last. The first job of the
  // request, which carries the 60, is therefore the last row, and the other two rows show 0.
  EXPECT_EQ(rows.at(2).fileNo, QStringLiteral("0003"));
  EXPECT_EQ(rows.at(2).amount, 60);
  EXPECT_EQ(rows.at(1).amount, 0);
  EXPECT_EQ(rows.at(0).amount, 0);
  EXPECT_EQ(home.printedPages(QStringLiteral("6x8")).size(), 7);
}

TEST_F(PrintFlowTest, ReceiptSaleIsChargedAtTheReceiptPriceOnTheReceiptPrinter) {
  PhotoRecord& photo = addPhoto(QStringLiteral("0007"), 2, 2);
  photo.Extracost = {{QStringLiteral("A"), 5, 1}, {QStringLiteral("B"), 2, 1}};
  // The second argument makes this a receipt sale, recorded as type 1 where a normal print is not.
  // The photo keeps its own paper in the task list although the job goes to the receipt printer.
  ASSERT_TRUE(flow->printCell(0, 1));
  EXPECT_EQ(column(PrintTaskListModel::PrinterColumn), QStringList{QStringLiteral("Receipt")});
  EXPECT_EQ(column(PrintTaskListModel::SizeColumn), QStringList{QStringLiteral("6 x 8")});
  EXPECT_EQ(column(PrintTaskListModel::StateColumn), QStringList{QStringLiteral("等待")});
  EXPECT_TRUE(flow->receiptOnlyPricing());

  runPrintThread();
  const QList<PrintRow> rows = printRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().type, 1);
  // Two copies at the receipt price of 5, not at the print price of 10, which would give 20.
  EXPECT_EQ(rows.first().amount, 10);
  EXPECT_EQ(rows.first().printName, QStringLiteral("Receipt"));
  // The extras are summed apart from the amount: 5 x 1 + 2 x 1 = 7. The notes list them last to
  // first, with two decimals and a comma after each, and the service record below repeats the same
  // text.
  EXPECT_EQ(rows.first().extAmount, 7);
  EXPECT_EQ(rows.first().extNotes, QStringLiteral("B:2.00,A:5.00,"));
  EXPECT_EQ(rows.first().operatorName, QStringLiteral("李"));
  EXPECT_EQ(rows.first().photographer, QStringLiteral("王"));
  ASSERT_EQ(records.offline.size(), 1);
  // Compared as a prefix and a suffix, because the fields in between are not fixed by this test.
  // The order of the fields is part of what is checked.
  EXPECT_TRUE(records.offline.first().startsWith(QStringLiteral("mid=M100&count=2&paperleft=-1&") + kServicePaperSizeKey +
                                                 QStringLiteral("=6 x 8&fee=10&pmodal=Receipt&fileno=0007&")))
      << qPrintable(records.offline.first());
  EXPECT_TRUE(records.offline.first().endsWith(QStringLiteral("&extfee=7&extitem=B:2.00,A:5.00&type=1")));
  EXPECT_TRUE(records.online.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("打印照片：0007|操作成功 ")));
  EXPECT_TRUE(log.contains(QStringLiteral("本地打印数据：0007|操作成功 ")));
  EXPECT_TRUE(log.contains(QStringLiteral("添加离线打印数据：") + records.offline.first() + QStringLiteral("|操作成功 ")));
  // The photo itself must not be printed: the sale leaves no page on the printer that has its
  // paper.
  EXPECT_TRUE(home.printedPages(QStringLiteral("6x8")).isEmpty());
}

// The station stopped after the job was accounted but before the journal forgot it;
// recovery found the job at the printer and reports it printed again. It is accounted once:
// one row, one record, one page; the second report only takes it out of the journal.
TEST_F(PrintFlowTest, AJobReportedAgainAfterARestartIsAccountedOnce) {
  RecordingJournal journal;
  flow->setJournal(&journal);
  addPhoto(QStringLiteral("0009"), 2, 1);
  ASSERT_TRUE(flow->printCell(0, 0));
  runPrintThread();
  ASSERT_EQ(journal.submitted.size(), 1);
  const QString id = journal.submitted.first();
  EXPECT_EQ(journal.removed, QStringList{id});

  // The new connection is opened before the old one is closed, since the right-hand side is built
  // first. The job is then recognised from what was stored on disk, not from memory.
  database = std::make_unique<LocalRecordDatabase>(home.path(QStringLiteral("data"))); // the next start's connection
  auto recovered = std::make_unique<PrintTask>();
  recovered->PhotoPath = PhotoList().at(0)->FileName;
  recovered->PrinterName = QStringLiteral("Booth 6x8");
  recovered->PaperIndex = 2;
  recovered->Copies = 1;
  // The same id is what makes this the same job to the database; with a fresh one it would be
  // accounted as a new sale.
  recovered->JobId = id;
  // Names the printer that already has the job, so it is not sent again and the page count below
  // stays at one.
  recovered->SubmittedTo = QStringLiteral("Booth 6x8");
  flow->queue().AddTask(std::move(recovered), false);
  runPrintThread();

  EXPECT_EQ(printRows().size(), 1);
  EXPECT_EQ(records.offline.size(), 1);
  EXPECT_EQ(home.printedPages(QStringLiteral("6x8")).size(), 1);
  EXPECT_EQ(journal.removed, (QStringList{id, id}));
}

// The station stopped between the row and the hand-over of the record: the second report
// hands the stored record over (once), without a second row. Stopped after the hand-over but
// before its flag, the record already waits in the journal or the offline store: not again.
struct HandOverCase {
  const char* name;
  bool inJournal;
  bool inOfflineStore;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// HandOverCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, as PrintFlowTest already derives from it.
class RecordHandOverAfterRestart : public PrintFlowTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(RecordHandOverAfterRestart, TheRecordIsHandedOverOnce) {
  // The text need not be a complete record: the journal and the offline store are asked for this
  // exact string.
  const QString record = QStringLiteral("mid=M100&fileno=0010");
  RecordingJournal journal;
  if (GetParam().inJournal) {
    journal.records.append(record);
  }
  if (GetParam().inOfflineStore) {
    records.offline.append(record);
  }
  flow->setJournal(&journal);
  auto task = std::make_unique<PrintTask>();
  task->PhotoPath = home.writePhoto(QStringLiteral("A01"), QStringLiteral("0010"), Qt::darkCyan);
  task->PrinterName = QStringLiteral("Booth 4x6");
  task->Copies = 1;
  LocalRecordDatabase::PrintRow row;
  row.FileNo = QStringLiteral("0010");
  // Writes the row and its record under the task's own id before the task is queued, as an earlier
  // report would have done. Stored confirms that the row is new, so the report that follows is the
  // second one for this job.
  ASSERT_EQ(database->recordJobPrint(row, task->JobId, record),
            LocalRecordDatabase::JobRowResult::Stored);
  flow->queue().AddTask(std::move(task), false);
  runPrintThread();
  EXPECT_EQ(printRows().size(), 1);
  // If the journal holds the record, nothing reaches the offline store. Otherwise the store ends
  // with exactly one: handed over now in the first case, and the one put there beforehand in the
  // third.
  EXPECT_EQ(records.offline, GetParam().inJournal ? QStringList() : QStringList{record});
  EXPECT_EQ(journal.removed.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordHandOverAfterRestart,
                         ::testing::Values(HandOverCase{"never handed over", false, false},
                                           HandOverCase{"waiting in the journal", true, false},
                                           HandOverCase{"waiting in the offline store", false, true}));

TEST_F(PrintFlowTest, CancelledJobShowsCancelAndLeavesNoRecord) {
  addPhoto(QStringLiteral("0001"), 2, 1);
  addPhoto(QStringLiteral("0002"), 2, 1);
  // The login together with the online state and the registration set below sends the record to
  // the online list; the fixture's default is the offline one.
  EditUserInfo([](TUserInfo& info) { info.LoggedIn = true; });
  EditClientConfig([](TClientConfig& config) {
    config.UserState = 0;
    config.Registered = true;
  });
  ASSERT_TRUE(flow->printCell(0, 0));
  ASSERT_TRUE(flow->printCell(1, 0));
  // Only rows 0 and 1 exist, so row 2 is refused and no job is changed.
  EXPECT_FALSE(flow->cancelTask(2));
  ASSERT_TRUE(flow->cancelTask(0));
  // A cancelled job keeps its row until the print thread comes to it. After the run the list is
  // empty, yet only the other job was accounted.
  EXPECT_EQ(column(PrintTaskListModel::StateColumn), QStringList({QStringLiteral("取消"), QStringLiteral("等待")}));

  runPrintThread();
  const QList<PrintRow> rows = printRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().fileNo, QStringLiteral("0002"));
  EXPECT_EQ(rows.first().amount, 10);
  EXPECT_EQ(records.online.size(), 1) << "online and logged in: the record goes to the service queue";
  EXPECT_FALSE(log.contains(QStringLiteral("打印照片：0001|操作成功 ")));
  EXPECT_EQ(flow->taskList().rowCount(), 0);
}

TEST_F(PrintFlowTest, APhotoGoneAfterQueueingFinishesAsDoneWithoutASale) {
  const QString gone = addPhoto(QStringLiteral("0001"), 2, 1).FileName;
  addPhoto(QStringLiteral("0002"), 2, 1);
  ASSERT_TRUE(flow->printCell(0, 0));
  ASSERT_TRUE(flow->printCell(1, 0));
  // Removed after queueing, so printCell() still finds the photo and only the print thread meets
  // the missing file. That job must leave the queue without a row or a record, and must not hold
  // up the other one.
  ASSERT_TRUE(QFile::remove(gone));
  runPrintThread();
  EXPECT_EQ(flow->taskList().rowCount(), 0) << "both jobs left the queue";
  const QList<PrintRow> rows = printRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().fileNo, QStringLiteral("0002"));
  EXPECT_TRUE(records.offline.size() == 1 && !records.offline.first().contains(QStringLiteral("fileno=0001")));
}

TEST_F(PrintFlowTest, SelectionGoesToThePrintersBoundToEachPaperInTurn) {
  // Two printers share the 4 x 6 paper but write to separate outputs, so the pages show which of
  // them printed.
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Booth 4x6"), QStringLiteral("4x6")) +
                     PrintTestHome::printer(2, QStringLiteral("Second 4x6"), QStringLiteral("4x6b")) +
                     PrintTestHome::printer(3, QStringLiteral("Booth 6x8"), QStringLiteral("6x8"),
                                            QStringLiteral("6 x 8"), QStringLiteral("1524x2032")));
  EditClientConfig([](TClientConfig& config) { config.BindingPrinter = true; });
  {
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
    PrinterBindings()[0].Printers = {QStringLiteral("Booth 4x6"), QStringLiteral("Second 4x6")};
    PrinterBindings()[2].Printers = {QStringLiteral("Booth 6x8")};
  }
  // Papers 0, 2, 0, 0 in photo order. All four photos are marked as selected, so the last one can
  // only be left out because of its group.
  for (const auto& [number, paper] : {std::pair{QStringLiteral("0001"), 0}, std::pair{QStringLiteral("0002"), 2},
                                      std::pair{QStringLiteral("0003"), 0}, std::pair{QStringLiteral("0004"), 0}}) {
    addPhoto(number, static_cast<quint8>(paper), 1).Selected = true;
  }
  PhotoList().at(3)->Tag = 5; // another group: not part of the selection
  flow->hooks().currentGroup = [] { return 0; };

  ASSERT_TRUE(flow->printSelection());
  // Jobs in photo order from the end, then grouped by paper.
  EXPECT_EQ(column(PrintTaskListModel::FileNameColumn),
            QStringList({QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0001")}));
  // The printers bound to a paper take its jobs in turn: 0003 goes to the first 4 x 6 printer and
  // 0001 to the second. Paper 2 has one printer and does not disturb that turn.
  EXPECT_EQ(column(PrintTaskListModel::PrinterColumn),
            QStringList({QStringLiteral("Booth 6x8"), QStringLiteral("Booth 4x6"), QStringLiteral("Second 4x6")}));
  // The photo left out stays selected, so a later request for its own group can still print it.
  EXPECT_TRUE(PhotoList().at(3)->Selected);

  runPrintThread();
  EXPECT_EQ(home.printedPages(QStringLiteral("4x6")).size(), 1);
  EXPECT_EQ(home.printedPages(QStringLiteral("4x6b")).size(), 1);
  EXPECT_EQ(home.printedPages(QStringLiteral("6x8")).size(), 1);
  {
    // The bindings outlive the test, so they are put back to their defaults, under the lock that
    // guards them.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
  }
}

TEST_F(PrintFlowTest, MergedReceiptsComeWhenTheQueueRunsEmptyAndBillsOnRequest) {
  EditClientConfig([](TClientConfig& config) {
    config.MergeDownloadReceipt = true;
    config.PrintDownloadReceipt = true;
    config.BindingPrinter = true;
  });
  {
    // Each photo goes to the printer with its paper.
    QMutexLocker locker(&PrinterBindingsLock());
    PrinterBindings() = DefaultPrinterBindings();
    PrinterBindings()[0].Printers = {QStringLiteral("Booth 4x6")};
    PrinterBindings()[2].Printers = {QStringLiteral("Booth 6x8")};
  }
  addPhoto(QStringLiteral("0001"), 0, 2).Selected = true;
  addPhoto(QStringLiteral("0002"), 2, 1).Selected = true;
  ASSERT_TRUE(flow->printSelection());
  EXPECT_EQ(flow->receiptMode(), 2);

  // When the queue runs empty the idle message arrives within this call, and the merged receipt is
  // printed there.
  runPrintThread();
  QList<PrintTestHome::PrintedPage> receipts = home.printedPages(QStringLiteral("receipt"));
  ASSERT_EQ(receipts.size(), 1) << "one merged download receipt, no receipt per job\n" << qPrintable(log.join(u'\n'));
  EXPECT_TRUE(flow->downloadReceipts().isEmpty());
  EXPECT_EQ(ClientConfig().DownloadReceiptID, 1);
  EXPECT_TRUE(flow->receipts().lastReceiptLines().contains(QStringLiteral("0002 | 1")));

  ASSERT_TRUE(printAccountsEnabled);
  // Bills are printed only on this call. Each line gives size, unit price, copies and total: 2
  // copies at 8 make 16 and 1 copy at 10 makes 10.
  flow->printAccounts();
  receipts = home.printedPages(QStringLiteral("receipt"));
  ASSERT_EQ(receipts.size(), 2);
  EXPECT_TRUE(flow->receipts().lastReceiptLines().contains(QStringLiteral("4 x 6 | 8 | 2 | ￥16")));
  EXPECT_TRUE(flow->receipts().lastReceiptLines().contains(QStringLiteral("6 x 8 | 10 | 1 | ￥10")));
  EXPECT_FALSE(printAccountsEnabled);
  // Printing the accounts empties the bill but keeps its entry in the list, so hasCopies() is the
  // test for something left to bill, not the length of the list.
  EXPECT_FALSE(ReceivableBills::hasCopies(flow->bills().bills().first()));
  flow->printAccounts();
  EXPECT_EQ(home.printedPages(QStringLiteral("receipt")).size(), 2) << "nothing left to bill";

  // A receipt-only sale goes on no bill, so the button stays off.
  ASSERT_TRUE(flow->printCell(1, 1));
  EXPECT_FALSE(printAccountsEnabled);
}

TEST_F(PrintFlowTest, PerJobReceivablesWhenReceiptsAreNotMerged) {
  // Merging stays off as set by the fixture, so each finished job prints its own receipts and
  // nothing is collected for later.
  EditClientConfig([](TClientConfig& config) {
    config.PrintAccountsReceipt = true;
    config.PrintDownloadReceipt = true;
  });
  addPhoto(QStringLiteral("0001"), 2, 2);
  ASSERT_TRUE(flow->printCell(0, 0));
  runPrintThread();
  // The job's download receipt and its receivable receipt; no bill to print later.
  const QList<PrintTestHome::PrintedPage> receipts = home.printedPages(QStringLiteral("receipt"));
  ASSERT_EQ(receipts.size(), 2);
  EXPECT_EQ(receipts.at(0).document, QStringLiteral("0001"));
  // Two copies at 10 make 20. The amount is settled by this receipt, so the bills stay empty and
  // the accounts button stays off.
  EXPECT_TRUE(flow->receipts().lastReceiptLines().contains(QStringLiteral("6 x 8 | 10 | 2 | ￥20")));
  EXPECT_TRUE(flow->bills().isEmpty());
  EXPECT_FALSE(printAccountsEnabled);
}

TEST_F(PrintFlowTest, CancelledPackagePickerStartsNothing) {
  EditClientConfig([](TClientConfig& config) { config.EnablePrintPackage = true; });
  PrintPackages() = {{QStringLiteral("三张套餐"), 3, 25}};
  // An empty optional means that the operator closed the picker, which ends the whole request.
  flow->hooks().pickPackage = [](const PrintFlowHooks::Placement&) { return std::optional<int>(); };
  addPhoto(QStringLiteral("0001"), 2, 2).Selected = true;
  EXPECT_FALSE(flow->printSelection());
  EXPECT_FALSE(flow->printCell(0, 0));
  EXPECT_EQ(flow->queue().TaskCount(), 0);
  // Cancelling comes before any change to the photo: its two copies are still there, so the
  // request can be repeated.
  EXPECT_EQ(PhotoList().at(0)->Copies, 2);
}

} // namespace

namespace {

TEST_F(PrintFlowTest, IdPhotoSheetIsBilledAsOneIdPhotoOfTypeTwo) {
  EditClientConfig([](TClientConfig& config) { config.Price[8] = 15; });
  const PhotoRecord& photo = addPhoto(QStringLiteral("0021"), 0, 1);
  // Only does the accounting: no job is queued, so the row and the record are there as soon as the
  // call returns, without running the print thread.
  flow->accountIdPhotoSheet(photo.FileName, QStringLiteral("ID2"), QStringLiteral("Booth 4x6"));

  const QList<PrintRow> rows = printRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().fileNo, QStringLiteral("0021"));
  EXPECT_EQ(rows.first().type, 2);
  // The charge is Price[8], the 15 set above, and not the 8 of the photo's own paper 0.
  EXPECT_EQ(rows.first().amount, 15);
  EXPECT_EQ(rows.first().copies, 1);
  EXPECT_EQ(rows.first().printName, QStringLiteral("Booth 4x6"));
  EXPECT_EQ(rows.first().operatorName, QStringLiteral("李"));
  ASSERT_EQ(records.offline.size(), 1);
  // The size field carries the name passed in, ID2, instead of a paper name, and the printer is
  // the one named by the caller.
  EXPECT_TRUE(records.offline.first().startsWith(QStringLiteral("mid=M100&count=1&paperleft=-1&") + kServicePaperSizeKey +
                                                 QStringLiteral("=ID2&fee=15&pmodal=Booth 4x6&fileno=0021&")))
      << qPrintable(records.offline.first());
  // Without extras the fields are still written, with a fee of 0 and an empty item list, so the
  // layout of the record does not change.
  EXPECT_TRUE(records.offline.first().endsWith(QStringLiteral("&extfee=0&extitem=&type=2")))
      << qPrintable(records.offline.first());
  EXPECT_TRUE(log.contains(QStringLiteral("打印证件照，编号:0021|")));
  EXPECT_TRUE(log.contains(QStringLiteral("添加离线打印记录：0021|")));
}

} // namespace
