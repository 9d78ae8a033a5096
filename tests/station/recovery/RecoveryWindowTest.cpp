#include "ClientConfig.h"
#include "ImportInfo.h"
#include "PhotoList.h"
#include "PrintTask.h"
#include "ScriptedPrompter.h"
#include "StationTestSupport.h"
#include "TRealTimeData.h"
#include "TTransThread.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"
#include "UploadTask.h"
#include "WaitUntil.h"
#include "XmlDocument.h"
#include "import/ImportController.h"
#include "import/ImportHandOvers.h"
#include "pages/PagesHooks.h"
#include "pages/PageController.h"
#include "pages/ThumbnailPages.h"
#include "printflow/PrintFlow.h"
#include "recovery/RecoveryController.h"
#include "recovery/StationJournal.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"
#include "upload/UploadWorkers.h"

#include <QDir>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kQuestion = QStringLiteral("存在未完成的任务，是否继续上传和打印？");
const QString kPrintRecord = QStringLiteral("mid=demo&count=1&fee=10&fileno=0001&printtime=2024-06-01 10:00:00");
const QString kUploadRecord = QStringLiteral("fileurl=uploads/B1/0001.jpg&fileno=0001&pflag=0&mid=demo");

class RecoveryWindowTest : public StationTest {
protected:
  void SetUp() override {
    StationTest::SetUp();
    qunsetenv(RecoveryController::kAnswerVariable);
    m_options.prompter = &m_prompter;
    m_options.recovery.beforeSave = 0ms;
  }
  void TearDown() override {
    m_window.reset();
    PhotoList().clear();
    ImportBatches().clear();
    qunsetenv(RecoveryController::kAnswerVariable);
    StationTest::TearDown();
  }

  QString journalPath() const { return m_dir.filePath(QStringLiteral("RealTime.xml")); }

  // What a run that was killed leaves behind: the journal with NeedRecover "1".
  void leaveJournal(const std::function<void(TRealTimeData&)>& fill) {
    TRealTimeData journal(journalPath(), ProgramFolder());
    (void)journal.load();
    fill(journal);
    journal.setNeedRecover(true);
    ASSERT_TRUE(journal.save());
  }

  // The Item counts of the journal's lists as the file on disk holds them, in document order
  // (FileList, FileTransInfo, FilePrintRecord, UploadPrintRecord, UploadFileRecord).
  QList<int> itemsOnDisk() const {
    const auto root = Xml::readFile(journalPath());
    if (!root.has_value()) {
      return {};
    }
    QList<int> counts;
    for (qsizetype i = 1; i < root->children.size(); ++i) {
      counts.append(int(root->children[i].children.size()));
    }
    return counts;
  }
  QString needRecoverOnDisk() const {
    const auto root = Xml::readFile(journalPath());
    return root.has_value() ? root->children.value(0).attribute(QStringLiteral("NeedRecover")) : QString();
  }

  PhotoRecord storedPhoto(int tag) {
    const QString folder = m_dir.filePath(QStringLiteral("Photo/ABCD20240601001/"));
    QDir().mkpath(folder);
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(folder + QStringLiteral("0001.jpg")));
    EXPECT_TRUE(image.scaled(150, 100).save(folder + QStringLiteral("0001_thumb.jpg")));
    PhotoRecord photo;
    photo.FileName = folder + QStringLiteral("0001.jpg");
    photo.ThumbName = folder + QStringLiteral("0001_thumb.jpg");
    photo.Folder = QStringLiteral("ABCD20240601001");
    photo.ID = 1;
    photo.Scale = 0.25;
    photo.Copies = 2;
    photo.Selected = true;
    photo.Tag = tag;
    photo.FileCreateTime = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
    return photo;
  }

  static std::unique_ptr<PrintTask> printJob() {
    auto job = std::make_unique<PrintTask>();
    job->PhotoPath = QStringLiteral("/nowhere/0001.jpg");
    job->PrinterName = QStringLiteral("No Such Printer");
    job->PaperIndex = 0;
    job->Copies = 1;
    return job;
  }

  // A transfer, a print job, a print record and an upload record, as the window hands them over.
  void queueOneOfEachWork() {
    UploadTask transfer;
    transfer.FileName = QStringLiteral("0001.jpg");
    m_window->upload().queueUpload(transfer);
    m_window->printFlow().queue().AddTask(printJob(), true);
    m_window->upload().addOnline(kPrintRecord);
    m_window->upload().queueUploadRecord(kUploadRecord, QStringLiteral("/tmp/"));
  }

  // FormCreate and the first showing, with the question answered from the prompter's script.
  void startWindow() {
    m_window = std::make_unique<TfrmMain>(m_options);
    m_window->FormCreate();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->state().startupDone; }, 5000));
  }
  [[nodiscard]] bool askedToContinue() const {
    for (const ScriptedPrompter::Shown& shown : m_prompter.shown) {
      if (shown.kind == QLatin1String("question") && shown.caption == QStringLiteral("提示") && shown.text == kQuestion) {
        return true;
      }
    }
    return false;
  }
  [[nodiscard]] bool recoveryDone() const {
    return m_window->ui().stsbrInfo->panelText(StatusPanel::Recovery) == QStringLiteral("数据恢复成功");
  }

  ScriptedPrompter m_prompter;
  MainWindowOptions m_options;
  std::unique_ptr<TfrmMain> m_window;
};

