/*
 * Drives ImportController through its entry points (drive arrivals, button clicks, timed ticks,
 * chosen files and worker messages) and checks what reaches the photo list, the batch list, the
 * status panels, the log and the hand-over callbacks. The fixture supplies a window of bare
 * widgets and recording lambdas, and many effects append to one shared journal, so a test can
 * compare their order as well as their content. Tests fill options, window and handOvers before
 * make(), which passes them to the controller. Real batches run on a worker thread and need
 * waitForIdle() before results are read, while sendPhoto() plays the worker's part and needs no
 * waiting.
 */
#include "FakeMountSystem.h"
#include "import/ImportController.h"
#include "ImportTestSupport.h"
#include "MountMonitor.h"
#include "PhotoStoreNames.h"
#include "RecordingPages.h"
#include "UploadTask.h"
#include "import/WatchedFolderImport.h"

#include <QDirIterator>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace TestPictures;

namespace {

// Fixture owning everything the controller refers to. The logging state at the bottom is declared
// after the controller and would be destroyed before it, so TearDown() has to end the controller
// explicitly.
class ImportControllerTest : public ImportTestHome {
protected:
  void SetUp() override {
    ImportTestHome::SetUp();
    // Workers call this from their own thread, so both lists are written under the lock. Each line
    // goes to m_logged with its sign and nodes; successful ones also go in a short form to
    // m_journalLocked, which mergeLog() later moves into the journal. Failures therefore show up
    // in logged() but not in the journal.
    logging.add = [this](const QString& action, const QString& nodes, bool success) {
      std::lock_guard lock(m_logMutex);
      m_logged.append((success ? QStringLiteral("log +") : QStringLiteral("log -")) + action + u'|' + nodes);
      if (success) {
        m_journalLocked.append(QStringLiteral("log ") + action);
      }
    };
    window.btnImport = &btnImport;
    window.btnSelectAll = &btnSelectAll;
    window.btnSearch = &btnSearch;
    window.btnPrintCurrentPage = &btnPrintCurrentPage;
    window.pbFTPTrans = &pbFTPTrans;
    window.pbOfflineData = &pbOfflineData;
    // Records each text twice: in the journal for order, and in statuses for the latest text of a
    // panel. It takes no lock, unlike logging.add, so it depends on being called on the test's
    // thread.
    window.setStatus = [this](StatusPanel panel, const QString& text) {
      journal.append(QStringLiteral("status %1 %2").arg(static_cast<int>(panel)).arg(text));
      statuses[static_cast<int>(panel)] = text;
    };
    window.startImportBlink = [this] { ++blinks; };
    // No pause between photos by default. Tests that must act while a batch is still running raise
    // this before make().
    options.pacingMs = 0;
  }

  void TearDown() override {
    // The controller goes first, because its worker may still log through m_logMutex and its
    // callbacks reach into this fixture.
    controller.reset();
    ImportTestHome::TearDown();
  }

  // Builds a controller from the current settings. On a second call the new one is constructed
  // before the assignment destroys the old one, so both briefly share the same window, and
  // references from an earlier make() become invalid.
  ImportController& make() {
    controller = std::make_unique<ImportController>(window, &pages, handOvers, logging, options);
    return *controller;
  }

  // Log lines so far, joined into the journal (workers log from their own thread).
  QStringList logged() {
    // Returns a copy taken under the lock, so the caller can filter it while a worker goes on
    // logging.
    std::lock_guard lock(m_logMutex);
    return m_logged;
  }
  // Puts the successful log lines at the journal's end, whenever they were logged. Their place in
  // the journal thus says nothing about when they happened relative to the other entries.
  void mergeLog() {
    std::lock_guard lock(m_logMutex);
    journal.append(m_journalLocked);
    m_journalLocked.clear();
  }

  // Busy covers waiting imports as well as the running batch, so a true result means that queued
  // drives and timed imports have had their turn too.
  bool waitForIdle() {
    return waitUntil([this] { return !controller->importBusy(); });
  }

  // Sources in list order, so comparing the result checks the import order along with the set of
  // photos.
  static QStringList sourcesInList() {
    QStringList sources;
    for (const auto& photo : PhotoList()) {
      sources.append(photo->SourceName);
    }
    return sources;
  }

  // A batch entry and a photo as the worker reports it.
  PhotoRecord workerPhoto(const QString& folder, int number) {
    // The batch entry is added for the first photo of a folder only; later photos of that folder
    // count towards the same entry.
    if (!ImportBatches().find(folder)) {
      ImportBatches().add(folder, QStringLiteral("/card"));
    }
    PhotoRecord photo;
    photo.Folder = folder;
    // The number is padded to eight digits: 7 in folder F1 gives Photo/F1/dabcd00000007.jpg. Only
    // the name is built here; a test that needs the file on disk writes it itself.
    photo.FileName = home(QStringLiteral("Photo/%1/dabcd%2.jpg").arg(folder).arg(number, 8, 10, QLatin1Char('0')));
    photo.SourceName = QStringLiteral("/card/%1.jpg").arg(number);
    // Copies and ColorIndex start at values the controller is expected to change, so a test can
    // tell a reset (to 0 and -1) from a field left alone.
    photo.Copies = 1;
    photo.ColorIndex = 5;
    return photo;
  }

