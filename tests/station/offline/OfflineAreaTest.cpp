/*
 * Checks that work the station can't send is kept in an offline folder named after the day, and
 * that this folder can be copied to a removable drive. The fixture prepares simulated drives,
 * local server settings and a small tool file, then hands them to the main window through
 * m_options. A test sets UserState first, calls open(), and only then may use store() or
 * sendOffline(), because both go through m_window. Where records matter, a fresh TOfflineData
 * loads data.xml, so the comparison is with what reached the disk and not with what the window
 * holds in memory.
 */
#include "ServicePaperSizeKey.h"
#include "FakeMountSystem.h"
#include "StoreUploadTask.h"
#include "FileWriteLock.h"
#include "LogList.h"
#include "MessagePayload.h"
#include "Relogin.h"
#include "TOfflineData.h"
#include "TTransThread.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"
#include "UploadTask.h"
#include "XmlDocument.h"
#include "account/AccountTestSupport.h"
#include "import/ImportController.h"
#include "offline/OfflineExportController.h"
#include "printflow/IPrintRecordSink.h"
#include "shell/MainMenusUi.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"
#include "upload/UploadWorkers.h"

#include <QImage>
#include <QMenu>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// A complete print record in query-string form. Tests append a suffix to tell records apart, so
// "-morning" turns the last field into type=0-morning; the store has to return the text unchanged,
// as whole strings are compared.
const QString kRecord = QStringLiteral("mid=demo&count=1&paperleft=9&") + kServicePaperSizeKey +
                        QStringLiteral("=4 x 6&fee=10&pmodal=P&fileno=0001"
                                       "&printtime=2024-06-01 10:00:00&picmaker=&operator=&extfee=0&extitem=&type=0");

// Owns the window and the simulated surroundings it works in. m_options is passed to the window's
// constructor, so a test that needs other settings must change them before open().
class OfflineAreaTest : public AccountTest {
protected:
  // The base SetUp() runs first because the account calls and m_dir below build on it. A failed
  // ASSERT here makes GoogleTest skip the test body, so no test runs without its tool file.
  void SetUp() override {
    AccountTest::SetUp();
    useDemoAccount();
    EditUserInfo([](TUserInfo& info) {
      info.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword));
    });
    FtpInfo().host = QStringLiteral("127.0.0.1");
    FtpInfo().port = sim().ftpPort();
    m_drives.addStationDevices();
    m_drives.writeMountTable(FakeMountSystem::baseMountTable());
    m_options.prompter = &m_prompter;
    m_options.trayAvailable = [] { return false; };
    // Ten milliseconds keep the workers' pauses short enough for the waitUntil() calls in the
    // tests.
    m_options.upload.beforeRecord = std::chrono::milliseconds(10);
    m_options.upload.beforeTask = std::chrono::milliseconds(10);
    m_options.upload.clientBPort = sim().ftpPort();
    m_options.offline.drives = m_drives.paths();
    m_options.offline.toolFile = m_dir.filePath(QStringLiteral("tool-build/Kestrum"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("tool-build")));
    QFile tool(m_options.offline.toolFile);
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    // A file created through QFile is not executable by itself. The bit is set here because the
    // copy on the drive is later expected to be executable.
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
  }
  // The window's end sequence still saves unsaved offline data, so the window has to go before the
  // base fixture takes down its surroundings.
  void TearDown() override {
    m_window.reset();
    AccountTest::TearDown();
  }

  void open() {
    m_window = std::make_unique<TfrmMain>(m_options);
    // The hooks are replaced between construction and FormCreate(), so that the startup already
    // runs without reply delays and without the register hint.
    m_window->hooks().replies.delay = [](int) {};
    m_window->hooks().showRegisterHint = [] { return false; };
    m_window->FormCreate();
  }
  TOfflineData& store() { return *m_window->offline().store; }
  // As the operator does it: the menu opens (and offers the copy once the store exists), then the item.
  void sendOffline() {
    Q_EMIT m_window->ui().menus.pmSystem->aboutToShow();
    // QAction::trigger() does nothing on a disabled action, so the menu signal above has to come
    // first to let the item be enabled.
    m_window->ui().menus.mniSendOffline->trigger();
  }

  // Writes a real JPEG, since the store and the drive are later checked for the file itself. The
  // image check is an EXPECT because GoogleTest's ASSERT macros can't be used in a function that
  // returns a value.
  UploadTask photo(const QString& name) {
    const QString folder = m_dir.filePath(QStringLiteral("Photo/demo20240601001/"));
    QDir().mkpath(folder);
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(folder + name, "JPG"));
    UploadTask task = StoreUploadTask(folder, name);
    task.Process = 1;
    return task;
  }

  FakeMountSystem m_drives;
  MainWindowOptions m_options;
  std::unique_ptr<TfrmMain> m_window;
};