TEST_F(RecoveryWindowTest, ACrashWithAnEmptyJournalStillAsksAndRestoresNothing) {
  leaveJournal([](TRealTimeData&) {});
  m_prompter.answers = {true};
  startWindow();
  EXPECT_TRUE(askedToContinue());
  ASSERT_TRUE(waitUntil([&] { return recoveryDone(); }));
  EXPECT_EQ(PhotoList().size(), 0);
  EXPECT_EQ(m_window->printFlow().queue().TaskCount(), 0);
  EXPECT_EQ(m_window->upload().transfers().Count(), 0);
  EXPECT_FALSE(m_window->ui().pbOfflineData->isVisible());
}

TEST_F(RecoveryWindowTest, NoQuestionAfterACleanEnd) {
  startWindow();
  EXPECT_FALSE(askedToContinue());
  EXPECT_FALSE(m_window->recovery().recovery().started());
}

TEST_F(RecoveryWindowTest, DecliningKeepsOnlyThePendingPrintRecords) {
  leaveJournal([&](TRealTimeData& journal) {
    journal.journalPhoto(storedPhoto(0), false);
    journal.journalPrintJob(*printJob(), false);
    journal.journalPrintRecord(kPrintRecord, false);
    journal.journalUploadRecord(kUploadRecord + QStringLiteral("&LocalPath=/tmp/"), false);
  });
  m_prompter.answers = {false};
  startWindow();
  EXPECT_TRUE(askedToContinue());
  EXPECT_FALSE(m_window->recovery().recovery().started());
  EXPECT_EQ(itemsOnDisk(), (QList<int>{0, 0, 0, 1, 0}));
  EXPECT_EQ(needRecoverOnDisk(), QStringLiteral("0"));

  // Still waiting at the end, so the next start offers it again.
  m_window->FormDestroy();
  EXPECT_EQ(itemsOnDisk(), (QList<int>{0, 0, 0, 1, 0}));
  EXPECT_EQ(needRecoverOnDisk(), QStringLiteral("1"));
}

TEST_F(RecoveryWindowTest, TheEnvironmentAnswersTheQuestionWithoutADialog) {
  leaveJournal([&](TRealTimeData& journal) { journal.journalPrintJob(*printJob(), false); });
  qputenv(RecoveryController::kAnswerVariable, "no");
  m_prompter.answers = {true};
  startWindow();
  EXPECT_FALSE(askedToContinue());
  EXPECT_EQ(itemsOnDisk(), (QList<int>{0, 0, 0, 0, 0}));
}

// A journal that saw a login waits for the automatic login; its reply starts the run, once.
TEST_F(RecoveryWindowTest, AfterALoginTheRecoveryWaitsForTheAutomaticLoginReply) {
  UploadTask transfer;
  transfer.LocalFile = m_dir.filePath(QStringLiteral("Photo/B1/0001.jpg"));
  transfer.FileName = QStringLiteral("0001.jpg");
  leaveJournal([&](TRealTimeData& journal) {
    journal.journalTransferTask(transfer, false);
    journal.journalTransferTask(transfer, false);
    (void)journal.setLogin(true);
  });
  m_prompter.answers = {true};
  m_window = std::make_unique<TfrmMain>(m_options);
  int logins = 0;
  m_window->hooks().network.sendAutoLogin = [&logins] { ++logins; };
  m_window->hooks().replies.delay = [](int) {};
  m_window->hooks().replies.sendPrintQuery = [](const QString&) {};
  m_window->hooks().replies.startUpdateCheck = [](int) {};
  // Online now, the transfers meet a closed port; the station stays online.
  m_window->hooks().network.showNetErrorPrompt = [] { return false; };
  m_window->FormCreate();
  m_window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->state().startupDone; }, 5000));
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(m_window->state().resumeAfterLogin);
  EXPECT_FALSE(m_window->recovery().recovery().started());

  const QString accepted = QStringLiteral(R"({"code":0,"data":{"maxindex":5,"lastdir":1}})");
  m_window->messages().dispatch(WindowMessage::WM_HTTP_REPLY, 1, MessagePayload::fromText(accepted));
  EXPECT_TRUE(m_window->recovery().recovery().started());
  EXPECT_EQ(m_window->ui().right.pbFTPTrans->maximum(), 2);
  ASSERT_TRUE(waitUntil([&] { return recoveryDone(); }));
  m_window->messages().dispatch(WindowMessage::WM_HTTP_REPLY, 1, MessagePayload::fromText(accepted));
  m_window->recovery().recovery().stop();
  // Put back once, and not journaled a second time.
  EXPECT_EQ(m_window->recovery().journal().data().transferTaskCount(), 2);
}