  // Calls the message handler directly on the test's thread, so its effects can be checked as soon
  // as this returns.
  void sendPhoto(PhotoRecord photo) {
    controller->handleMessage(WindowMessage::WM_PHOTO_IMPORTED, 1, MessagePayload::fromRecord(photo));
  }

  QStringList journal;
  QHash<int, QString> statuses;
  int blinks = 0; // times "照片导入完成,请移除设备!" was started
  // Holds on to the journal, which must therefore be declared before it.
  RecordingPages pages{journal};
  ImportHandOvers handOvers;
  ImportLogging logging;
  ImportWindow window;
  ImportController::Options options;
  QPushButton btnImport, btnSelectAll, btnSearch, btnPrintCurrentPage;
  QProgressBar pbFTPTrans, pbOfflineData;
  std::unique_ptr<ImportController> controller;

private:
  // Guards the two lists below, which the worker thread and the test both touch.
  std::mutex m_logMutex;
  QStringList m_logged;
  QStringList m_journalLocked;
};

// Three cards arrive during one batch. The first is imported at once, the second waits, and the
// third takes the second's place, so the second is not imported at all.
TEST_F(ImportControllerTest, TwoDrivesDuringOneBatchOnlyTheNewestWaits) {
  // Each batch takes the current number and raises it by one: the first folder gets 123456, the
  // second 123457, and 123458 is left for the next.
  EditUserInfo([](TUserInfo& user) { user.FolderId = 123456; });
  FakeMountSystem system;
  system.addStationDevices();
  system.writeMountTable(FakeMountSystem::baseMountTable());
  MountMonitor monitor(system.paths());
  ASSERT_TRUE(monitor.start());
  options.mountPaths = system.paths();
  // Keeps the first card's two-photo batch running while the other two cards are announced.
  options.pacingMs = 150;
  make().watchDrives(monitor);

  const QString first = folder(QStringLiteral("media/CARD"));
  const QString second = folder(QStringLiteral("media/SD"));
  const QString third = folder(QStringLiteral("media/READER"));
  // All cards carry the same file names, so only the directory in a source path tells which card a
  // photo came from.
  for (const QString& drive : {first, second, third}) {
    writeJpeg(drive + QStringLiteral("/DCIM/IMG_1.JPG"));
    writeJpeg(drive + QStringLiteral("/DCIM/IMG_2.JPG"));
  }
  QString table = FakeMountSystem::baseMountTable() +
                  QStringLiteral("40 22 8:17 / %1 rw - vfat DEV/sdb1 rw\n").arg(first);
  // Mounting is simulated by rewriting the table, and the change is noticed at rescan(). The
  // arrival is handled within that call, which is why the batch can be asserted right after it
  // without waiting.
  system.writeMountTable(table);
  monitor.rescan();
  ASSERT_TRUE(controller->batchRunning());
  const QString firstFolder = controller->currentFolder();
  EXPECT_EQ(firstFolder, BatchFolderName(QStringLiteral("ABCD"), QDate::currentDate(), 123456));
  EXPECT_EQ(statuses.value(4), QStringLiteral("正在导入照片，请勿拔出设备"));

  table += QStringLiteral("41 22 179:1 / %1 rw - vfat DEV/mmcblk0p1 rw\n").arg(second);
  system.writeMountTable(table);
  monitor.rescan();
  // Lines are added to the earlier ones rather than replacing them, so the cards already announced
  // stay mounted.
  table += QStringLiteral("42 22 8:33 / %1 rw - exfat DEV/sdc1 rw\n").arg(third);
  system.writeMountTable(table);
  monitor.rescan();
  // One place for waiting drives: the second card was put there by the previous rescan and has now
  // been displaced by the third.
  EXPECT_EQ(controller->pendingDrives(), QStringList({third}));
  EXPECT_TRUE(controller->importBusy());

  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(sourcesInList(),
            QStringList({first + QStringLiteral("/DCIM/IMG_1.JPG"), first + QStringLiteral("/DCIM/IMG_2.JPG"),
                         third + QStringLiteral("/DCIM/IMG_1.JPG"), third + QStringLiteral("/DCIM/IMG_2.JPG")}));
  ASSERT_EQ(ImportBatches().size(), 2);
  EXPECT_EQ(ImportBatches().at(0)->FolderName, firstFolder);
  // "MY CARD" occurs nowhere in the mount path media/CARD, so it is not taken from the directory,
  // whereas the other batch is named after the last part of its mount path, READER.
  EXPECT_EQ(ImportBatches().at(0)->ImportPath, QStringLiteral("MY CARD"));
  EXPECT_EQ(ImportBatches().at(0)->ImportCount, 2);
  EXPECT_EQ(ImportBatches().at(1)->FolderName, BatchFolderName(QStringLiteral("ABCD"), QDate::currentDate(), 123457));
  EXPECT_EQ(ImportBatches().at(1)->ImportPath, QStringLiteral("READER"));
  EXPECT_EQ(UserInfoSnapshot().FolderId, 123458);
  EXPECT_TRUE(controller->pendingDrives().isEmpty());
  EXPECT_TRUE(btnSelectAll.isEnabled());
  // Only the first card leaves this line. The third one started from the waiting place without it,
  // although its batch end is logged like the first's.
  EXPECT_EQ(logged().filter(QStringLiteral("发现移动设备：")),
            QStringList({QStringLiteral("log +发现移动设备：%1 开始导入照片|操作成功 ").arg(first)}));
  EXPECT_EQ(logged().filter(QStringLiteral("照片导入完毕")).size(), 2);
  EXPECT_EQ(blinks, 2) << "each drive's end asks to remove the device";
}

// A watched-folder photo taken into another folder during a batch (the folder number was
// raised meanwhile, as a login does) must not take over the batch's end.
TEST_F(ImportControllerTest, TheBatchEndBelongsToTheFolderTheBatchFilled) {
  const QString chosen = folder(QStringLiteral("chosen"));
  const QString watched = folder(QStringLiteral("watched"));
  writeJpeg(chosen + QStringLiteral("/a.jpg"));
  writeJpeg(chosen + QStringLiteral("/b.jpg"));
  writeJpeg(watched + QStringLiteral("/w.jpg"));
  EditClientConfig([&](TClientConfig& config) {
    config.MonitorMode = 0;
    config.MonitorFolder = true;
    config.MonitorPath = watched;
  });
  // The pause leaves the two-file batch unfinished while the folder number changes and the watched
  // photo is taken. With no settle time rescan() takes w.jpg at once, which the ASSERT_NE directly
  // after it depends on.
  options.pacingMs = 200;
  options.settleMs = 0;
  make();
  controller->importFiles({chosen + QStringLiteral("/a.jpg"), chosen + QStringLiteral("/b.jpg")}, chosen);
  const QString batchFolder = controller->currentFolder();
  // Makes the watched photo's folder differ from the batch's. Were they the same, the checks below
  // could not tell whose name the batch end uses.
  EditUserInfo([](TUserInfo& user) { user.FolderId += 5; });
  controller->watchedFolder().rescan();
  ASSERT_NE(controller->currentFolder(), batchFolder);
  ASSERT_TRUE(waitForIdle());
  // Exactly one end line, naming the folder remembered when the batch started and not the current
  // one; the folder panel must go back to that name as well.
  EXPECT_EQ(logged().filter(QStringLiteral("照片导入完毕")),
            QStringList{QStringLiteral("log +照片导入完毕，文件夹名称：%1|操作成功 ").arg(batchFolder)});
  EXPECT_EQ(statuses.value(2), QStringLiteral("文件夹: ") + batchFolder);
}

// Two cases with a controller each: without AutoScan an arriving drive starts nothing, and with it
// a drive that is pulled while waiting loses its place.
TEST_F(ImportControllerTest, DrivesAreIgnoredWithoutAutoScanAndAPulledWaitingDriveIsForgotten) {
  EditClientConfig([](TClientConfig& config) { config.AutoScan = false; });
  make();
  controller->onDriveArrived(folder(QStringLiteral("media/CARD")), QStringLiteral("CARD"));
  EXPECT_FALSE(controller->importBusy());

  EditClientConfig([](TClientConfig& config) { config.AutoScan = true; });
  // CARD's batch must still be running when OTHER arrives, otherwise OTHER would be imported at
  // once instead of waiting.
  options.pacingMs = 200;
  make();
  const QString card = folder(QStringLiteral("media/CARD"));
  writeJpeg(card + QStringLiteral("/a.jpg"));
  writeJpeg(card + QStringLiteral("/b.jpg"));
  controller->onDriveArrived(card, QStringLiteral("CARD"));
  controller->onDriveArrived(folder(QStringLiteral("media/OTHER")), QStringLiteral("OTHER"));
  // The waiting drive is matched by its path, so home() has to name the same directory that
  // folder() gave on arrival.
  controller->onDriveRemoved(home(QStringLiteral("media/OTHER")));
  EXPECT_TRUE(controller->pendingDrives().isEmpty());
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(ImportBatches().size(), 1);
}

TEST_F(ImportControllerTest, ChosenFilesAndTimedImportsWaitForTheRunningBatch) {
  const QString chosen = folder(QStringLiteral("chosen"));
  const QString watched = folder(QStringLiteral("watched"));
  writeJpeg(chosen + QStringLiteral("/a.jpg"));
  writeJpeg(chosen + QStringLiteral("/b.jpg"));
  // Lies in a subfolder and has an upper-case extension, so the timed import must search
  // recursively and ignore case to find it.
  writeJpeg(watched + QStringLiteral("/sub/t1.JPG"));
  EditClientConfig([&](TClientConfig& config) {
    config.MonitorMode = 1;
    config.MonitorPath = watched;
  });
  options.pacingMs = 150;
  int dialogs = 0;
  // Stands in for the file dialog and counts how often it would have opened.
  options.chooseFiles = [&](QWidget*) {
    ++dialogs;
    return QStringList({chosen + QStringLiteral("/a.jpg"), chosen + QStringLiteral("/b.jpg")});
  };
  make();
  // The click is handled before this returns, so the checks below see the batch already running,
  // with select-all blocked and the other buttons usable.
  btnImport.click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(btnSelectAll.isEnabled()) << "select-all waits for the batch end";
  EXPECT_TRUE(btnImport.isEnabled());
  EXPECT_TRUE(btnSearch.isEnabled());
  EXPECT_TRUE(btnPrintCurrentPage.isEnabled());
  EXPECT_EQ(statuses.value(4), QStringLiteral("正在手动导入照片，请耐心等待"));
  EXPECT_EQ(ImportBatches().at(0)->ImportPath, chosen);

  controller->onTimedImport();
  controller->onTimedImport();
  // The file is written after both ticks but is still imported: the watched folder is listed when
  // the waiting import gets its turn, not when the timer fires.
  writeJpeg(watched + QStringLiteral("/t2.jpg")); // arrives before the timed import's turn
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(sourcesInList(), QStringList({chosen + QStringLiteral("/a.jpg"), chosen + QStringLiteral("/b.jpg"),
                                          watched + QStringLiteral("/sub/t1.JPG"), watched + QStringLiteral("/t2.jpg")}));
  ASSERT_EQ(ImportBatches().size(), 2) << "two timed ticks during a batch wait as one import";
  EXPECT_EQ(ImportBatches().at(1)->ImportPath, watched);
  // One per batch: the chosen files and the single merged timed import.
  EXPECT_EQ(journal.filter(QStringLiteral("pages: show all")).size(), 2);
  EXPECT_TRUE(btnSelectAll.isEnabled());
  EXPECT_EQ(blinks, 0) << "no device to remove after chosen files or the watched folder";
  EXPECT_EQ(statuses.value(4), QStringLiteral("照片导入完成"));
}

// The import button either asks for files or takes the watched folder, depending on the
// configuration at the moment of the click.
TEST_F(ImportControllerTest, ImportButtonSourceChoice) {
  const QString watched = folder(QStringLiteral("watched"));
  writeJpeg(watched + QStringLiteral("/x.jpg"));
  int dialogs = 0;
  options.chooseFiles = [&](QWidget*) {
    ++dialogs;
    // An empty list is what a cancelled dialog gives.
    return QStringList();
  };
  make();
  btnImport.click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(controller->importBusy()) << "a cancelled dialog imports nothing";

  // Changed after make() on purpose: the same controller has to follow the new settings at the
  // next click.
  EditClientConfig([&](TClientConfig& config) {
    config.MonitorMode = 2;
    config.MonitorFolder = true;
    config.MonitorPath = watched;
  });
  btnImport.click();
  EXPECT_EQ(dialogs, 1) << "manual import from the watched folder asks nothing";
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(sourcesInList(), QStringList({watched + QStringLiteral("/x.jpg")}));
  EXPECT_EQ(ImportBatches().at(0)->ImportPath, watched);

  QFile::remove(watched + QStringLiteral("/x.jpg"));
  btnImport.click();
  EXPECT_FALSE(controller->importBusy()) << "an empty watched folder starts no batch";
}

// Follows one photo through every automatic step and pins the order: list and panels, then
// printing, then upload, then the journal record, and the page refresh last.
TEST_F(ImportControllerTest, PerPhotoActionsRunInTheirOrder) {
  EditClientConfig([](TClientConfig& config) {
    config.AutoRotate = true;
    // A choice number, not degrees: 1 ends up as an Angle of 180 in the checks below.
    config.AutoRotateAngle = 1;
    config.AutoUseFrame = true;
    config.AutoUseFrameName = QStringLiteral("/frames/sea.png");
    config.AutoPrintPhoto = true;
    config.AutoPrintPaper = 4;
    config.AutoPrintCopies = 2;
    config.FTPUploadMode = 0;
    config.UserState = 0;
  });
  EditUserInfo([](TUserInfo& user) {
    user.LoggedIn = true;
    user.mid = QStringLiteral("m1");
    user.FileID = 8;
    user.FolderId = 12;
  });
  // Keeps the address of the record handed to printing, to prove later that it is the list's own
  // record and not a copy.
  PhotoRecord* queued = nullptr;
  handOvers.setReceiptMode = [this](int mode) { journal.append(QStringLiteral("print: receipt mode %1").arg(mode)); };
  handOvers.enqueuePhoto = [&](PhotoRecord& photo) {
    queued = &photo;
    journal.append(QStringLiteral("print: enqueue paper %1 copies %2 type %3 frame %4")
                       .arg(photo.Paper)
                       .arg(photo.Copies)
                       .arg(photo.PrintType)
                       .arg(photo.FrameName));
  };
  handOvers.addToBill = [this](PhotoRecord&) { journal.append(QStringLiteral("print: bill")); };
  handOvers.addToDownloadReceipt = [this](PhotoRecord&, bool emptyFirst) {
    journal.append(QStringLiteral("print: download receipt, emptied first %1").arg(emptyFirst));
  };
  handOvers.wakePrintThread = [this] { journal.append(QStringLiteral("print: wake")); };
  handOvers.queueUploadRecord = [this](const QString& record, const QString& folder) {
    journal.append(QStringLiteral("records: ") + record + QStringLiteral(" in ") + folder);
  };
  handOvers.queueUpload = [this](const UploadTask& task) {
    journal.append(QStringLiteral("ftp: ") + task.DestFile + QStringLiteral(" process %1").arg(task.Process));
  };
  // The 7 returned here must become the maximum of pbFTPTrans. The journal entry also shows that
  // the length is asked for after the upload was queued.
  handOvers.uploadQueueLength = [this] {
    journal.append(QStringLiteral("ftp: length"));
    return 7;
  };
  handOvers.journalRecordPhoto = [this](const PhotoRecord&) { journal.append(QStringLiteral("journal: record")); };
  make();
  const QString folder = QStringLiteral("ABCD24061200012");
  sendPhoto(workerPhoto(folder, 7));
  // Without this the expected last line would be missing, since log lines are kept apart from the
  // journal until merged.
  mergeLog();

  const QString photoDir = home(QStringLiteral("Photo/") + folder + u'/');
  // In the upload record maxindex=8 comes from FileID, lastdir=12 from FolderId and mid from the
  // user, while fileurl joins the photo's folder and file name. The photo's local directory
  // travels beside the record, not in it. The log line stands last because mergeLog() appends it.
  const QStringList expected{
      QStringLiteral("pages: appended 1"),
      QStringLiteral("status 2 文件夹: "),
      QStringLiteral("status 3 照片总数：1"),
      QStringLiteral("print: receipt mode 1"),
      QStringLiteral("print: enqueue paper 4 copies 2 type 3 frame /frames/sea.png"),
      QStringLiteral("print: bill"),
      QStringLiteral("print: download receipt, emptied first 1"),
      QStringLiteral("print: wake"),
      QStringLiteral("records: fileurl=uploads/ABCD24061200012/dabcd00000007.jpg&fileno=dabcd00000007&pflag=0"
                     "&maxindex=8&lastdir=12&mid=m1 in ") + photoDir,
      QStringLiteral("ftp: uploads/ABCD24061200012/dabcd00000007.jpg process 1"),
      QStringLiteral("journal: record"),
      QStringLiteral("ftp: length"),
      QStringLiteral("pages: refresh"),
      QStringLiteral("log 导入照片：dabcd00000007.jpg"),
  };
  // Command updates may occur at several points, so they are taken out of the strict comparison
  // and only the first one's position, right after the photo is appended, is checked.
  QStringList withoutCommands = journal;
  withoutCommands.removeAll(QStringLiteral("pages: commands"));
  EXPECT_EQ(withoutCommands, expected);
  EXPECT_EQ(journal.indexOf(QStringLiteral("pages: commands")), 1) << "page commands come before the panels";
  EXPECT_EQ(logged().first(), QStringLiteral("log +导入照片：dabcd00000007.jpg|操作成功 "));

  ASSERT_EQ(PhotoList().size(), 1);
  // The state after all the steps. The print job was enqueued with 2 copies, as the journal shows;
  // afterwards the record is marked printed and its copies are back at 0.
  const PhotoRecord& photo = *PhotoList().at(0);
  EXPECT_EQ(queued, &photo) << "the print job gets the record in the list";
  EXPECT_EQ(photo.Angle, 180);
  EXPECT_EQ(photo.ColorIndex, -1);
  EXPECT_EQ(photo.FrameName, QStringLiteral("/frames/sea.png"));
  EXPECT_TRUE(photo.Printered);
  EXPECT_FALSE(photo.Selected);
  EXPECT_EQ(photo.Copies, 0);
  EXPECT_EQ(photo.Paper, 4);
  EXPECT_TRUE(photo.UpLoaded);
  EXPECT_EQ(pbFTPTrans.maximum(), 7);
  EXPECT_TRUE(btnPrintCurrentPage.isEnabled());
  EXPECT_EQ(ImportBatches().find(folder)->ImportCount, 1);
  EXPECT_EQ(ImportBatches().find(folder)->LiveCount, 1);
}

// Removal depends on printing having really taken place: the first half has no enqueuePhoto
// callback, so AutoDeletePhoto has no effect there; the second half adds one.
TEST_F(ImportControllerTest, PrintedPhotosAreRemovedWhenAskedAndTheirFilesStay) {
  EditClientConfig([](TClientConfig& config) {
    config.AutoPrintPhoto = true;
    config.AutoDeletePhoto = true;
  });
  int printed = 0;
  QStringList journalled;
  handOvers.journalRecordPhoto = [&](const PhotoRecord&) { journalled.append(QStringLiteral("record")); };
  handOvers.journalRemovePhoto = [&](const PhotoRecord&) { journalled.append(QStringLiteral("remove")); };
  make();
  PhotoRecord photo = workerPhoto(QStringLiteral("F1"), 1);
  write(photo.FileName, jpegBytes(TestPictures::photo(8, 8)));
  sendPhoto(photo);
  EXPECT_EQ(PhotoList().size(), 1) << "without a print flow nothing is printed, so nothing is removed";
  EXPECT_EQ(journalled, QStringList({QStringLiteral("record")}));

  journalled.clear();
  handOvers.enqueuePhoto = [&](PhotoRecord&) { ++printed; };
  make();
  sendPhoto(workerPhoto(QStringLiteral("F1"), 2));
  EXPECT_EQ(printed, 1);
  // PhotoList() outlives the controller, so the one photo left is the first half's. The second
  // photo was appended and taken out again, and is journalled as a removal without a record entry.
  EXPECT_EQ(PhotoList().size(), 1) << "the printed photo left the list";
  EXPECT_EQ(journalled, QStringList({QStringLiteral("remove")}));
  EXPECT_TRUE(journal.contains(QStringLiteral("pages: refresh without photo")));
  EXPECT_TRUE(QFile::exists(photo.FileName));
}

// With UserState 1 the record and the file go to the offline callbacks. A call to queueUpload
// would add a third entry and break the size check.
TEST_F(ImportControllerTest, OfflinePhotosGoToTheOfflineStore) {
  EditClientConfig([](TClientConfig& config) {
    config.UserState = 1;
    config.FTPUploadMode = 0;
  });
  // A non-ASCII id shows that the record is percent-encoded as UTF-8: this character becomes
  // %E6%99%AF.
  EditUserInfo([](TUserInfo& user) { user.mid = QStringLiteral("景"); });
  QStringList offline;
  handOvers.addOfflineUploadRecord = [&](const QString& record) { offline.append(record); };
  handOvers.addOfflineUploadFile = [&](const UploadTask& task) { offline.append(task.DestFile); };
  handOvers.queueUpload = [&](const UploadTask&) { offline.append(QStringLiteral("online queue!")); };
  make();
  sendPhoto(workerPhoto(QStringLiteral("F1"), 3));
  ASSERT_EQ(offline.size(), 2);
  EXPECT_TRUE(offline[0].endsWith(QStringLiteral("&mid=%E6%99%AF"))) << offline[0].toStdString();
  EXPECT_EQ(offline[1], QStringLiteral("uploads/F1/dabcd00000003.jpg"));
  // UpLoaded is set once the photo has been handed to the offline store, so it does not mean that
  // a transfer took place.
  EXPECT_TRUE(PhotoList().at(0)->UpLoaded);
  const QStringList log = logged();
  EXPECT_TRUE(log.contains(QStringLiteral("log +添加离线上传记录：dabcd00000003.jpg|操作成功 ")));
  EXPECT_TRUE(log.contains(QStringLiteral("log +添加离线上传文件：dabcd00000003.jpg|操作成功 ")));
}

TEST_F(ImportControllerTest, PhotographerIsAskedOnceABatchHasMoreThanThreePhotos) {
  EditClientConfig([](TClientConfig& config) {
    config.EnablePhotoGrapher = true;
    config.Photographers = QStringLiteral("甲,乙");
    config.PrinterNamer = QStringLiteral("丙");
  });
  int asked = 0;
  // Captured by reference, so the test changes the reply between photos. Without a value it stands
  // for a cancelled question.
  std::optional<PhotographerPrompt::Names> answer;
  options.askPhotographer = [&] {
    ++asked;
    return answer;
  };
  make();
  // Photos 1 to 3 pass without a question and the fourth asks. As long as the names are
  // incomplete, each further photo asks again.
  for (int i = 1; i <= 4; ++i) {
    sendPhoto(workerPhoto(QStringLiteral("F1"), i));
  }
  EXPECT_EQ(asked, 1) << "asked at the fourth photo";
  sendPhoto(workerPhoto(QStringLiteral("F1"), 5));
  EXPECT_EQ(asked, 2) << "a cancelled question is asked again";

  // Names the photographer but leaves the operator empty. Since PrinterNamer is configured, the
  // answer is incomplete and photo 7 asks once more; with both names given, photo 8 does not.
  answer = PhotographerPrompt::Names{QStringLiteral("乙"), QString()};
  sendPhoto(workerPhoto(QStringLiteral("F1"), 6));
  EXPECT_EQ(asked, 3);
  answer = PhotographerPrompt::Names{QStringLiteral("乙"), QStringLiteral("丙")};
  sendPhoto(workerPhoto(QStringLiteral("F1"), 7));
  EXPECT_EQ(asked, 4) << "an operator left empty is asked for again at the next photo";
  sendPhoto(workerPhoto(QStringLiteral("F1"), 8));
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(ImportBatches().find(QStringLiteral("F1"))->Photographer, QStringLiteral("乙"));
  EXPECT_EQ(ImportBatches().find(QStringLiteral("F1"))->Operator, QStringLiteral("丙"));

  EditClientConfig([](TClientConfig& config) {
    config.DefaultPhotographer = QStringLiteral("甲");
    config.DefaultPrinterNamer = QStringLiteral("丙");
  });
  // F2 is a new batch with its own count and no names yet, so its fourth photo would ask again if
  // the defaults did not fill them in.
  for (int i = 1; i <= 4; ++i) {
    sendPhoto(workerPhoto(QStringLiteral("F2"), 10 + i));
  }
  EXPECT_EQ(asked, 4) << "configured defaults are taken without asking";
  EXPECT_EQ(ImportBatches().find(QStringLiteral("F2"))->Photographer, QStringLiteral("甲"));
}

// One photo stays below the four that trigger the question during a batch, so it has to come at
// the batch end. No operator names are configured here, and the empty operator does not cause a
// second question.
TEST_F(ImportControllerTest, ASmallBatchIsAskedAtItsEnd) {
  EditClientConfig([](TClientConfig& config) {
    config.EnablePhotoGrapher = true;
    config.Photographers = QStringLiteral("甲");
  });
  int asked = 0;
  options.askPhotographer = [&] {
    ++asked;
    return PhotographerPrompt::Names{QStringLiteral("甲"), QString()};
  };
  const QString files = folder(QStringLiteral("files"));
  writeJpeg(files + QStringLiteral("/a.jpg"));
  make().importFiles({files + QStringLiteral("/a.jpg")}, files);
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ImportBatches().at(0)->Photographer, QStringLiteral("甲"));
}