// Work queued while online moves to the store when the station goes offline before it was
// sent: the workers hand it over instead of posting.
TEST_F(OfflineAreaTest, QueuedWorkGoesToTheStoreWhenTheStationGoesOffline) {
  EditClientConfig([](TClientConfig& config) { config.UserState = 1; });
  open();
  // Set once more so that the state is 1 when the workers take up the queue, whatever the startup
  // left in the configuration.
  EditClientConfig([](TClientConfig& config) { config.UserState = 1; });
  UploadWorkers& workers = m_window->upload();
  workers.printRecords().Add(kRecord, false);
  workers.uploadRecords().Add(QStringLiteral("fileurl=uploads/demo20240601001/0001.jpg&fileno=0001&pflag=0"
                                             "&maxindex=1&lastdir=1&mid=demo"),
                              m_dir.filePath(QStringLiteral("Photo/demo20240601001/")), true);
  workers.transfers().AddTransTask(photo(QStringLiteral("0001.jpg")), false);

  // Empty queues only show that the workers let go of the work. Where it went is settled by the
  // store checks and by the empty request list at the end.
  ASSERT_TRUE(waitUntil([&] {
    return workers.printRecords().Count() == 0 && workers.uploadRecords().Count() == 0 &&
           workers.transfers().Count() == 0;
  }));
  TOfflineData copy(TFtpInfo{}, {}, {}, {});
  ASSERT_TRUE(copy.Load(store().dataFile(), true));
  EXPECT_EQ(copy.loadedPrintRecords(), QStringList{kRecord});
  ASSERT_EQ(copy.loadedUploadRecords().size(), 1);
  EXPECT_FALSE(copy.loadedUploadRecords().first().contains(QStringLiteral("LocalPath")));
  EXPECT_EQ(copy.mid(), QStringLiteral("demo"));
  // The photo keeps its relative path below the store folder, and the tool file is placed beside
  // the data.
  EXPECT_TRUE(QFile::exists(store().storeFolder() + QStringLiteral("Photo/demo20240601001/0001.jpg")));
  EXPECT_TRUE(QFile::exists(store().storeFolder() + QStringLiteral("Kestrum")));
  EXPECT_TRUE(sim().requestsOf(QStringLiteral("print_record")).isEmpty());
}

TEST_F(OfflineAreaTest, OnlyTodaysStoreIsContinuedAndAnEarlierDayIsNeverResent) {
  const QString offline = m_dir.filePath(QStringLiteral("OfflineData/"));
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  const QString earlier = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  TOfflineData::Options yesterdayOptions;
  yesterdayOptions.day = QDate::currentDate().addDays(-1);
  // Both stores are written before the window opens, as if left by earlier runs. Default options
  // select the current day, so only this one needs an explicit day.
  TOfflineData yesterday(FtpInfo(), {}, QStringLiteral("demo"), yesterdayOptions);
  ASSERT_TRUE(yesterday.AddPrintRecord(kRecord + QStringLiteral("-yesterday"), false, true));
  TOfflineData todays(FtpInfo(), {}, QStringLiteral("demo"), {});
  ASSERT_TRUE(todays.AddPrintRecord(kRecord + QStringLiteral("-morning"), false, true));

  EditClientConfig([](TClientConfig& config) { config.UserState = 1; });
  open();
  EXPECT_EQ(store().storeFolder(), offline + today + u'/');
  static_cast<IPrintRecordSink&>(m_window->upload()).addOffline(kRecord + QStringLiteral("-afternoon"));
  TOfflineData check(TFtpInfo{}, {}, {}, {});
  ASSERT_TRUE(check.Load(store().dataFile(), false));
  // Comparing the whole list proves three things at once: the morning record was taken over, the
  // new one follows it, and yesterday's record did not slip in.
  EXPECT_EQ(check.loadedPrintRecords(),
            (QStringList{kRecord + QStringLiteral("-morning"), kRecord + QStringLiteral("-afternoon")}));
  // The earlier day is left on disk; it is neither merged nor removed.
  EXPECT_TRUE(QFile::exists(offline + earlier + QStringLiteral("/data.xml")));

  // The export carries today's folder only.
  const QString usb = m_dir.filePath(QStringLiteral("usb"));
  QDir().mkpath(usb);
  // The added line has the layout of Linux's mountinfo, with the usb folder as mount point and
  // vfat as file system.
  m_drives.writeMountTable(FakeMountSystem::baseMountTable() +
                           QStringLiteral("31 22 8:33 / %1 rw - vfat DEV/sdc1 rw\n").arg(usb));
  sendOffline();
  ASSERT_TRUE(waitUntil([&] { return !m_prompter.shown.isEmpty(); }));
  const QString target = usb + QStringLiteral("/Ortivo/") + today;
  EXPECT_EQ(m_prompter.shown.last().text, QStringLiteral("离线数据拷贝成功，文件发送至：\n") + target);
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/data.xml")));
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Kestrum")));
  EXPECT_FALSE(QFile::exists(usb + QStringLiteral("/Ortivo/") + earlier));
  EXPECT_FALSE(m_window->ui().pbOfflineData->isVisible());
}

