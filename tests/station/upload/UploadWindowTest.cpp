/*
 * Checks the upload side of the main window at three depths. Hand-made task messages go straight
 * to the window to test the progress panel without a transfer. Then a photo, its upload record and
 * a print record are queued, and the window's own workers carry them to the simulator. Last, the
 * transfer mode is changed in the configuration and the running transfer object must follow. SetUp
 * logs in before the window is built, so each test begins with a valid login.
 */
#include "ServicePaperSizeKey.h"
#include "ClientConfig.h"
#include "FtpInfo.h"
#include "JpegWriter.h"
#include "MessagePayload.h"
#include "Relogin.h"
#include "ServiceDefaults.h"
#include "TTransThread.h"
#include "TUploadPrint.h"
#include "UploadTask.h"
#include "account/AccountTestSupport.h"
#include "import/ImportController.h"
#include "printflow/IPrintRecordSink.h"
#include "printflow/PrintFlow.h"
#include "shell/TfrmMain.h"
#include "upload/UploadWorkers.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

class UploadWindowTest : public AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    useDemoAccount();
    EditUserInfo([](TUserInfo& info) {
      info.Password = PasswordDigest(QString::fromLatin1(ServiceSimulator::kDemoPassword));
      info.LoggedIn = true;
    });
    EditClientConfig([](TClientConfig& config) {
      config.UserState = 0;
      config.Registered = true;
    });
    ASSERT_TRUE(Relogin());
    FtpInfo().host = QStringLiteral("127.0.0.1");
    FtpInfo().port = sim().ftpPort();
    m_options.prompter = &m_prompter;
    // Short pauses keep the workers' waiting time well inside the test's time limit. The options
    // are passed to the constructor, so they are filled in before the window is made.
    m_options.upload.beforeRecord = std::chrono::milliseconds(10);
    m_options.upload.beforeTask = std::chrono::milliseconds(10);
    m_options.upload.clientBPort = sim().ftpPort();
    m_window = std::make_unique<TfrmMain>(m_options);
    m_window->hooks().replies.delay = [](int) {};
  }
  // The window goes first, while the simulator and folders that its workers use are still there.
  void TearDown() override {
    m_window.reset();
    AccountTest::TearDown();
  }

  // Takes the place of a worker's message. With wParam 0 the panel shows the file and its
  // percentage; with 1 the overall bar moves on by one file.
  void showTask(qint64 wParam, const UploadTask& task) {
    m_window->messages().dispatch(WindowMessage::WM_FTP_TASK, wParam, MessagePayload::fromRecord(task));
  }

  MainWindowOptions m_options;
  std::unique_ptr<TfrmMain> m_window;
};

TEST_F(UploadWindowTest, TheUploadPanelShowsTheFileAndItsProgressAndEmptiesWhenDone) {
  const RightPanelUi& right = m_window->ui().right;
  right.pbFTPTrans->setMaximum(3);
  UploadTask task;
  task.FileName = QStringLiteral("20240601_0001.jpg");
  task.State = 1;
  task.Progress = 7;
  showTask(0, task);
  EXPECT_EQ(right.lblUpload->text(), QStringLiteral(" 20240601_0001.jpg   上传进度 :  07%"));
  EXPECT_EQ(right.pbFile->value(), 7);
  task.Progress = 64;
  showTask(0, task);
  // The same task sent with 1 leaves the label at 64% and takes the overall bar from 0 to 1 of 3.
  showTask(1, task);
  EXPECT_EQ(right.lblUpload->text(), QStringLiteral(" 20240601_0001.jpg   上传进度 :  64%"));
  EXPECT_EQ(right.pbFTPTrans->value(), 1);
  m_window->resize(1362, 851);
  screenshot(*m_window, QStringLiteral("upload-progress-window.png"));
  screenshot(*right.pnlFTP, QStringLiteral("upload-progress-panel.png"));

  task.State = 4;
  showTask(0, task);
  EXPECT_TRUE(right.lblUpload->text().isEmpty());
  m_window->messages().dispatch(WindowMessage::WM_FTP_IDLE, 0, {});
  EXPECT_EQ(right.pbFTPTrans->value(), 0);
  EXPECT_EQ(right.pbFile->value(), 0);
}

