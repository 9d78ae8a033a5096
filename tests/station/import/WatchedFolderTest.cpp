#include "FolderWatch.h"
#include "HeldLogFile.h"
#include "import/ImportController.h"
#include "ImportTestSupport.h"
#include "RecordingPages.h"
#include "import/WatchedFolderImport.h"
#include "records/LocalRecordDatabase.h"

#include "OperationLog.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace TestPictures;

namespace {

// What the kernel reports for a change in a watched tree.
struct WatchCase {
  const char* name;
  std::function<void(const QString& root)> change;
  QStringList arrived; // relative to the root
  bool rescan;
};

void PrintTo(const WatchCase& c, std::ostream* out) { *out << c.name; }

class FolderWatchEvents : public ::testing::TestWithParam<WatchCase> {};

TEST_P(FolderWatchEvents, ReportCompleteFilesAndNewFolders) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("old/sub")));
  writeJpeg(dir.filePath(QStringLiteral("old/sub/kept.jpg")));
  FolderWatch watch;
  ASSERT_TRUE(watch.watch(dir.path()));
  EXPECT_EQ(watch.watchedFolderCount(), 3);
  QStringList arrived;
  int rescans = 0;
  QObject::connect(&watch, &FolderWatch::fileArrived,
                   [&](const QString& path) { arrived.append(QDir(dir.path()).relativeFilePath(path)); });
  QObject::connect(&watch, &FolderWatch::rescanNeeded, [&] { ++rescans; });

  GetParam().change(dir.path());
  // Events come on the next turns of the event loop; a marker file closes the sequence.
  writeJpeg(dir.filePath(QStringLiteral("zz-marker.jpg")));
  ASSERT_TRUE(waitUntil([&] { return arrived.contains(QStringLiteral("zz-marker.jpg")); }));
  arrived.removeAll(QStringLiteral("zz-marker.jpg"));
  EXPECT_EQ(arrived, GetParam().arrived);
  EXPECT_EQ(rescans > 0, GetParam().rescan);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderWatchEvents,
    ::testing::Values(
        WatchCase{"a file written", [](const QString& r) { writeJpeg(r + QStringLiteral("/a.jpg")); },
                  {QStringLiteral("a.jpg")}, false},
        WatchCase{"a file written in an existing subfolder",
                  [](const QString& r) { writeJpeg(r + QStringLiteral("/old/sub/b.jpg")); },
                  {QStringLiteral("old/sub/b.jpg")}, false},
        WatchCase{"a part file renamed",
                  [](const QString& r) {
                    writeJpeg(r + QStringLiteral("/c.part"));
                    QFile::rename(r + QStringLiteral("/c.part"), r + QStringLiteral("/c.jpg"));
                  },
                  {QStringLiteral("c.part"), QStringLiteral("c.jpg")}, false},
        WatchCase{"a new folder tree", [](const QString& r) { QDir().mkpath(r + QStringLiteral("/new/deep")); }, {},
                  true},
        WatchCase{"a file deleted", [](const QString& r) { QFile::remove(r + QStringLiteral("/old/sub/kept.jpg")); },
                  {}, false}));

TEST(FolderWatch, FilesOfANewSubfolderAreWatchedToo) {
  QTemporaryDir dir;
  FolderWatch watch;
  ASSERT_TRUE(watch.watch(dir.path()));
  QSignalSpy rescans(&watch, &FolderWatch::rescanNeeded);
  QStringList arrived;
  QObject::connect(&watch, &FolderWatch::fileArrived, [&](const QString& path) { arrived.append(path); });
  QDir().mkpath(dir.filePath(QStringLiteral("shoot")));
  ASSERT_TRUE(waitUntil([&] { return rescans.count() > 0; }));
  writeJpeg(dir.filePath(QStringLiteral("shoot/IMG_9.JPG")));
  ASSERT_TRUE(waitUntil([&] { return !arrived.isEmpty(); }));
  EXPECT_EQ(arrived, QStringList({dir.filePath(QStringLiteral("shoot/IMG_9.JPG"))}));
  EXPECT_FALSE(watch.watch(dir.filePath(QStringLiteral("missing"))));
}