TEST_F(OfflineAreaTest, TheCopyNeedsARemovableDriveAndShowsItsProgress) {
  EditClientConfig([](TClientConfig& config) { config.UserState = 1; });
  open();
  EXPECT_FALSE(m_window->ui().menus.mniSendOffline->isEnabled()) << "nothing stored today yet";
  m_window->import().handOvers().addOfflineUploadFile(photo(QStringLiteral("0001.jpg")));
  m_window->import().handOvers().addOfflineUploadFile(photo(QStringLiteral("0002.jpg")));
  sendOffline();
  // There is no wait here: with no drive to copy to, the message must already be there when the
  // menu action returns.
  ASSERT_EQ(m_prompter.shown.size(), 1);
  EXPECT_EQ(m_prompter.shown.first().caption, QStringLiteral("提示"));
  EXPECT_EQ(m_prompter.shown.first().text, QStringLiteral("未找到移到设备或U盘!"));

  const QString usb = m_dir.filePath(QStringLiteral("usb"));
  QDir().mkpath(usb);
  // The table changes while the window is open, so the copy has to look for drives again on each
  // request instead of keeping the earlier result.
  m_drives.writeMountTable(FakeMountSystem::baseMountTable() +
                           QStringLiteral("31 22 8:33 / %1 rw - vfat DEV/sdc1 rw\n").arg(usb));
  QList<int> steps;
  QProgressBar* bar = m_window->ui().pbOfflineData;
  // Connected before the copy starts so that no step is missed. Zero is filtered out because a
  // reset of the bar is not a copied file.
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
    if (value > 0) {
      steps.append(value);
    }
  });
  sendOffline();
  // Two photos, data.xml and the tool file make 4 steps. The maximum and the status text are
  // checked before any waiting, so they must be set before the menu action returns.
  EXPECT_EQ(bar->maximum(), 4);
  EXPECT_EQ(m_window->ui().stsbrInfo->panelText(StatusPanel::Update), QStringLiteral("正在拷贝离线数据，请勿关闭程序！"));
  // The first message is the refusal from above, so the second one marks the end of the copy.
  ASSERT_TRUE(waitUntil([&] { return m_prompter.shown.size() == 2; }));
  EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4}));
  const QString target = usb + QStringLiteral("/Ortivo/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  for (const char* name : {"Photo/demo20240601001/0001.jpg", "Photo/demo20240601001/0002.jpg", "data.xml", "Kestrum"}) {
    EXPECT_TRUE(QFile::exists(target + u'/' + QLatin1String(name))) << name;
  }
  EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Kestrum")).isExecutable());
  EXPECT_TRUE(m_window->ui().stsbrInfo->panelText(StatusPanel::Update).isEmpty());
  EXPECT_FALSE(bar->isVisible());
}

// While the offline tool holds data.xml the station keeps what it adds and writes it all with
// the next save after the tool let go.
TEST_F(OfflineAreaTest, AddsWhileTheToolHoldsTheFileAreWrittenLater) {
  EditClientConfig([](TClientConfig& config) { config.UserState = 1; });
  open();
  auto& sink = static_cast<IPrintRecordSink&>(m_window->upload());
  sink.addOffline(kRecord + QStringLiteral("1"));
  {
    // Plays the part of the tool. The lock ends with this block, before the window is closed.
    FileWriteLock tool(store().dataFile());
    ASSERT_TRUE(tool.isHeld());
    sink.addOffline(kRecord + QStringLiteral("2"));
    TOfflineData during(TFtpInfo{}, {}, {}, {});
    ASSERT_TRUE(during.Load(store().dataFile(), false));
    // Reading still works under the lock and finds only the first record; the second waits in the
    // station's memory.
    EXPECT_EQ(during.loadedPrintRecords().size(), 1);
  }
  m_window.reset(); // the end sequence saves what is still unsaved
  TOfflineData after(TFtpInfo{}, {}, {}, {});
  // The path is put together by hand because store() would go through the window, which no longer
  // exists.
  ASSERT_TRUE(after.Load(m_dir.filePath(QStringLiteral("OfflineData/")) +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("/data.xml"),
                         false));
  EXPECT_EQ(after.loadedPrintRecords(), (QStringList{kRecord + QStringLiteral("1"), kRecord + QStringLiteral("2")}));
}

} // namespace