TEST_F(UploadWindowTest, ImportedAndPrintedPhotosReachTheServiceThroughTheWindowsWorkers) {
  m_window->FormCreate();
  // Every start is offline; the login of SetUp took the station online.
  EditClientConfig([](TClientConfig& config) { config.UserState = 0; });
  const QString folder = m_dir.filePath(QStringLiteral("Photo/20240601/"));
  QDir().mkpath(folder);
  QImage photo(800, 600, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ASSERT_TRUE(WriteJpegFile(folder + QStringLiteral("0001.jpg"), photo, 90));
  UploadTask task;
  task.LocalFile = folder + QStringLiteral("0001.jpg");
  task.LocalPath = folder;
  task.DestFile = QStringLiteral("uploads/20240601/0001.jpg");
  task.DestPath = QStringLiteral("/uploads/20240601");
  task.FileName = QStringLiteral("0001.jpg");
  // Half size: the 800 x 600 photo has to arrive as 400 x 300.
  task.Scale = 50;
  task.Compress = 1;
  task.Process = 1;

  ImportHandOvers& handOvers = m_window->import().handOvers();
  handOvers.queueUploadRecord(
      QStringLiteral("fileurl=uploads/20240601/0001.jpg&fileno=0001&pflag=0&maxindex=1&lastdir=1&mid=demo"), folder);
  handOvers.queueUpload(task);
  static_cast<IPrintRecordSink&>(m_window->upload()).addOnline(
      QStringLiteral("mid=demo&count=1&paperleft=9&") + kServicePaperSizeKey +
      QStringLiteral("=4 x 6&fee=10&pmodal=P&fileno=0001"
                     "&printtime=2024-06-01 10:00:00&picmaker=&operator=&extfee=0&extitem=&type=0"));

  // The files alone would not be enough, since a file exists on the server as soon as its transfer
  // begins. Empty queues show that the transfer and the print record are finished as well.
  ASSERT_TRUE(waitUntil(
      [&] {
        return QFile::exists(folder + QStringLiteral("0001_qrcode.jpg")) &&
               QFile::exists(sim().ftpRoot() + QStringLiteral("/uploads/20240601/0001.jpg")) &&
               m_window->upload().printRecords().Count() == 0 && m_window->upload().transfers().Count() == 0;
      },
      20000));
  EXPECT_EQ(QImage(sim().ftpRoot() + QStringLiteral("/uploads/20240601/0001.jpg")).size(), QSize(400, 300));
  EXPECT_EQ(sim().state().value(QStringLiteral("print_records")).toArray().size(), 1);
  // The label is cleared by a message to the window, which may come later than the empty queue, so
  // it gets a wait of its own.
  ASSERT_TRUE(waitUntil([&] { return m_window->ui().right.lblUpload->text().isEmpty(); }));
  m_window->FormDestroy();
}

} // namespace

namespace {

TEST_F(UploadWindowTest, ATransferModeChosenInTheSettingsAppliesWithoutARestart) {
  TTransThread& transfers = m_window->upload().transfers();
  EXPECT_EQ(transfers.currentClient(), 0);
  // ClientA comes last, so the check after the loop finds client 0 again after the other modes
  // have been applied.
  for (const int mode : {int(TTransThread::ClientB), int(TTransThread::Automatic), int(TTransThread::ClientA)}) {
    EditClientConfig([mode](TClientConfig& config) { config.FTPTransmittalMode = quint8(mode); });
    // Editing the configuration is only half of the step; this call tells the window that the
    // settings were closed, and the mode is checked right after it.
    SettingsAccess::notifyClosed(m_window->hooks().settings, {ClientConfig().Layout, false});
    EXPECT_EQ(transfers.mode(), mode);
  }
  EXPECT_EQ(transfers.currentClient(), 0);
  EditClientConfig([](TClientConfig& config) { config.FTPTransmittalMode = 1; });
  SettingsAccess::notifyClosed(m_window->hooks().settings, {ClientConfig().Layout, false});
  EXPECT_EQ(transfers.currentClient(), 1);
}

} // namespace