// A restored photo counts in its existing batch entry and moves the offline progress bar. The
// entry's ImportPath changes from CARD to the photo's own directory, with a trailing slash.
TEST_F(ImportControllerTest, RestoredPhotosJoinTheirBatchAndTheList) {
  make();
  pbOfflineData.setMaximum(10);
  ImportBatches().add(QStringLiteral("F1"), QStringLiteral("CARD"));
  PhotoRecord restored;
  restored.Folder = QStringLiteral("F1");
  restored.FileName = QStringLiteral("/station/Photo/F1/dabcd00000004.jpg");
  restored.Tag = 2;
  controller->handleMessage(WindowMessage::WM_RECOVER_ITEM, 0, MessagePayload::fromRecord(restored));
  ASSERT_EQ(PhotoList().size(), 1);
  EXPECT_EQ(PhotoList().at(0)->Tag, 2);
  const TImportInfo* batch = ImportBatches().find(QStringLiteral("F1"));
  EXPECT_EQ(batch->ImportCount, 1);
  EXPECT_EQ(batch->ImportPath, QStringLiteral("/station/Photo/F1/"));
  EXPECT_EQ(pbOfflineData.value(), 1);
  EXPECT_EQ(statuses.value(2), QStringLiteral("文件夹: F1"));
  EXPECT_EQ(statuses.value(3), QStringLiteral("照片总数：1"));
  EXPECT_TRUE(journal.contains(QStringLiteral("pages: restored")));
}