TEST_F(RecoveryWindowTest, ARecoveredPhotoJoinsTheWindowWithItsGroupButton) {
  const PhotoRecord photo = storedPhoto(2);
  leaveJournal([&](TRealTimeData& journal) { journal.journalPhoto(photo, false); });
  qputenv(RecoveryController::kAnswerVariable, "yes");
  startWindow();
  ASSERT_TRUE(waitUntil([&] { return recoveryDone(); }));
  ASSERT_EQ(PhotoList().size(), 1);
  EXPECT_EQ(PhotoList().at(0)->FileName, photo.FileName);
  EXPECT_EQ(PhotoList().at(0)->Tag, 2);
  const QPushButton* group = m_window->findChild<QPushButton*>(QStringLiteral("btnGroup2"));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isChecked());
  EXPECT_EQ(m_window->pages().pages().state().CurrentGroup, 2);
  EXPECT_EQ(m_window->ui().right.btnPrintSelect->text(), QStringLiteral("打印选中 (2)"));
  EXPECT_EQ(m_window->ui().stsbrInfo->panelText(StatusPanel::PhotoCount), QStringLiteral("照片总数：1"));
  EXPECT_FALSE(m_window->ui().pbOfflineData->isVisible());
  // Still journaled: a crash now restores it again.
  EXPECT_EQ(itemsOnDisk().value(0), 1);

  m_window->resize(1362, 851);
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  EXPECT_TRUE(m_window->grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/recovered-photo-window.png")));
}

// Online, so the workers' added-callbacks would journal anything given to them as new.
TEST_F(RecoveryWindowTest, RecoveredWorkIsQueuedOnceAndNotJournaledAgain) {
  UploadTask transfer;
  transfer.LocalFile = m_dir.filePath(QStringLiteral("Photo/B1/0001.jpg"));
  transfer.FileName = QStringLiteral("0001.jpg");
  transfer.DestPath = QStringLiteral("/uploads/B1");
  leaveJournal([&](TRealTimeData& journal) {
    journal.journalTransferTask(transfer, false);
    journal.journalPrintJob(*printJob(), false);
    journal.journalPrintRecord(kPrintRecord, false);
    journal.journalUploadRecord(kUploadRecord + QStringLiteral("&LocalPath=/tmp/"), false);
  });
  m_window = std::make_unique<TfrmMain>(m_options);
  EditClientConfig([](TClientConfig& config) { config.UserState = 0; });
  // The workers are left unstarted so the queues keep what recovery gives them.
  StationJournal& journal = m_window->recovery().journal();
  journal.load();
  m_window->recovery().recovery().start();
  m_window->recovery().recovery().stop();

  EXPECT_EQ(m_window->upload().transfers().Count(), 1);
  EXPECT_EQ(m_window->printFlow().queue().TaskCount(), 1);
  EXPECT_EQ(m_window->upload().printRecords().Count(), 1);
  EXPECT_EQ(m_window->upload().uploadRecords().Count(), 1);
  EXPECT_EQ(itemsOnDisk(), (QList<int>{0, 1, 1, 1, 1}));
  EXPECT_EQ(journal.data().transferTaskCount() + journal.data().printJobCount() + journal.data().printRecordCount() +
                journal.data().uploadRecordCount(),
            4);
  // Once only, however often the login reply asks for it.
  m_window->recovery().recovery().start();
  m_window->recovery().recovery().stop();
  EXPECT_EQ(m_window->printFlow().queue().TaskCount(), 1);
}