class WatchedFolderTest : public ImportTestHome {
protected:
  void SetUp() override {
    ImportTestHome::SetUp();
    watched = folder(QStringLiteral("tether"));
    EditClientConfig([this](TClientConfig& config) {
      config.MonitorMode = 0;
      config.MonitorFolder = true;
      config.MonitorPath = watched + QStringLiteral("/"); // as a folder picker may give it
    });
    EditUserInfo([](TUserInfo& user) {
      user.FileID = 41;
      user.FolderId = 9;
    });
    logging.add = [this](const QString& action, const QString& nodes, bool) { logged.append(action + u'|' + nodes); };
    options.settleMs = 150;
  }

  void TearDown() override {
    controller.reset();
    ImportTestHome::TearDown();
  }

  ImportController& make() {
    controller = std::make_unique<ImportController>(ImportWindow{}, &pages, ImportHandOvers{}, logging, options);
    controller->applyMonitorSettings();
    return *controller;
  }

  QString watched;
  QStringList journal;
  QStringList logged;
  RecordingPages pages{journal};
  ImportLogging logging;
  ImportController::Options options;
  std::unique_ptr<ImportController> controller;
};

TEST_F(WatchedFolderTest, ANewFileIsImportedOnceIntoTheDaysFolder) {
  make();
  ASSERT_TRUE(controller->watchedFolder().isWatching());
  const QString source = watched + QStringLiteral("/IMG_1.JPG");
  writeJpeg(source);
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));

  const QString batch = QStringLiteral("ABCD") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
                        QStringLiteral("00009");
  const PhotoRecord& photo = *PhotoList().at(0);
  EXPECT_EQ(photo.SourceName, source);
  EXPECT_EQ(photo.Folder, batch);
  EXPECT_EQ(photo.FileName, home(QStringLiteral("Photo/") + batch + QStringLiteral("/dabcd00000041.jpg")));
  EXPECT_EQ(photo.ThumbName, home(QStringLiteral("Photo/") + batch + QStringLiteral("/dABCD00000041_t.JPG")));
  EXPECT_EQ(photo.ID, 41);
  EXPECT_EQ(readAll(photo.FileName), readAll(source));
  EXPECT_EQ(UserInfoSnapshot().FileID, 42);
  EXPECT_EQ(UserInfoSnapshot().FolderId, 9) << "watched files do not end a batch";
  EXPECT_EQ(controller->currentFolder(), batch);
  EXPECT_TRUE(ImportBatches().size() == 0);
  EXPECT_TRUE(journal.contains(QStringLiteral("pages: watched")));
  EXPECT_EQ(logged, QStringList({QStringLiteral("导入监控文件夹照片：dabcd00000041.jpg|操作成功 ")}));

  // The same path written again, and a rescan, while the photo is in the list: nothing new.
  writeJpeg(source);
  QDir().mkpath(watched + QStringLiteral("/later"));
  writeJpeg(watched + QStringLiteral("/later/IMG_2.jpg"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 2; }));
  QTest::qWait(400);
  EXPECT_EQ(PhotoList().size(), 2);
  EXPECT_EQ(PhotoList().at(1)->SourceName, watched + QStringLiteral("/later/IMG_2.jpg"));
}

TEST_F(WatchedFolderTest, PhotosThatArrivedWhileNobodyWatchedAreImportedWhenTheWatchStarts) {
  writeJpeg(watched + QStringLiteral("/IMG_1.JPG"));
  QDir().mkpath(watched + QStringLiteral("/card"));
  writeJpeg(watched + QStringLiteral("/card/IMG_2.jpg"));
  QTest::qWait(200); // older than the settle time, as files left from before a restart are
  make();
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 2; }));
  QTest::qWait(400);
  EXPECT_EQ(PhotoList().size(), 2);
}

