/*
 * Runs photo imports on real files and checks what is stored, reported, numbered, logged and
 * remembered. A batch is built from one settings object and advanced by step() until that returns
 * false; it reports each photo as a message to a target, whose handler in run() then finishes the
 * source file. With a data folder set, imports are recorded in a database there, so later batches
 * can recognise their sources. The last two tests run the same batch on its worker thread instead
 * of stepping it by hand.
 */
#include "FileQueries.h"
#include "import/ImportBatchRun.h"
#include "import/ImportedSource.h"
#include "ImportTestSupport.h"
#include "ImportWorkerFlag.h"
#include "records/LocalRecordDatabase.h"
#include "RecordingMessageTarget.h"
#include "import/TImportPhotoThread.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <mutex>

using namespace TestPictures;

namespace {

class ImportBatchRunTest : public ImportTestHome {
protected:
  // Common starting values; tests change single fields afterwards. No data folder is given here,
  // so a plain batch remembers nothing for the next one, and pacingMs of 0 leaves out the pause
  // between photos.
  ImportBatchSettings settings(ImportBatchSettings::Mode mode, QStringList paths) {
    ImportBatchSettings s;
    s.mode = mode;
    s.paths = std::move(paths);
    s.batchFolder = QStringLiteral("ABCD240612123456");
    s.storeFolder = home(QStringLiteral("Photo/"));
    s.namePrefix = QStringLiteral("ABCD");
    s.paper = 2;
    s.pacingMs = 0;
    // The batch may log from several threads at once, so the list is locked here and in
    // logLines(). A line is the sign for success or failure, the action, a bar and the detail, as
    // in -action|detail.
    s.log = [this](const QString& action, const QString& nodes, bool success) {
      std::lock_guard lock(m_logMutex);
      m_log.append((success ? QStringLiteral("+") : QStringLiteral("-")) + action + u'|' + nodes);
    };
    return s;
  }

  // Runs the batch to its end, keeping a copy of every reported record. Each report ends its
  // source's import as the window does once it journaled the photo.
  QList<PhotoRecord> run(const ImportBatchSettings& s) {
    QList<PhotoRecord> records;
    // Stays null without a data folder, and FinishImportedSource is then called with a null
    // database. It is opened anew for each run and closed at the end, so what a later run knows of
    // earlier ones comes from disk.
    std::unique_ptr<LocalRecordDatabase> database;
    if (!s.dataFolder.isEmpty()) {
      database = std::make_unique<LocalRecordDatabase>(s.dataFolder);
    }
    RecordingMessageTarget target;
    // The handler refers to locals of this method. They are declared before the batch and so
    // outlive it, even while it still winds down.
    target.onSend = [&records, &database, &s](WindowMessage message, qint64, const MessagePayload& payload) {
      if (message == WindowMessage::WM_PHOTO_IMPORTED) {
        // The record is copied by value, because the caller reads the list after the batch and its
        // messages are gone.
        records.append(*payload.record<PhotoRecord>());
        // With deleteSource set, the source file is removed at this point, after the report and
        // not while the photo is being stored.
        FinishImportedSource(database.get(), records.last().SourceName, s.deleteSource);
      }
    };
    ImportBatchRun batch(s, target);
    while (batch.step()) {
    }
    // The batch's own count must match the reports: one message for each imported photo.
    EXPECT_EQ(batch.importedCount(), records.size());
    return records;
  }

  static QStringList sources(const QList<PhotoRecord>& records) {
    QStringList list;
    for (const PhotoRecord& record : records) {
      list.append(record.SourceName);
    }
    return list;
  }

  QStringList logLines() {
    std::lock_guard lock(m_logMutex);
    return m_log;
  }

