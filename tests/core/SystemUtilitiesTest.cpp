/*
 * Checks small helpers for dates, paging, waiting and thread state, then the calls that shut down
 * the machine, set autostart and choose the default printer. Those last calls go through
 * interfaces installed for the whole process, so the tests install recording or fake objects and
 * look at what reached them. Each such test installs null at its end, so that the next one does
 * not meet its object.
 */
#include "DateTimeFormats.h"
#include "Delay.h"
#include "PageStarts.h"
#include "PrinterDirectory.h"
#include "SystemActions.h"
#include "ThreadState.h"
#include "TimeStamps.h"
#include "XdgAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

TEST(DateTimeFormats, ProcessFormatsAfterStartUp) {
  SetDateTimeFormats();
  const DateTimeFormats formats = CurrentDateTimeFormats();
  EXPECT_EQ(formats.shortDate, QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(formats.longDate, QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(formats.shortTime, QStringLiteral("HH:mm:ss"));
  EXPECT_EQ(formats.longTime, QStringLiteral("HH:mm:ss"));
  // Single-digit month, day, hour, minute and second show that every field is padded to two
  // digits.
  const QDateTime moment(QDate(2024, 6, 2), QTime(8, 5, 9));
  EXPECT_EQ(FormatDateTime(moment), QStringLiteral("2024-06-02 08:05:09"));
  EXPECT_EQ(FormatDate(moment.date()), QStringLiteral("2024-06-02"));
  EXPECT_EQ(FormatTime(QTime(20, 5, 9)), QStringLiteral("20:05:09")) << "24-hour clock";
}

TEST(TimeStamps, DigitsOnly) {
  const QDateTime moment(QDate(2009, 1, 2), QTime(3, 4, 5));
  EXPECT_EQ(TimeStampHHMMSS(moment), QStringLiteral("030405"));
  EXPECT_EQ(DateStampYYYYMMDD(moment), QStringLiteral("20090102"));
  // The year 2009 keeps its leading zero when shortened, giving 090102.
  EXPECT_EQ(DateStampYYMMDD(moment), QStringLiteral("090102"));
}

// starts lists the index of the first item on each page, so its length is also the expected page
// count.
struct PageCase {
  int total;
  int pageSize;
  QList<int> starts;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter readably.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.total << " items by " << c.pageSize; }

class PageStartsTable : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageStartsTable, SplitsIntoPages) {
  const PageSplit split = PageStarts(GetParam().total, GetParam().pageSize);
  EXPECT_EQ(split.pageCount, GetParam().starts.size());
  EXPECT_EQ(split.starts, GetParam().starts);
}

// 9 items by 4 give pages at 0, 4 and 8, the last with one item; 8 by 4 give no empty third page.
// A total or page size of zero or less gives no pages.
INSTANTIATE_TEST_SUITE_P(Cases, PageStartsTable,
                         ::testing::Values(PageCase{0, 4, {}}, PageCase{9, 4, {0, 4, 8}}, PageCase{8, 4, {0, 4}},
                                           PageCase{1, 12, {0}}, PageCase{9, 0, {}}, PageCase{9, -4, {}},
                                           PageCase{-1, 4, {}}));

TEST(Delay, WaitsWhileHandlingQueuedEvents) {
  bool ran = false;
  // A queued call runs only when events are processed, so the flag proves that Delay handles them
  // rather than just sleeping.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
  QElapsedTimer elapsed;
  elapsed.start();
  Delay(30);
  EXPECT_GE(elapsed.elapsed(), 30);
  EXPECT_TRUE(ran);

  bool ranImmediately = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { ranImmediately = true; }, Qt::QueuedConnection);
  // Even a zero delay has to process the events already waiting.
  Delay(0);
  EXPECT_TRUE(ranImmediately);
}

TEST(ThreadState, ReportsEveryState) {
  EXPECT_EQ(ThreadState(nullptr), ThreadStateNoWorker);
  QSemaphore go;
  // The semaphore holds the worker in its running state until released, and QPointer turns null
  // once the thread object is deleted.
  QPointer<QThread> worker = QThread::create([&go] { go.acquire(); });
  EXPECT_EQ(ThreadState(worker), ThreadStateUnknown) << "not started";
  worker->start();
  EXPECT_EQ(ThreadState(worker), ThreadStateRunning);
  go.release();
  // The thread must have ended before the delete below, since destroying a running QThread aborts
  // the program.
  ASSERT_TRUE(worker->wait(5000));
  EXPECT_EQ(ThreadState(worker), ThreadStateFinished);
  delete worker.data();
  EXPECT_EQ(ThreadState(worker), ThreadStateNoWorker) << "a freed worker remembered through QPointer";
}