// A hand-over is on disk before the worker has it; offline the store keeps the work instead.
TEST_F(RecoveryWindowTest, WorkQueuedOnlineIsOnDiskBeforeTheEnqueueReturns) {
  m_window = std::make_unique<TfrmMain>(m_options);
  m_window->recovery().journal().load();
  struct Case {
    quint8 userState;
    QList<int> expected;
  };
  // Offline, the offline store keeps records and transfers; a print job has no other keeper.
  for (const Case& c : {Case{1, {0, 0, 1, 0, 0}}, Case{0, {0, 1, 2, 1, 1}}}) {
    SCOPED_TRACE(int(c.userState));
    EditClientConfig([&c](TClientConfig& config) { config.UserState = c.userState; });
    queueOneOfEachWork();
    EXPECT_EQ(itemsOnDisk(), c.expected);
  }

  // The workers' reports of work done take it out again, each saved at once.
  UploadTask done;
  done.FileName = QStringLiteral("0001.jpg");
  m_window->messages().dispatch(WindowMessage::WM_FTP_TASK, 1, MessagePayload::fromRecord(done));
  m_window->messages().dispatch(WindowMessage::WM_PRINT_RECORD_SENT, 0, MessagePayload::fromText(kPrintRecord));
  m_window->messages().dispatch(WindowMessage::WM_UPLOAD_RECORD_SENT, 0, MessagePayload::fromText(QStringLiteral("0001")));
  EXPECT_EQ(itemsOnDisk(), (QList<int>{0, 0, 2, 0, 0}));
}

// An imported photo and the work it starts go to disk in one save: a crash in between would
// leave either a job for a photo the journal does not list (printed at recovery and again when
// the photo is imported anew) or a listed photo whose job is lost.
TEST_F(RecoveryWindowTest, AnImportedPhotoAndTheWorkItStartsReachTheDiskInOneSave) {
  m_window = std::make_unique<TfrmMain>(m_options);
  m_window->recovery().journal().load();
  EditClientConfig([](TClientConfig& config) { config.UserState = 0; });
  const ImportHandOvers& handOvers = m_window->import().handOvers();
  ASSERT_TRUE(handOvers.beginJournalHandOver && handOvers.endJournalHandOver && handOvers.journalRecordPhoto);
  const PhotoRecord photo = storedPhoto(0);

  handOvers.beginJournalHandOver();
  queueOneOfEachWork();
  handOvers.journalRecordPhoto(photo);
  EXPECT_EQ(itemsOnDisk(), (QList<int>{0, 0, 0, 0, 0})) << "nothing saved before the hand-over ends";
  EXPECT_FALSE(handOvers.journalListsPhoto(photo.FileName + QStringLiteral(".other")));
  EXPECT_TRUE(handOvers.journalListsPhoto(photo.FileName));
  handOvers.endJournalHandOver();
  EXPECT_EQ(itemsOnDisk(), (QList<int>{1, 1, 1, 1, 1}));

  // After it, every hand-over is saved at once again.
  m_window->upload().addOnline(kPrintRecord + QStringLiteral("&more=1"));
  EXPECT_EQ(itemsOnDisk(), (QList<int>{1, 1, 1, 2, 1}));
}

TEST_F(RecoveryWindowTest, TheEndDeletesTheJournalOnlyWhenNothingIsLeft) {
  for (const bool recordLeft : {false, true}) {
    SCOPED_TRACE(recordLeft);
    m_window = std::make_unique<TfrmMain>(m_options);
    m_window->FormCreate();
    EditClientConfig([](TClientConfig& config) { config.UserState = 0; });
    m_window->import().handOvers().journalRecordPhoto(storedPhoto(0));
    if (recordLeft) {
      m_window->upload().addOnline(kPrintRecord);
    }
    ASSERT_TRUE(QFile::exists(journalPath()));
    m_window->FormDestroy();
    EXPECT_EQ(QFile::exists(journalPath()), recordLeft);
    if (recordLeft) {
      EXPECT_EQ(needRecoverOnDisk(), QStringLiteral("1"));
    }
    m_window.reset();
    PhotoList().clear();
    QFile::remove(journalPath());
  }
}

// The state writer mirrors the photos' state into the journal after each change.
TEST_F(RecoveryWindowTest, TheStateWriterRecordsThePhotosAfterAChange) {
  startWindow();
  PhotoRecord photo = storedPhoto(0);
  PhotoList().append(std::make_unique<PhotoRecord>(photo));
  PhotoList().at(0)->Printered = true;
  m_window->pages().hooks().notifyStateWriter();
  ASSERT_TRUE(waitUntil([&] {
    const auto root = Xml::readFile(journalPath());
    return root.has_value() && root->children.value(1).children.size() == 1 &&
           root->children[1].children[0].attribute(QStringLiteral("Printered")) == QStringLiteral("1");
  }));
}

} // namespace