  std::mutex m_logMutex;
  QStringList m_log;
};

TEST_F(ImportBatchRunTest, LockedScanEntersOnlyMatchingTopFoldersAndStillTakesRootFiles) {
  const QString card = folder(QStringLiteral("card"));
  writeJpeg(card + QStringLiteral("/root.JPG"));
  // Written in reverse order, so the expected list shows that files come sorted by name and not by
  // creation.
  writeJpeg(card + QStringLiteral("/DCIM/100CANON/IMG_0002.jpg"));
  writeJpeg(card + QStringLiteral("/DCIM/100CANON/IMG_0001.jpg"));
  writeJpeg(card + QStringLiteral("/DCIM/MISC/deep.png"));
  writeJpeg(card + QStringLiteral("/PRIVATE/skip.jpg"));
  writeJpeg(card + QStringLiteral("/notes.txt"));
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  s.lockedScan = true;
  s.scanFolder = QStringLiteral("DCIM");

  // PRIVATE is the only folder left out; MISC is below DCIM and is not filtered. Files in folders
  // come before those in the root, and the ending is matched without regard to case.
  EXPECT_EQ(sources(run(s)), QStringList({card + QStringLiteral("/DCIM/100CANON/IMG_0001.jpg"),
                                          card + QStringLiteral("/DCIM/100CANON/IMG_0002.jpg"),
                                          card + QStringLiteral("/DCIM/MISC/deep.png"),
                                          card + QStringLiteral("/root.JPG")}))
      << "the filter applies to the root's own folders only";

  s.lockedScan = false;
  clearLibrary();
  QDir(home(QStringLiteral("Photo"))).removeRecursively();
  // The fifth is PRIVATE/skip.jpg. The text file is not taken in either run.
  EXPECT_EQ(run(s).size(), 5) << "without the lock every folder is scanned";
}

TEST_F(ImportBatchRunTest, PhotosAreNumberedInSourceOrderFromFileId) {
  // The counter is shared by the whole process; numbers are handed out from this value on.
  EditUserInfo([](TUserInfo& user) { user.FileID = 123456789; });
  const QString card = folder(QStringLiteral("card"));
  for (int i = 1; i <= 7; ++i) {
    // One digit each keeps the order by name equal to the order by number.
    writeJpeg(card + QStringLiteral("/IMG_%1.JPG").arg(i), 320, 240);
  }
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  // Two photos can be prepared at the same time and finish in either order, yet the numbers must
  // follow the source order.
  s.parallelism = 2;
  const QList<PhotoRecord> records = run(s);
  ASSERT_EQ(records.size(), 7);
  const QString batch = home(QStringLiteral("Photo/ABCD240612123456/"));
  for (int i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].SourceName, card + QStringLiteral("/IMG_%1.JPG").arg(i + 1));
    // The photo's name is in lower case while the thumbnail keeps the prefix's case and ends in
    // _t.JPG. The first photo is dabcd123456789.jpg, the seventh dabcd123456795.jpg.
    EXPECT_EQ(records[i].FileName, batch + QStringLiteral("dabcd%1.jpg").arg(123456789 + i));
    EXPECT_EQ(records[i].ThumbName, batch + QStringLiteral("dABCD%1_t.JPG").arg(123456789 + i));
  }
  const PhotoRecord& first = records.first();
  EXPECT_EQ(first.Folder, QStringLiteral("ABCD240612123456"));
  EXPECT_EQ(first.ID, 0);
  EXPECT_EQ(first.Copies, 1);
  EXPECT_EQ(first.Paper, 2);
  EXPECT_EQ(first.ColorIndex, -1);
  EXPECT_DOUBLE_EQ(first.Scale, 0.2);
  EXPECT_FALSE(first.Selected || first.Printered || first.UpLoaded);
  // The counter points to the next free number, 123456796, so a following batch cannot reuse one
  // of these.
  EXPECT_EQ(UserInfoSnapshot().FileID, 123456789 + 7);
}

TEST_F(ImportBatchRunTest, DeletingSourcesKeepsTheirCreationTime) {
  const QString card = folder(QStringLiteral("card"));
  writeJpeg(card + QStringLiteral("/IMG_1.JPG"));
  // Read before the run, because the source no longer exists afterwards.
  const QDateTime created = GetFileTime(card + QStringLiteral("/IMG_1.JPG"), FileTimeKind::Creation);
  ASSERT_TRUE(created.isValid());
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  s.deleteSource = true;
  const QList<PhotoRecord> records = run(s);
  ASSERT_EQ(records.size(), 1);
  EXPECT_FALSE(QFile::exists(card + QStringLiteral("/IMG_1.JPG")));
  EXPECT_EQ(records[0].FileCreateTime, created);
  EXPECT_TRUE(QFile::exists(records[0].FileName));
}

TEST_F(ImportBatchRunTest, ACorruptFileIsSkippedInScanModeWithoutUsingANumber) {
  const QString card = folder(QStringLiteral("card"));
  writeJpeg(card + QStringLiteral("/a.jpg"));
  // A hundred letters are no picture, so the file has the right name but cannot be decoded.
  write(card + QStringLiteral("/b.jpg"), QByteArray(100, 'x'));
  writeJpeg(card + QStringLiteral("/c.jpg"));
  const QList<PhotoRecord> records = run(settings(ImportBatchSettings::Mode::Scan, {card}));
  EXPECT_EQ(sources(records), QStringList({card + QStringLiteral("/a.jpg"), card + QStringLiteral("/c.jpg")}));
  // a.jpg took 00000000, and c.jpg gets 00000001 although b.jpg stood between them: a number is
  // used up only by a photo that is really imported. Short numbers are padded to eight digits.
  EXPECT_TRUE(records[1].FileName.endsWith(QStringLiteral("dabcd00000001.jpg")));
  const QStringList log = logLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("-导入照片失败：") + card + QStringLiteral("/b.jpg|操作失败 ")));
  // Photos appear under their final name only; a failure must not leave a temporary .part file in
  // the batch folder.
  EXPECT_FALSE(filesIn(home(QStringLiteral("Photo/ABCD240612123456"))).join(u' ').contains(QStringLiteral(".part")));
}