TEST_F(WatchedFolderTest, AWatchedFolderHoldingTheStoreImportsOnlyNewPhotos) {
  EditClientConfig([this](TClientConfig& config) { config.MonitorPath = home(); });
  make();
  writeJpeg(folder(QStringLiteral("camera")) + QStringLiteral("/IMG_1.JPG"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  // The stored photo and its thumbnail arrive in the watched tree too; they are not photos to import.
  QTest::qWait(500);
  controller->watchedFolder().rescan();
  EXPECT_EQ(PhotoList().size(), 1);
  EXPECT_EQ(WatchedFolderImport::photosInWatchedFolder(), QStringList{home(QStringLiteral("camera/IMG_1.JPG"))});
}

TEST_F(WatchedFolderTest, AHalfWrittenFileWaitsUntilItIsClosed) {
  options.settleMs = 60'000;
  make();
  const QByteArray bytes = jpegBytes(photo(300, 200));
  QFile file(watched + QStringLiteral("/IMG_3.JPG"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.left(bytes.size() / 2));
  ASSERT_TRUE(file.flush());
  QDir().mkpath(watched + QStringLiteral("/other")); // makes the folder listed again
  QTest::qWait(300);
  EXPECT_EQ(PhotoList().size(), 0);
  EXPECT_TRUE(logged.isEmpty()) << "not even tried";

  file.write(bytes.mid(bytes.size() / 2));
  file.close();
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  EXPECT_EQ(readAll(PhotoList().at(0)->FileName), bytes);
}

TEST_F(WatchedFolderTest, ACorruptFileIsLoggedOnceAndSkipped) {
  make();
  write(watched + QStringLiteral("/broken.jpg"), QByteArray(64, 'x'));
  ASSERT_TRUE(waitUntil([this] { return !logged.isEmpty(); }));
  EXPECT_TRUE(logged[0].startsWith(QStringLiteral("导入照片失败：") + watched + QStringLiteral("/broken.jpg|操作失败 ")));
  writeJpeg(watched + QStringLiteral("/good.jpg"));
  QDir().mkpath(watched + QStringLiteral("/again"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  QTest::qWait(400);
  EXPECT_EQ(logged.filter(QStringLiteral("broken.jpg")).size(), 1);
  EXPECT_EQ(UserInfoSnapshot().FileID, 42) << "the broken file took no number";
  EXPECT_TRUE(filesIn(home(QStringLiteral("Photo"))).isEmpty());
}

// A watched photo imported while nothing waits for upload (offline, or uploads off) leaves the
// overall upload bar idle, not running as a busy indicator.
TEST_F(WatchedFolderTest, AnEmptyUploadQueueLeavesTheUploadBarIdle) {
  QProgressBar bar;
  ImportWindow window;
  window.pbFTPTrans = &bar;
  ImportHandOvers handOvers;
  handOvers.uploadQueueLength = [] { return 0; };
  controller = std::make_unique<ImportController>(window, &pages, handOvers, logging, options);
  controller->applyMonitorSettings();
  writeJpeg(watched + QStringLiteral("/IMG_1.JPG"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  EXPECT_EQ(bar.maximum(), 1);
}

// The station restarts with a watched photo's source still in the folder: a rescan of the
// folder (a new subfolder, the timed import) imports only what is new, never that file again.
TEST_F(WatchedFolderTest, AFileImportedBeforeARestartIsNotImportedAgain) {
  LocalRecordDatabase database(home(QStringLiteral("data")));
  ImportHandOvers handOvers;
  handOvers.database = [&database] { return &database; };
  const auto start = [&] {
    controller = std::make_unique<ImportController>(ImportWindow{}, &pages, handOvers, logging, options);
    controller->applyMonitorSettings();
  };
  start();
  writeJpeg(watched + QStringLiteral("/IMG_1.JPG"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));

  controller.reset();
  clearLibrary();
  start();
  writeJpeg(watched + QStringLiteral("/IMG_2.JPG"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  controller->watchedFolder().rescan();
  QTest::qWait(400);
  ASSERT_EQ(PhotoList().size(), 1);
  EXPECT_EQ(PhotoList().at(0)->SourceName, watched + QStringLiteral("/IMG_2.JPG"));
}

// A station killed in the middle of a watched photo's import restarts with the source still
// in the folder and the import recorded as begun: the photo keeps the name it was given and is
// never stored twice; once the journal lists it, the recovery brings it back instead.
struct CutShortCase {
  const char* name;
  bool stored;         // the photo reached the store before the kill
  bool journaled;      // and was journaled with its work
};

void PrintTo(const CutShortCase& c, std::ostream* out) { *out << c.name; }

class WatchedImportCutShort : public WatchedFolderTest, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(WatchedImportCutShort, KeepsItsNameAndIsNeverStoredTwice) {
  const CutShortCase& c = GetParam();
  LocalRecordDatabase database(home(QStringLiteral("data")));
  const QString source = watched + QStringLiteral("/IMG_7.JPG");
  writeJpeg(source);
  QTest::qWait(200); // settled, as a file left from before the kill is
  const QString batch = QStringLiteral("ABCD") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
                        QStringLiteral("00008");
  const QString photoPath = home(QStringLiteral("Photo/") + batch + QStringLiteral("/dabcd00000040.jpg"));
  const QString thumbPath = home(QStringLiteral("Photo/") + batch + QStringLiteral("/dABCD00000040_t.JPG"));
  const auto sourceFile = LocalRecordDatabase::SourceFile::of(source);
  ASSERT_TRUE(database.recordImportStarted(sourceFile, {photoPath, thumbPath, batch, 40}));
  if (c.stored) {
    write(photoPath, readAll(source));
    write(thumbPath, readAll(source));
  }
  ImportHandOvers handOvers;
  handOvers.database = [&database] { return &database; };
  handOvers.journalListsPhoto = [&](const QString& path) { return c.journaled && path == photoPath; };
  controller = std::make_unique<ImportController>(ImportWindow{}, &pages, handOvers, logging, options);
  controller->applyMonitorSettings();

  if (c.journaled) {
    ASSERT_TRUE(waitUntil([&] { return database.wasImported(sourceFile); }));
    QTest::qWait(300);
    EXPECT_EQ(PhotoList().size(), 0) << "the recovery puts it back, not the import";
  } else {
    ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
    EXPECT_EQ(PhotoList().at(0)->FileName, photoPath);
    EXPECT_EQ(PhotoList().at(0)->ThumbName, thumbPath);
    EXPECT_EQ(PhotoList().at(0)->ID, 40);
    EXPECT_EQ(readAll(photoPath), readAll(source));
    EXPECT_TRUE(database.wasImported(sourceFile));
    EXPECT_FALSE(database.pendingImport(sourceFile).has_value());
  }
  EXPECT_EQ(UserInfoSnapshot().FileID, 41) << "no new number taken";
  EXPECT_EQ(filesIn(home(QStringLiteral("Photo/") + batch)),
            QStringList({QStringLiteral("dABCD00000040_t.JPG"), QStringLiteral("dabcd00000040.jpg")}));
  EXPECT_EQ(QDir(home(QStringLiteral("Photo"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{batch})
      << "no copy in another batch folder";
}

INSTANTIATE_TEST_SUITE_P(Table, WatchedImportCutShort,
                         ::testing::Values(CutShortCase{"killed before the photo was stored", false, false},
                                           CutShortCase{"killed before the journal saved", true, false},
                                           CutShortCase{"killed before the source was marked", true, true}));

// Every watched photo asks for the day's log to be saved. The save rewrites the whole file,
// so it must not run on the UI thread: here the file is held by a reader stuck on it (a FIFO
// in its place), and the photo still reaches the list while the save waits. The save still
// happens once the file is free.
TEST_F(WatchedFolderTest, APhotosLogSaveNeverHoldsTheUiThread) {
  SetLogEnabledQuery([] { return true; });
  ClearLogList();
  HeldLogFile held(15'000);
  ASSERT_TRUE(held.created());
  make();
  AddLog(QStringLiteral("marker"), kLogSucceeded, 1);
  writeJpeg(watched + QStringLiteral("/IMG_5.JPG"));
  const bool listed = waitUntil([] { return PhotoList().size() == 1; });
  const bool releasedByWatchdog = held.finish();
  EXPECT_TRUE(listed);
  EXPECT_FALSE(releasedByWatchdog) << "the UI thread waited for the log file";
  FlushLogSaves();
  EXPECT_TRUE(QFileInfo(TodayLogFile()).isFile()) << "the save asked for never came";
  ClearLogList();
  SetLogEnabledQuery(nullptr);
}

TEST_F(WatchedFolderTest, OtherModesDoNotWatchAndTheFolderIsCreated) {
  EditClientConfig([this](TClientConfig& config) {
    config.MonitorMode = 1;
    config.MonitorPath = home(QStringLiteral("made/here"));
  });
  make();
  EXPECT_TRUE(QFileInfo(home(QStringLiteral("made/here"))).isDir());
  EXPECT_FALSE(controller->watchedFolder().isWatching());
}

} // namespace