namespace {

// Records each requested mode and returns answer, so a test can play a system that refuses.
class RecordingPower final : public IPowerControl {
public:
  bool shutdown(Mode mode) override {
    modes.append(mode);
    return answer;
  }
  QList<Mode> modes;
  bool answer = true;
};

class RecordingAutostart final : public IAutostart {
public:
  void setAutoRun(const QString& entryName, const QString& programPath, bool on) override {
    // One call becomes one string, such as "entry|program|1", with 0 in last place for off.
    calls.append(entryName + u'|' + programPath + u'|' + (on ? u'1' : u'0'));
  }
  QStringList calls;
};

// Knows one printer and accepts only that name; an empty or unknown name leaves the default as it
// was.
class FakePrinters final : public IPrinterDirectory {
public:
  QStringList printerNames() const override { return {QStringLiteral("DS620")}; }
  QString defaultPrinterName() const override { return defaultName; }
  bool setDefaultPrinter(const QString& name) override {
    if (!printerNames().contains(name)) {
      return false;
    }
    defaultName = name;
    return true;
  }
  QString defaultName;
};

} // namespace

TEST(SystemActions, ShutdownReachesTheInstalledPowerControl) {
  const auto power = std::make_shared<RecordingPower>();
  InstallPowerControl(power);
  EXPECT_TRUE(ShutdownWindows(IPowerControl::Mode::Reboot));
  power->answer = false;
  EXPECT_FALSE(ShutdownWindows(IPowerControl::Mode::Shutdown)) << "a refusal is reported";
  // The refused request is in the list too: it reached the power control before being turned down.
  EXPECT_EQ(power->modes, (QList<IPowerControl::Mode>{IPowerControl::Mode::Reboot, IPowerControl::Mode::Shutdown}));
  InstallPowerControl(nullptr);
}

TEST(SystemActions, AutoRunNamesTheEntryByPathAndStartsTheRunningProgram) {
  const auto autostart = std::make_shared<RecordingAutostart>();
  InstallAutostart(autostart);
  SetAutoRun(QStringLiteral("/opt/ortivo/Ortivo"), true);
  // The path passed in serves only as the entry's name; the program to start is the running
  // executable.
  EXPECT_EQ(autostart->calls, QStringList{QStringLiteral("/opt/ortivo/Ortivo|") +
                                          QCoreApplication::applicationFilePath() + QStringLiteral("|1")});
  InstallAutostart(nullptr);
}

TEST(SystemActions, AutoRunOffWithoutEntryChangesNothing) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("autostart"));
  // Uses the real autostart class on a folder that does not exist yet, so any write would show on
  // disk.
  InstallAutostart(std::make_shared<XdgAutostart>(folder));
  SetAutoRun(QStringLiteral("/opt/ortivo/Ortivo"), false);
  EXPECT_FALSE(QFileInfo::exists(folder)) << "not even the folder is created";
  // Hidden entries are listed as well, so a stray dot file would also fail the test.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  InstallAutostart(nullptr);
}

TEST(SystemActions, DefaultPrinterGoesThroughThePrinterDirectory) {
  // With no directory installed the call has to return false rather than fail on the null pointer.
  PrinterDirectory::install(nullptr);
  EXPECT_FALSE(SetDefaultPrinter(QStringLiteral("DS620"))) << "no printers known";
  const auto printers = std::make_shared<FakePrinters>();
  PrinterDirectory::install(printers);
  EXPECT_FALSE(SetDefaultPrinter(QStringLiteral("Missing")));
  EXPECT_FALSE(SetDefaultPrinter(QString()));
  EXPECT_TRUE(SetDefaultPrinter(QStringLiteral("DS620")));
  EXPECT_EQ(printers->defaultName, QStringLiteral("DS620"));
  PrinterDirectory::install(nullptr);
}