// Chosen files: a bad one is skipped with its reason in the log and the rest are imported,
// a JPEG with a wrong extension among them; the batch counts both.
TEST_F(ImportBatchRunTest, ABadChosenFileIsSkippedAndTheRestImported) {
  const QString files = folder(QStringLiteral("files"));
  writeJpeg(files + QStringLiteral("/a.jpg"));
  write(files + QStringLiteral("/b.jpg"), {});
  writeJpeg(files + QStringLiteral("/c.jpg"));
  // Holds JPEG data under a .png name and still counts as a good photo, because the content
  // decides.
  writeJpeg(files + QStringLiteral("/d.png"));
  const QStringList chosen{files + QStringLiteral("/a.jpg"), files + QStringLiteral("/b.jpg"),
                           files + QStringLiteral("/c.jpg"), files + QStringLiteral("/d.png")};
  RecordingMessageTarget target;
  // Stepped here without run(), since failedCount() has to be read from the batch itself after its
  // end.
  ImportBatchRun batch(settings(ImportBatchSettings::Mode::Files, chosen), target);
  while (batch.step()) {
  }
  EXPECT_EQ(batch.importedCount(), 3);
  EXPECT_EQ(batch.failedCount(), 1);
  const QStringList log = logLines();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("-导入照片失败：") + files + QStringLiteral("/b.jpg|操作失败 文件是空的")))
      << qPrintable(log[0]);
  EXPECT_EQ(filesIn(home(QStringLiteral("Photo/ABCD240612123456"))).size(), 6) << "three photos and their thumbnails";
}

