/*
 * Closes the main window while a print job is held at the printer, then checks that the job was
 * still printed and recorded. A wrapper around the virtual printer backend stops each document in
 * finish() and signals the test through one flag, while a second flag lets it go on. The test
 * imports a photo, prints it, waits for the hold, and starts the end sequence while a helper
 * thread releases the job. The results are then read from the printed pages, the database file and
 * the saved log, not from the window's memory.
 */
#include "ClientConfig.h"
#include "import/ImportController.h"
#include "LogDocument.h"
#include "OperationLog.h"
#include "PhotoList.h"
#include "PrintTestHome.h"
#include "printflow/PrintFlow.h"
#include "printflow/PrintFlowInstaller.h"
#include "shell/TfrmMain.h"
#include "VirtualPrinterBackend.h"
#include "WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The virtual printers, except that a document waits at its end until released: the job is
// on its way to the printer while the window closes.
class HeldPrinterBackend final : public PrinterBackend {
public:
  explicit HeldPrinterBackend(std::shared_ptr<PrinterBackend> inner) : m_inner(std::move(inner)) {}

  // Two one-way signals between threads, hence atomic: the document sets held on reaching its end,
  // and the test sets released to let it finish.
  std::atomic<bool> held{false};
  std::atomic<bool> released{false};

  [[nodiscard]] QStringList printerNames() const override { return m_inner->printerNames(); }
  [[nodiscard]] QString defaultPrinterName() const override { return m_inner->defaultPrinterName(); }
  bool setDefaultPrinter(const QString& name) override { return m_inner->setDefaultPrinter(name); }
  [[nodiscard]] QString driverName(const QString& printer) const override { return m_inner->driverName(printer); }
  [[nodiscard]] QList<PaperForm> paperForms(const QString& printer) const override {
    return m_inner->paperForms(printer);
  }
  [[nodiscard]] PrinterState printerState(const QString& printer) const override {
    return m_inner->printerState(printer);
  }
  [[nodiscard]] int printResolution(const QString& printer) const override { return m_inner->printResolution(printer); }
  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName,
                                                              int copies, const QString& paperKey) override {
    // A null document from the wrapped backend is passed on as null, so a failure to start looks
    // the same to the caller as it would without the wrapper.
    std::unique_ptr<IPrintDocument> document = m_inner->beginDocument(printer, documentName, copies, paperKey);
    return document ? std::make_unique<HeldDocument>(*this, std::move(document)) : nullptr;
  }

private:
  // Keeps a plain reference to the backend for its flags, so the backend must outlive every
  // document. The test's shared pointer ensures this, being declared before the window.
  class HeldDocument final : public IPrintDocument {
  public:
    HeldDocument(HeldPrinterBackend& owner, std::unique_ptr<IPrintDocument> inner)
        : m_owner(owner), m_inner(std::move(inner)) {}
    [[nodiscard]] QSize pageSizePixels() const override { return m_inner->pageSizePixels(); }
    [[nodiscard]] int dpi() const override { return m_inner->dpi(); }
    QPainter* painter() override { return m_inner->painter(); }
    bool newPage() override { return m_inner->newPage(); }
    // held is raised before the wait, since the test does not release the job until it has seen
    // it. After 20 seconds the wait gives up and the document finishes anyway, so a missing
    // release cannot hang the run.
    bool finish() override {
      m_owner.held = true;
      QDeadlineTimer deadline(20'000);
      while (!m_owner.released && !deadline.hasExpired()) {
        QThread::msleep(2);
      }
      return m_inner->finish();
    }

  private:
    HeldPrinterBackend& m_owner;
    std::unique_ptr<IPrintDocument> m_inner;
  };

  std::shared_ptr<PrinterBackend> m_inner;
};

// The station closes while a job is being printed. The job prints, and it is accounted
// before the end sequence saves and frees what accounting needs: its print row is in the
// local database and its entry is in the day's log file the end sequence wrote.
TEST(PrintWhileClosing, AJobPrintedAsTheWindowClosesIsAccountedBeforeTheSave) {
  PrintTestHome home;
  home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Virtual 4 x 6"), QStringLiteral("4x6")) +
                     QStringLiteral("[Settings]\nDefault=Virtual 4 x 6\n"));
  EditClientConfig([](TClientConfig& config) {
    config.EnableSystemLog = true;
    config.Price[0] = 8;
    config.PrintPage = 0; // 4 x 6, the paper of the only printer
    config.Date = QDate::currentDate();
  });
  // The operation log is shared by the whole process, so it is emptied here and again at the end
  // to keep entries from leaking between tests.
  ClearLogList();
  const QString source = home.path(QStringLiteral("card"));
  QDir().mkpath(source);
  const QString file = QDir(source).filePath(QStringLiteral("IMG_1.jpg"));
  QImage picture(600, 400, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  ASSERT_TRUE(picture.save(file, "JPG", 90));

  auto backend = std::make_shared<HeldPrinterBackend>(std::make_shared<VirtualPrinterBackend>(home.iniPath()));
  MainWindowOptions options;
  options.trayAvailable = [] { return false; };
  options.printFlow = {backend, nullptr, nullptr, {0ms, 0ms}};
  TfrmMain window(options);
  window.hooks().showRegisterHint = [] { return false; };
  window.FormCreate();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  window.import().importFiles({file}, source);
  ASSERT_TRUE(waitUntil([&] { return !window.import().batchRunning() && PhotoList().size() == 1; }, 30'000));
  // Read before closing, so that the log check at the end does not depend on the photo list
  // surviving the end sequence.
  const QString fileNo = QFileInfo(PhotoList().at(0)->FileName).completeBaseName();
  PhotoList().at(0)->Selected = true;
  ASSERT_TRUE(window.printFlow().printSelection());
  // From here on the job is inside finish(), neither waiting in the queue nor done.
  ASSERT_TRUE(waitUntil([&] { return backend->held.load(); }, 30'000));

  // The printer takes the job only once the end sequence has begun.
  std::thread printer([&] {
    // The release needs its own thread because the test thread is busy in FormDestroy; the delay
    // gives that call time to begin.
    QThread::msleep(300);
    backend->released = true;
  });
  // Nothing that can return early, such as an ASSERT, may stand between starting the thread and
  // join(): destroying a joinable std::thread ends the process.
  window.FormDestroy();
  printer.join();

  EXPECT_EQ(home.printedPages(QStringLiteral("4x6")).size(), 1);
  {
    // A separately named connection reads the database file afresh, independent of the window's
    // own. The enclosing block destroys the query and the handle before removeDatabase, which Qt
    // requires to release a connection cleanly.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closing-check"));
    db.setDatabaseName(home.path(QStringLiteral("data/Data.db")));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("select count(*) from print")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1) << "the printed job has no print row";
  }
  QSqlDatabase::removeDatabase(QStringLiteral("closing-check"));
  // Reading the file rather than the log in memory shows that the entry was added before the log
  // was saved; one added later would be missing here.
  QFile saved(TodayLogFile());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  QStringList actions;
  for (const TLogInfo& entry : LogDocument::read(saved.readAll())) {
    actions.append(entry.Action);
  }
  EXPECT_TRUE(actions.contains(QStringLiteral("打印照片：") + fileNo))
      << "the day's log misses the printed job:\n" << qPrintable(actions.join(u'\n'));
  ClearLogList();
}

} // namespace