// Chosen files with a broken one between good ones: the good ones are imported, the broken
// one's reason is logged, and the operator is told the counts once at the batch end. A batch
// without failures tells nothing.
TEST_F(ImportControllerTest, ABatchWithABadFileTellsTheOperatorItsCountsOnce) {
  const QString chosen = folder(QStringLiteral("chosen"));
  const QStringList first{chosen + QStringLiteral("/a.jpg"), chosen + QStringLiteral("/b.jpg"),
                          chosen + QStringLiteral("/c.jpg")};
  writeJpeg(first[0]);
  // Sixty-four plain bytes under a .jpg name: the file exists and is readable but cannot be
  // decoded as an image.
  write(first[1], QByteArray(64, 'x'));
  writeJpeg(first[2]);
  writeJpeg(chosen + QStringLiteral("/d.jpg"));
  QStringList told;
  window.tellOperator = [&](const QString& text) { told.append(text); };
  // Read by reference at each click, so the second batch can get a different choice from the same
  // controller.
  QStringList choice = first;
  options.chooseFiles = [&](QWidget*) { return choice; };
  make();
  btnImport.click();
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(sourcesInList(), QStringList({first[0], first[2]}));
  EXPECT_EQ(told, QStringList{QStringLiteral("照片导入完毕：成功 2 张，失败 1 张，失败原因见日志。")});
  // Two failure lines are expected, in this order: one for the broken file with its reason, then
  // the batch end, which counts as failed because 1 of 3 files was not imported.
  const QStringList failures = logged().filter(QStringLiteral("log -"));
  ASSERT_EQ(failures.size(), 2) << qPrintable(logged().join(u'\n'));
  EXPECT_TRUE(failures[0].startsWith(QStringLiteral("log -导入照片失败：") + first[1] + QStringLiteral("|操作失败 ")));
  EXPECT_EQ(failures[1], QStringLiteral("log -照片导入完毕，文件夹名称：") + ImportBatches().at(0)->FolderName +
                             QStringLiteral("|操作失败 导入 2 张，失败 1 张"));

  choice = {chosen + QStringLiteral("/d.jpg")};
  btnImport.click();
  ASSERT_TRUE(waitForIdle());
  // Two photos from the first batch plus one from the second. The operator's messages stay at one,
  // since the second batch had no failure.
  EXPECT_EQ(PhotoList().size(), 3);
  EXPECT_EQ(told.size(), 1);
}