TEST_F(ImportBatchRunTest, ACardPulledOutEndsItsScanQuietly) {
  const QString card = folder(QStringLiteral("card"));
  for (int i = 1; i <= 12; ++i) {
    // Padded to two digits, so that IMG_02 sorts before IMG_10.
    writeJpeg(card + QStringLiteral("/IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
  }
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  s.parallelism = 1;
  RecordingMessageTarget target;
  ImportBatchRun batch(s, target);
  // One step imports the first photo and may leave others already being prepared when the card
  // disappears.
  ASSERT_TRUE(batch.step());
  ASSERT_TRUE(QDir(card).removeRecursively());
  while (batch.step()) {
  }
  EXPECT_GE(batch.importedCount(), 1);
  // A range and not one number, because how many photos were read before the folder vanished
  // depends on timing. Twelve were on the card, so the limit shows that the scan stopped.
  EXPECT_LE(batch.importedCount(), 3) << "only photos already being prepared can still arrive";
  EXPECT_LE(logLines().size(), 2) << "the rest of the card is not tried file by file";
}

// A source file imported once is not imported again by a later batch (a rescan, the timed
// import, a restart); the same name with other content is a new photo.
TEST_F(ImportBatchRunTest, ASourceFileImportedBeforeIsNotImportedAgain) {
  const QString watched = folder(QStringLiteral("watched"));
  writeJpeg(watched + QStringLiteral("/a.jpg"));
  writeJpeg(watched + QStringLiteral("/b.jpg"));
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {watched});
  // The database in this folder outlives each run() and is what makes the later batches skip known
  // files.
  s.dataFolder = home(QStringLiteral("data"));
  ASSERT_EQ(run(s).size(), 2);

  writeJpeg(watched + QStringLiteral("/c.jpg"));
  // Only the new file is taken, though the scan finds a.jpg and b.jpg again; with nothing new, the
  // next run imports nothing.
  EXPECT_EQ(sources(run(s)), QStringList{watched + QStringLiteral("/c.jpg")});
  EXPECT_TRUE(run(s).isEmpty());

  QFile::remove(watched + QStringLiteral("/a.jpg"));
  writeJpeg(watched + QStringLiteral("/a.jpg"), 50, 30);
  QFile touched(watched + QStringLiteral("/a.jpg"));
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  // Sets the time a minute ahead, so the new a.jpg differs from the old one in time as well as
  // size even when both were written within the same clock tick. The file must be open for its
  // time to be set.
  ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  touched.close();
  EXPECT_EQ(sources(run(s)), QStringList{watched + QStringLiteral("/a.jpg")});
}

// A card imported again after a crash cut its import short: a source whose photo was stored
// but not yet journaled keeps its name and number (no second copy); one the journal lists is
// left to the recovery, then counts as imported (and is deleted when the batch deletes).
TEST_F(ImportBatchRunTest, ASourceWhoseImportACrashCutShortIsNeverStoredTwice) {
  const QString card = folder(QStringLiteral("card"));
  writeJpeg(card + QStringLiteral("/a.jpg"));
  writeJpeg(card + QStringLiteral("/b.jpg"), 50, 30);
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  s.dataFolder = home(QStringLiteral("data"));
  s.deleteSource = true;
  // An earlier batch's folder, ending in 000001, while this run's own batchFolder ends in 123456.
  // Where a file lands therefore shows which import it was counted to.
  const QString folderPath = home(QStringLiteral("Photo/ABCD240612000001/"));
  // Rebuilds the state after a crash: the database notes the import as started, with its planned
  // names and number, and the photo is in the store, but the thumbnail is missing. The database
  // closes when the lambda returns, before the batch runs.
  const auto pendingFor = [&](const QString& name, qint64 id) {
    LocalRecordDatabase database(s.dataFolder);
    const QString photo = folderPath + name + QStringLiteral(".jpg");
    ASSERT_TRUE(database.recordImportStarted(LocalRecordDatabase::SourceFile::of(card + u'/' + name + QStringLiteral(".jpg")),
                                             {photo, folderPath + name + QStringLiteral("_t.jpg"),
                                              QStringLiteral("ABCD240612000001"), id}));
    write(photo, readAll(card + u'/' + name + QStringLiteral(".jpg")));
  };
  pendingFor(QStringLiteral("a"), 7);
  pendingFor(QStringLiteral("b"), 8);
  {
    LocalRecordDatabase database(s.dataFolder); // the killed run had written a's upload row
    ASSERT_TRUE(database.insertUpload({QStringLiteral("M"), QStringLiteral("ABCD240612000001"), QStringLiteral("a"),
                                       QStringLiteral("2024-06-12 10:00:00")}));
  }
  // Only b.jpg counts as journaled, so the two sources take the two different paths: a.jpg is
  // finished by this batch, b.jpg is left to the recovery.
  s.journalListsPhoto = [&](const QString& path) { return path == folderPath + QStringLiteral("b.jpg"); };
  const int fileIdBefore = int(UserInfoSnapshot().FileID);

  const QList<PhotoRecord> records = run(s);
  ASSERT_EQ(records.size(), 1) << "the journaled one is the recovery's";
  EXPECT_EQ(records[0].FileName, folderPath + QStringLiteral("a.jpg"));
  EXPECT_EQ(records[0].Folder, QStringLiteral("ABCD240612000001"));
  EXPECT_EQ(int(UserInfoSnapshot().FileID), fileIdBefore) << "no new number";
  EXPECT_FALSE(QFile::exists(card + QStringLiteral("/a.jpg")));
  // The source of b.jpg is deleted although the batch did not report it, because a journaled photo
  // counts as imported.
  EXPECT_FALSE(QFile::exists(card + QStringLiteral("/b.jpg")));
  // The missing thumbnail was made for a.jpg, which this batch finished, but not for b.jpg, whose
  // completion belongs to the recovery.
  EXPECT_EQ(filesIn(folderPath), QStringList({QStringLiteral("a.jpg"), QStringLiteral("a_t.jpg"), QStringLiteral("b.jpg")}));
  // Neither photo was stored a second time under the new batch.
  EXPECT_EQ(filesIn(home(QStringLiteral("Photo/") + s.batchFolder)), QStringList());
  LocalRecordDatabase db(s.dataFolder);
  QSqlQuery rows(QSqlDatabase::database(db.connectionName()));
  ASSERT_TRUE(rows.exec(QStringLiteral("select count(*) from upload where fileno = 'a'")) && rows.next());
  EXPECT_EQ(rows.value(0).toInt(), 1) << "a second upload row for the photo";
}

TEST_F(ImportBatchRunTest, UploadRowsStoreNamesWithQuotesExactly) {
  const QString card = folder(QStringLiteral("card"));
  writeJpeg(card + QStringLiteral("/a.jpg"));
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  // An apostrophe ends a text literal in SQL, so these values would break or alter a statement put
  // together from strings. They go into the prefix, the folder and the account id.
  s.namePrefix = QStringLiteral("O'K");
  s.batchFolder = QStringLiteral("O'K24061200001");
  s.dataFolder = home(QStringLiteral("data"));
  s.mid = QStringLiteral("m'1");
  ASSERT_EQ(run(s).size(), 1);

  LocalRecordDatabase db(home(QStringLiteral("data")));
  QSqlQuery query(QSqlDatabase::database(db.connectionName()));
  ASSERT_TRUE(query.exec(QStringLiteral("select mid, fileurl, fileno, Date, Download, pflag from upload")));
  ASSERT_TRUE(query.next());
  EXPECT_EQ(query.value(0).toString(), QStringLiteral("m'1"));
  EXPECT_EQ(query.value(1).toString(), QStringLiteral("O'K24061200001"));
  // The stored photo's base name without its ending: d, the prefix in lower case, then the number
  // padded to eight digits.
  EXPECT_EQ(query.value(2).toString(), QStringLiteral("do'k00000000"));
  EXPECT_EQ(query.value(3).toString().size(), 19) << "yyyy-MM-dd HH:mm:ss";
  EXPECT_EQ(query.value(4).toInt(), 0);
  EXPECT_EQ(query.value(5).toInt(), 0);
  EXPECT_FALSE(query.next());
}

TEST_F(ImportBatchRunTest, TheWorkerThreadReportsEachPhotoThenItsEnd) {
  const QString card = folder(QStringLiteral("card"));
  writeJpeg(card + QStringLiteral("/a.jpg"));
  writeJpeg(card + QStringLiteral("/b.jpg"));
  RecordingMessageTarget target;
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  // The thread pauses this long between photos, so the reports come with a gap, unlike in the
  // stepped runs.
  s.pacingMs = 50;
  // Created with plain new and not deleted here, because this worker destroys itself when done; an
  // owning pointer would free it twice.
  auto* worker = new TImportPhotoThread(s, target);
  // The flag is already set by construction, before the thread starts, so a second import can be
  // held back from that moment.
  EXPECT_TRUE(ImportWorkerAlive());
  // Taken before start(), while the object certainly exists. It turns null when the worker is
  // destroyed, which can be waited for without touching the freed object.
  QPointer<TImportPhotoThread> alive(worker);
  worker->start();
  // Two photos and the end message make three.
  ASSERT_TRUE(target.waitForCount(3));
  ASSERT_TRUE(waitUntil([&] { return alive.isNull(); })) << "the worker frees itself";
  EXPECT_FALSE(ImportWorkerAlive());
  const QList<RecordingMessageTarget::Entry> entries = target.entries();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].message, WindowMessage::WM_PHOTO_IMPORTED);
  // The first parameter is the running count of imported photos, starting at 1.
  EXPECT_EQ(entries[0].wParam, 1);
  EXPECT_EQ(entries[1].wParam, 2);
  EXPECT_EQ(entries[2].message, WindowMessage::WM_IMPORT_FINISHED);
  // Messages are sent from the worker's own thread, so a receiver has to be ready for a call from
  // outside the main thread.
  EXPECT_NE(entries[0].thread, QThread::currentThread());
}

TEST_F(ImportBatchRunTest, AWorkerAskedToEndStopsBetweenPhotos) {
  const QString card = folder(QStringLiteral("card"));
  for (int i = 1; i <= 20; ++i) {
    writeJpeg(card + QStringLiteral("/IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
  }
  RecordingMessageTarget target;
  ImportBatchSettings s = settings(ImportBatchSettings::Mode::Scan, {card});
  s.pacingMs = 10'000; // the pause is cut short by the request
  auto worker = std::make_unique<TImportPhotoThread>(s, target);
  worker->start();
  // Waits until the first photo is reported, so the request arrives in the long pause before the
  // second.
  ASSERT_TRUE(target.waitForCount(1));
  worker->requestEnd();
  // The limit of 5 seconds is half the pause: a worker that slept it out would fail here.
  ASSERT_TRUE(worker->wait(5000));
  EXPECT_EQ(target.entriesOf(WindowMessage::WM_PHOTO_IMPORTED).size(), 1);
  // A worker that is stopped early still sends its end message, once.
  EXPECT_EQ(target.entriesOf(WindowMessage::WM_IMPORT_FINISHED).size(), 1);
  // One photo and its thumbnail. Whatever was prepared ahead must leave no file in the batch
  // folder.
  EXPECT_EQ(filesIn(home(QStringLiteral("Photo/ABCD240612123456"))).size(), 2) << "prepared photos were discarded";
}

} // namespace