// The window closes just as the worker has stored a photo and waits for the window to take the
// report: the photo still reaches the list and only then is its source deleted, so nothing is lost.
TEST_F(ImportControllerTest, APhotoStoredWhileTheWindowClosesReachesTheList) {
  const QString card = folder(QStringLiteral("card"));
  for (int i = 1; i <= 3; ++i) {
    writeJpeg(card + QStringLiteral("/%1.jpg").arg(i));
  }
  EditClientConfig([](TClientConfig& config) { config.DeleteUSBFile = true; });
  make().onDriveArrived(card, QString());
  // No events are delivered here, so the worker's report of its first photo waits in send().
  const auto stored = [this] {
    QStringList photos;
    QDirIterator it(home(QStringLiteral("Photo")), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!path.contains(QStringLiteral("_t."), Qt::CaseInsensitive)) { // thumbnails are no photos
        photos.append(path);
      }
    }
    return photos;
  };
  QDeadlineTimer deadline(20'000);
  while (stored().isEmpty() && !deadline.hasExpired()) {
    // Sleeps rather than using waitUntil(), so that the worker's report stays undelivered until
    // shutdown().
    QThread::msleep(5);
  }
  ASSERT_FALSE(stored().isEmpty()) << "no photo was stored";
  // The file appears on disk before the worker reports it; this gives the worker time to reach the
  // waiting send().
  QThread::msleep(200);
  // Has to take the report still waiting while it ends the worker; dropping it would leave a
  // stored photo without a list entry.
  controller->shutdown();
  EXPECT_EQ(controller->runningWorker(), nullptr);
  const QStringList photos = stored();
  ASSERT_FALSE(photos.isEmpty());
  EXPECT_EQ(PhotoList().size(), photos.size()) << "a stored photo whose source is gone is missing from the list";
  // Each of the three pictures must be either still on the card or in the list. With one photo
  // taken that is 2 + 1; the number taken before the worker stops does not matter.
  EXPECT_EQ(filesIn(card).size() + PhotoList().size(), 3);
}

TEST_F(ImportControllerTest, ShutdownEndsARunningBatch) {
  const QString card = folder(QStringLiteral("card"));
  for (int i = 1; i <= 10; ++i) {
    writeJpeg(card + QStringLiteral("/%1.jpg").arg(i));
  }
  // Ten seconds between photos leave nine files to go when the first arrives, so the batch ends
  // through shutdown() and not by running out of files.
  options.pacingMs = 10'000;
  make().onDriveArrived(card, QString());
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  controller->shutdown();
  EXPECT_EQ(controller->runningWorker(), nullptr);
  // Ending the batch must not let a further photo in.
  EXPECT_EQ(PhotoList().size(), 1);
}

} // namespace
