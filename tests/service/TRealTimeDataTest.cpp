/*
 * Exercises the crash journal of the photo station against a real file: a test puts changes in,
 * drops the journal object without calling shutdown() to imitate a crash, then loads the same path
 * again and looks at what came back. The fixture supplies the temporary folder and sample photos
 * and jobs, and the parameterised suite derived from it puts unusable things at the journal's path
 * before loading. Adding and removing calls take a flag that asks for the change to be on disk
 * before they return, and their result tells Done, NotFound and NotSaved apart. The last test
 * skips the file and checks the item conversions directly.
 */
#include "FileWriteLock.h"
#include "PrintTask.h"
#include "RealTimeItems.h"
#include "TRealTimeData.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Change = TRealTimeData::JournalChange;

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary folder
// and starts without a journal. Within a test the folder outlives the journal objects, which is
// what lets a second open() find what the first one left.
class TRealTimeDataTest : public ::testing::Test {
protected:
  QString journalPath() const { return m_dir.filePath(QStringLiteral("RealTime.xml")); }
  QString programFolder() const { return m_dir.path() + u'/'; }

  // Drops the result of load(), so tests that care whether the journal was created or replaced
  // construct it themselves. Calling this again after the previous object is gone plays the next
  // start of the station.
  std::unique_ptr<TRealTimeData> open() {
    auto journal = std::make_unique<TRealTimeData>(journalPath(), programFolder());
    journal->load();
    return journal;
  }

  // Gives empty bytes when the file cannot be opened, so a check on the contents fails instead of
  // the helper.
  QByteArray fileBytes() const {
    QFile file(journalPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A failed ASSERT here returns from this helper only, not from the calling test. The bytes are
  // flushed when the QFile goes out of scope, before the caller loads the journal.
  void writeJournal(const QByteArray& bytes) const {
    QFile file(journalPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // FileName depends on the name alone, so calling this twice with one name gives the same journal
  // key. Tests rely on that to look up or remove a photo without keeping the record.
  static PhotoRecord photo(const QString& name, int tag = 0, bool selected = false, int copies = 1) {
    PhotoRecord photo;
    photo.SourceName = QStringLiteral("/media/card/DCIM/") + name;
    photo.FileName = QStringLiteral("/station/Photo/20240601/") + name;
    photo.Folder = QStringLiteral("20240601");
    photo.Tag = tag;
    photo.Selected = selected;
    photo.Copies = copies;
    return photo;
  }

  // Fills a job in place and leaves JobId, State and SubmittedTo alone. Two jobs filled with the
  // same path therefore have the same text but keep the different identities they were constructed
  // with.
  static void fillJob(PrintTask& job, const QString& photoPath) {
    job.PhotoPath = photoPath;
    job.FramePath = QStringLiteral("/station/Frame/Sea.png");
    job.PrinterName = QStringLiteral("DS40");
    job.PaperIndex = 1;
    job.Copies = 2;
    job.ColorTemplateIndex = 3;
    job.ExtraCosts = {ExtraCostItem{QStringLiteral("钥匙扣"), 5, 1}};
  }

  QTemporaryDir m_dir;
};

TEST_F(TRealTimeDataTest, ANewJournalHasTheListsInOrderInGb2312AndNothingPending) {
  auto journal = std::make_unique<TRealTimeData>(journalPath(), programFolder());
  EXPECT_EQ(journal->load(), TRealTimeData::LoadResult::Created);
  EXPECT_FALSE(journal->recoveryPending());
  const QByteArray bytes = fileBytes();
  ASSERT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
  const auto root = Xml::parse(bytes);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, QStringLiteral("RealTimeData"));
  QStringList names;
  for (const XmlElement& child : root->children) {
    names.append(child.name);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("RealRecover"), QStringLiteral("FileList"), QStringLiteral("FileTransInfo"),
                                QStringLiteral("FilePrintRecord"), QStringLiteral("UploadPrintRecord"),
                                QStringLiteral("UploadFileRecord")}));
  // NeedRecover is already 1 on disk although recoveryPending() is false: the flag speaks to the
  // next start, which must see it set unless this run ends cleanly.
  EXPECT_EQ(root->children[0].attributes,
            (QList<std::pair<QString, QString>>{{QStringLiteral("NeedRecover"), QStringLiteral("1")},
                                                {QStringLiteral("Login"), QStringLiteral("0")}}));
}

// A crash leaves NeedRecover set, even with nothing journaled: the next start is asked, and
// everything journaled comes back, Chinese text included.
TEST_F(TRealTimeDataTest, WorkJournaledBeforeACrashIsThereAtTheNextStart) {
  QString jobId;
  {
    auto journal = open();
    EXPECT_EQ(journal->setLogin(true), Change::Done);
    PhotoRecord first = photo(QStringLiteral("照片1.jpg"), 2, true, 3);
    // The quotes inside the name must survive being stored within an XML attribute, and the
    // Chinese text must survive the gb2312 encoding.
    first.Extracost = {ExtraCostItem{QStringLiteral("相框 \"大\""), 12.5, 2}};
    // These photos do not ask for an immediate save; the durable changes further down in this
    // block follow them, and the photos are expected back after the crash as well.
    journal->journalPhoto(first, false);
    journal->journalPhoto(photo(QStringLiteral("b.jpg"), 2, false, 5), false);
    journal->journalPhoto(photo(QStringLiteral("c.jpg"), 7, true, 1), false);
    UploadTask task;
    task.LocalFile = programFolder() + QStringLiteral("Photo/20240601/b.jpg");
    task.FileName = QStringLiteral("b.jpg");
    task.DestPath = QStringLiteral("/uploads/20240601");
    // The stored frame is a path on the upload side. Reading it back below with a local frame
    // folder keeps the file name and swaps the folder, so /frames/Sea.png becomes
    // /station/Frame/Sea.png.
    task.Frame = QStringLiteral("/frames/Sea.png");
    task.Scale = 50;
    task.Compress = 1;
    EXPECT_EQ(journal->journalTransferTask(task, true), Change::Done);
    PrintTask job;
    fillJob(job, QStringLiteral("/station/Photo/20240601/c.jpg"));
    EXPECT_EQ(journal->journalPrintJob(job, true), Change::Done);
    jobId = job.JobId;
    EXPECT_EQ(journal->journalPrintRecord(QStringLiteral("mid=m1&count=2&fileno=c&type=0"), true), Change::Done);
    EXPECT_EQ(journal->journalUploadRecord(QStringLiteral("fileurl=u&fileno=b&pflag=0&LocalPath=/station/Photo/20240601/"), true),
              Change::Done);
  } // no shutdown: the program died

  auto journal = open();
  EXPECT_TRUE(journal->recoveryPending());
  EXPECT_TRUE(journal->loginAtLoad());
  // Each entry holds the tag, the number of photos and the copies of the selected ones. Tag 2 has
  // two photos, with 3 copies selected and 5 not, hence {2, 2, 3}; the 5 would show up in the sum
  // if selection were ignored.
  EXPECT_EQ(journal->groupSummary(), (QList<TRealTimeData::GroupSummary>{{2, 2, 3}, {7, 1, 1}}));
  const QList<PhotoRecord> photos = journal->photos();
  ASSERT_EQ(photos.size(), 3);
  EXPECT_EQ(photos[0].FileName, QStringLiteral("/station/Photo/20240601/照片1.jpg"));
  ASSERT_EQ(photos[0].Extracost.size(), 1);
  EXPECT_EQ(photos[0].Extracost[0].name, QStringLiteral("相框 \"大\""));
  EXPECT_EQ(photos[0].Extracost[0].price, 12.5);
  EXPECT_EQ(photos[0].Extracost[0].count, 2);
  const QList<UploadTask> tasks = journal->transferTasks(QStringLiteral("/station/Frame"));
  ASSERT_EQ(tasks.size(), 1);
  EXPECT_EQ(tasks[0].LocalFile, programFolder() + QStringLiteral("Photo/20240601/b.jpg"));
  EXPECT_EQ(tasks[0].Frame, QStringLiteral("/station/Frame/Sea.png"));
  EXPECT_EQ(tasks[0].Process, 1);
  EXPECT_EQ(tasks[0].Compress, 1);
  const auto jobs = journal->printJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]->PhotoPath, QStringLiteral("/station/Photo/20240601/c.jpg"));
  EXPECT_EQ(jobs[0]->Copies, 2);
  EXPECT_EQ(jobs[0]->ExtraCosts.value(0).name, QStringLiteral("钥匙扣"));
  EXPECT_EQ(jobs[0]->JobId, jobId);
  EXPECT_TRUE(jobs[0]->SubmittedTo.isEmpty());
  EXPECT_EQ(journal->printRecords(), QStringList{QStringLiteral("mid=m1&count=2&fileno=c&type=0")});
  const auto records = journal->uploadRecords();
  ASSERT_EQ(records.size(), 1);
  // LocalPath is journaled inside the record's text but is split off on reading, so the text holds
  // only the remaining fields and the folder comes back separately.
  EXPECT_EQ(records[0].text, QStringLiteral("fileurl=u&fileno=b&pflag=0"));
  EXPECT_EQ(records[0].localPath, QStringLiteral("/station/Photo/20240601/"));
}

TEST_F(TRealTimeDataTest, AnEmptyJournalLeftByACrashIsStillPendingAndRestoresNothing) {
  // Creates the journal and destroys it at once without shutdown(), which leaves NeedRecover at 1
  // over empty lists.
  open().reset();
  auto journal = open();
  EXPECT_TRUE(journal->recoveryPending());
  EXPECT_TRUE(journal->photos().isEmpty());
  EXPECT_TRUE(journal->transferTasks().isEmpty());
  EXPECT_TRUE(journal->printJobs().empty());
}

TEST_F(TRealTimeDataTest, DecliningKeepsOnlyThePrintRecordsAndACleanEndEmptiesTheJournal) {
  {
    auto journal = open();
    journal->journalPhoto(photo(QStringLiteral("a.jpg")), false);
    PrintTask job;
    fillJob(job, QStringLiteral("/p/a.jpg"));
    journal->journalPrintJob(job, false);
    journal->journalPrintRecord(QStringLiteral("mid=m&fileno=a"), false);
    // The durable call comes last, after the changes that did not ask for a save, so the next
    // block finds the print record.
    journal->journalUploadRecord(QStringLiteral("fileno=a&LocalPath=/p/"), true);
  }
  {
    auto journal = open();
    ASSERT_TRUE(journal->recoveryPending());
    EXPECT_EQ(journal->discard(), Change::Done);
    // One sum covers three lists: counts cannot be negative, so a total of 0 means each of them is
    // empty.
    EXPECT_EQ(journal->photoCount() + journal->printJobCount() + journal->uploadRecordCount(), 0);
    EXPECT_EQ(journal->printRecordCount(), 1);
    // Print records are still waiting at the end: the journal stays and asks again.
    EXPECT_TRUE(journal->shutdown());
  }
  {
    auto journal = open();
    EXPECT_TRUE(journal->recoveryPending());
    EXPECT_EQ(journal->printRecords(), QStringList{QStringLiteral("mid=m&fileno=a")});
    // With the last print record gone nothing is left waiting, so the shutdown() that follows
    // deletes the file. In the block before, shutdown() also returned true but left the file in
    // place.
    journal->removePrintRecord(QStringLiteral("mid=m&fileno=a"), false);
    EXPECT_TRUE(journal->shutdown());
  }
  EXPECT_FALSE(QFile::exists(journalPath())) << "nothing pending: the journal is deleted";
}

TEST_F(TRealTimeDataTest, AJournalEndedCleanlyIsEmptiedAtLoad) {
  // NeedRecover is 0, so the one print record in here must be dropped at load. RealRecover stands
  // last and four lists are absent, which lets the checks below show that the order and the full
  // set of six are restored.
  writeJournal(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><RealTimeData>"
                                 "<UploadPrintRecord><Item mid=\"m\"/></UploadPrintRecord>"
                                 "<RealRecover NeedRecover=\"0\" Login=\"1\"/></RealTimeData>"));
  auto journal = open();
  EXPECT_FALSE(journal->recoveryPending());
  EXPECT_EQ(journal->printRecordCount(), 0);
  // Written back in order with the lists it lacked.
  const auto root = Xml::parse(fileBytes());
  ASSERT_TRUE(root);
  ASSERT_EQ(root->children.size(), 6);
  EXPECT_EQ(root->children[0].name, QStringLiteral("RealRecover"));
  EXPECT_EQ(root->children[4].name, QStringLiteral("UploadPrintRecord"));
  EXPECT_TRUE(root->children[4].children.isEmpty());
}

// Whatever stands where the journal should be, the station starts with a fresh journal and
// keeps the old file aside for a look.
struct Unreadable {
  // Serves both as the suffix of the test's name and as the text printed when a case fails.
  const char* name;
  // Runs inside the test with the journal's path, before the journal is constructed, because the
  // temporary folder does not exist until then.
  std::function<void(const QString& path)> make;
};

class UnreadableJournalTest : public TRealTimeDataTest, public ::testing::WithParamInterface<Unreadable> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Unreadable. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Unreadable& kind, std::ostream* out) { *out << kind.name; }

TEST_P(UnreadableJournalTest, IsKeptAsideAndReplaced) {
  GetParam().make(journalPath());
  auto journal = std::make_unique<TRealTimeData>(journalPath(), programFolder());
  EXPECT_EQ(journal->load(), TRealTimeData::LoadResult::ReplacedUnreadable);
  EXPECT_FALSE(journal->recoveryPending());
  EXPECT_EQ(journal->setAsidePath(), journalPath() + QStringLiteral(".unreadable"));
  // exists() follows links and is false for a dangling symlink, even when the link itself was
  // moved aside. isSymLink() covers that case.
  EXPECT_TRUE(QFileInfo(journal->setAsidePath()).exists() || QFileInfo(journal->setAsidePath()).isSymLink());
  // The path must hold a regular file again, also where a folder, fifo or link stood before. The
  // checks after it show that the replacement parses and accepts a durable change.
  EXPECT_TRUE(QFileInfo(journalPath()).isFile());
  EXPECT_TRUE(Xml::parse(fileBytes()));
  EXPECT_EQ(journal->journalPrintRecord(QStringLiteral("mid=m"), true), Change::Done);
}

// Captures the bytes by value: the returned function is stored in the test parameter and runs long
// after this call has returned.
auto writeBytes(QByteArray bytes) {
  return [bytes](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
}

// The first four kinds are regular files with unusable contents: cut off, not XML, the wrong root,
// or 5000 unclosed nested elements. The other three are not regular files. Opening a fifo for
// reading normally blocks until a writer appears, so a loader that simply opened the path would
// hang there rather than fail.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableJournalTest,
    ::testing::Values(
        Unreadable{"truncated", writeBytes("<?xml version=\"1.0\" encoding=\"gb2312\"?><RealTimeData><RealRecover NeedRe")},
        Unreadable{"not xml", writeBytes(QByteArray(3000, '\xff'))},
        Unreadable{"another root", writeBytes("<?xml version=\"1.0\"?><Other/>")},
        Unreadable{"nested too deep", writeBytes(QByteArray("<RealTimeData>") + QByteArray("<a>").repeated(5000))},
        Unreadable{"fifo", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        Unreadable{"dangling symlink",
                   [](const QString& path) { ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path)); }},
        Unreadable{"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }}),
    [](const ::testing::TestParamInfo<Unreadable>& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "dangling
      // symlink" becomes "dangling_symlink". The names must stay unique after this replacement.
      QString name = QString::fromLatin1(info.param.name);
      name.replace(u' ', u'_');
      return name.toStdString();
    });

TEST_F(TRealTimeDataTest, APrintJobDifferingOnlyInLetterCaseOrStateIsRemoved) {
  auto journal = open();
  PrintTask queued;
  fillJob(queued, QStringLiteral("/station/Photo/20240601/DABC0001.JPG"));
  queued.JobId.clear(); // journaled before jobs had identities: known by its text alone
  journal->journalPrintJob(queued, false);
  PrintTask printed;
  // Differs from the queued job in the letter case of path and printer and in its state, and has
  // an identity of its own. The item in the journal has none, so the text decides, with case and
  // state disregarded.
  fillJob(printed, QStringLiteral("/station/photo/20240601/dabc0001.jpg"));
  printed.PrinterName = QStringLiteral("ds40");
  printed.State = PrintTaskDone;
  EXPECT_EQ(journal->removePrintJob(printed, true), Change::Done);
  EXPECT_EQ(journal->printJobCount(), 0);
  // Another paper size is another job.
  journal->journalPrintJob(queued, false);
  PrintTask other;
  fillJob(other, queued.PhotoPath);
  // Paper 4 against the journaled 1 is a real difference in the text, so the fallback to text must
  // not match and the item stays.
  other.PaperIndex = 4;
  EXPECT_EQ(journal->removePrintJob(other, true), Change::NotFound);
  EXPECT_EQ(journal->printJobCount(), 1);
}

TEST_F(TRealTimeDataTest, JobsWithTheSameTextAreToldApartByTheirIdentity) {
  auto journal = open();
  PrintTask first;
  fillJob(first, QStringLiteral("/station/Photo/20240601/a.jpg"));
  PrintTask second;
  fillJob(second, first.PhotoPath);
  // Without different identities the rest of the test would prove nothing, since the two jobs have
  // identical text.
  ASSERT_NE(first.JobId, second.JobId);
  journal->journalPrintJob(first, false);
  journal->journalPrintJob(second, false);
  // The older job is printed first: its own item goes, not the newest one with its text.
  EXPECT_EQ(journal->removePrintJob(RealTimeItems::printJobText(first), first.JobId, true), Change::Done);
  auto left = journal->printJobs();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->JobId, second.JobId);
  // A job that was never journaled (queued offline) takes no other job's item.
  PrintTask unjournaled;
  // Its text equals that of the second job, which is still journaled. That item carries an
  // identity, so equal text is not enough and nothing is removed.
  fillJob(unjournaled, first.PhotoPath);
  EXPECT_EQ(journal->removePrintJob(unjournaled, true), Change::NotFound);
  EXPECT_EQ(journal->printJobCount(), 1);
}

TEST_F(TRealTimeDataTest, ASubmittedMarkIsOnDiskWhenAcknowledgedAndComesBackWithTheJob) {
  PrintTask job;
  fillJob(job, QStringLiteral("/station/Photo/20240601/a.jpg"));
  {
    auto journal = open();
    journal->journalPrintJob(job, false);
    PrintTask notJournaled;
    fillJob(notJournaled, job.PhotoPath);
    // Same text as the journaled job but another identity: marking, like removing, must not fall
    // on a job that merely looks the same.
    EXPECT_EQ(journal->markPrintJobSubmitted(notJournaled, QStringLiteral("DS40")), Change::NotFound);
    {
      // The mark cannot be saved: it is not acknowledged, so the job must not go.
      FileWriteLock lock(journalPath());
      // If the lock were not held, the save below could succeed and the NotSaved check would fail
      // for the wrong reason.
      ASSERT_TRUE(lock.isHeld());
      EXPECT_EQ(journal->markPrintJobSubmitted(job, QStringLiteral("DS40-2")), Change::NotSaved);
    }
    // The lock was released at the end of the inner block, so repeating the same call now reaches
    // the disk. A caller can retry after NotSaved.
    EXPECT_EQ(journal->markPrintJobSubmitted(job, QStringLiteral("DS40-2")), Change::Done);
  } // the station dies here, before the job is accounted

  auto journal = open();
  const auto jobs = journal->printJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]->JobId, job.JobId);
  // Looked up where it went, which may not be the printer it was queued for.
  EXPECT_EQ(jobs[0]->SubmittedTo, QStringLiteral("DS40-2"));
  EXPECT_EQ(jobs[0]->PrinterName, QStringLiteral("DS40"));
}

TEST_F(TRealTimeDataTest, AJobJournaledWithoutIdentityIsMarkedAndGetsOne) {
  writeJournal(QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><RealTimeData>"
                          "<RealRecover NeedRecover=\"1\" Login=\"0\"/><FileList/><FileTransInfo/><FilePrintRecord>"
                          "<Item Filename=\"/p/a.jpg\" FrameName=\"\" Paper=\"1\" PrinterName=\"DS40\" ColorIndex=\"-1\""
                          " PrintState=\"0\" Extracost=\"[]\" Copies=\"1\"/></FilePrintRecord>"
                          "<UploadPrintRecord/><UploadFileRecord/></RealTimeData>"));
  auto journal = open();
  auto jobs = journal->printJobs();
  ASSERT_EQ(jobs.size(), 1u);
  // An item stored without an identity receives one when it is read. Marking the job has to store
  // that identity along with the mark, or the next load would give the job a different one.
  ASSERT_FALSE(jobs[0]->JobId.isEmpty());
  EXPECT_EQ(journal->markPrintJobSubmitted(*jobs[0], QStringLiteral("DS40")), Change::Done);
  // Opens a second journal on the same file, so this reads what is on disk and not the first
  // object's memory. The temporary journal is gone after this line, while the returned jobs remain
  // usable.
  const auto reread = open()->printJobs();
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_EQ(reread[0]->JobId, jobs[0]->JobId);
  EXPECT_EQ(reread[0]->SubmittedTo, QStringLiteral("DS40"));
}

TEST_F(TRealTimeDataTest, OfTwoIdenticalRecordsOneSentRemovesOnlyTheNewest) {
  auto journal = open();
  const QString record = QStringLiteral("mid=m&count=1&fileno=A1&type=0");
  journal->journalPrintRecord(record, false);
  journal->journalPrintRecord(QStringLiteral("mid=m&count=1&fileno=B2&type=0"), false);
  journal->journalPrintRecord(record, false);
  // The key matches both A1 records regardless of letter case. The order left behind, A1 then B2,
  // shows that the third record was removed and not the first.
  EXPECT_EQ(journal->removePrintRecord(QStringLiteral("MID=M&COUNT=1&FILENO=a1&TYPE=0"), true), Change::Done);
  EXPECT_EQ(journal->printRecords(), (QStringList{record, QStringLiteral("mid=m&count=1&fileno=B2&type=0")}));

  journal->journalUploadRecord(QStringLiteral("fileno=X1&pflag=0&LocalPath=/old/"), false);
  journal->journalUploadRecord(QStringLiteral("fileno=X1&pflag=0&LocalPath=/new/"), false);
  // Upload records are removed by their fileno alone, again ignoring case. Of the two with X1 the
  // newer one, with /new/, goes and /old/ stays.
  EXPECT_EQ(journal->removeUploadRecord(QStringLiteral("x1"), true), Change::Done);
  ASSERT_EQ(journal->uploadRecords().size(), 1);
  EXPECT_EQ(journal->uploadRecords()[0].localPath, QStringLiteral("/old/"));
  EXPECT_EQ(journal->removeUploadRecord(QStringLiteral("nope"), true), Change::NotFound);
}

// What was handed over before a restart stays known after the workers sent it: a photo and a
// print record are found in the journal as read at start even once they left it.
TEST_F(TRealTimeDataTest, APhotoOrRecordIsKnownNowAndAsReadAtStart) {
  const QString record = QStringLiteral("mid=m&count=1&fileno=A1&type=0");
  {
    auto before = open();
    before->journalPrintRecord(record, false);
    ASSERT_EQ(before->journalPhoto(photo(QStringLiteral("a.jpg")), true), Change::Done);
  }
  auto journal = open();
  // From here the record and the photo are in the journal only as it was read at start; the two
  // lookups below still have to find them.
  EXPECT_EQ(journal->removePrintRecord(record, true), Change::Done);
  EXPECT_EQ(journal->removePhoto(photo(QStringLiteral("a.jpg")).FileName), Change::Done);
  EXPECT_TRUE(journal->listsPrintRecord(record));
  EXPECT_TRUE(journal->listsPhoto(photo(QStringLiteral("a.jpg")).FileName));

  const QString later = QStringLiteral("mid=m&count=1&fileno=B2&type=0");
  // These were not there at start, so they can be found only through the current lists. Together
  // with the entries removed above, this shows that a lookup consults both.
  journal->journalPrintRecord(later, false);
  (void)journal->journalPhoto(photo(QStringLiteral("b.jpg")), false);
  EXPECT_TRUE(journal->listsPrintRecord(later));
  EXPECT_TRUE(journal->listsPhoto(photo(QStringLiteral("b.jpg")).FileName));
  EXPECT_FALSE(journal->listsPrintRecord(QStringLiteral("mid=m&count=1&fileno=C3&type=0")));
  EXPECT_FALSE(journal->listsPhoto(photo(QStringLiteral("c.jpg")).FileName));
}

TEST_F(TRealTimeDataTest, ADurableChangeIsOnDiskAtOnceAndOneThatCannotBeSavedSaysSo) {
  auto journal = open();
  EXPECT_EQ(journal->journalPrintRecord(QStringLiteral("mid=m&fileno=on-disk"), true), Change::Done);
  EXPECT_TRUE(TextCodec::fromGbk(fileBytes()).contains(QStringLiteral("on-disk")));
  // Another writer has the file open: the change stays in memory and is not acknowledged.
  {
    // Holding the write lock on the journal's path makes a save fail. The lock ends with this
    // block, which is why the later save() succeeds.
    FileWriteLock lock(journalPath());
    ASSERT_TRUE(lock.isHeld());
    EXPECT_EQ(journal->journalPrintRecord(QStringLiteral("mid=m&fileno=later"), true), Change::NotSaved);
  }
  EXPECT_FALSE(TextCodec::fromGbk(fileBytes()).contains(QStringLiteral("later")));
  // The change refused above was kept in memory, so a plain save() writes it without journaling it
  // again.
  EXPECT_TRUE(journal->save());
  EXPECT_TRUE(TextCodec::fromGbk(fileBytes()).contains(QStringLiteral("later")));
}

TEST_F(TRealTimeDataTest, TheStateWriterPassReplacesThePhotosButNeverWithNone) {
  auto journal = open();
  journal->journalPhoto(photo(QStringLiteral("old.jpg")), false);
  // An empty list is ignored rather than taken to mean that there are no photos.
  journal->replacePhotos({});
  EXPECT_EQ(journal->photoCount(), 1) << "photos waiting for recovery survive the first pass";
  // The journal was new when opened and has no recovery pending, so a list with entries replaces
  // the old one outright: the count is 2, without old.jpg.
  journal->replacePhotos({photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.jpg"))});
  ASSERT_EQ(journal->photoCount(), 2);
  EXPECT_EQ(journal->photos()[1].FileName, QStringLiteral("/station/Photo/20240601/b.jpg"));
  EXPECT_EQ(journal->removePhoto(QStringLiteral("/station/Photo/20240601/a.jpg")), Change::Done);
  EXPECT_EQ(journal->photoCount(), 1);
}

TEST_F(TRealTimeDataTest, PhotosWaitingForRecoveryOutliveAPhotoImportedBeforeTheyAreRestored) {
  {
    auto crashed = open();
    crashed->journalPhoto(photo(QStringLiteral("a.jpg")), true);
    crashed->journalPhoto(photo(QStringLiteral("b.jpg")), true);
  }
  auto journal = open();
  ASSERT_TRUE(journal->recoveryPending());
  // Recovery waits for the login; the watched folder brings a photo and the state writer runs.
  journal->replacePhotos({photo(QStringLiteral("new.jpg"))});
  QStringList names;
  for (const PhotoRecord& kept : journal->photos()) {
    names.append(QFileInfo(kept.FileName).fileName());
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("new.jpg")}));

  // Ends the merging. The next list names only b.jpg and new.jpg, so a.jpg disappears and the
  // count falls from 3 to 2.
  journal->photosRestored();
  journal->replacePhotos({photo(QStringLiteral("b.jpg")), photo(QStringLiteral("new.jpg"))});
  EXPECT_EQ(journal->photoCount(), 2) << "once restored, the window's list is the whole truth again";
}

TEST(RealTimeItemsTest, MissingValuesGetTheRecoveryDefaults) {
  XmlElement item{QStringLiteral("Item"), {{QStringLiteral("FileName"), QStringLiteral("/p/a.jpg")}}, {}, {}};
  const PhotoRecord photo = RealTimeItems::photoFromItem(item);
  // Scale has a different default for each kind of item: 0.2 for a photo here, 100 for a transfer
  // below.
  EXPECT_EQ(photo.Scale, 0.2);
  EXPECT_EQ(photo.Copies, 1);
  EXPECT_EQ(photo.ColorIndex, -1);
  EXPECT_EQ(photo.Paper, 0);
  // A relative path with backslashes is turned to forward slashes and put behind the program
  // folder, so Photo\d\a.jpg becomes /station/Photo/d/a.jpg. The folder passed in ends with a
  // slash.
  const UploadTask task = RealTimeItems::transferFromItem(
      XmlElement{QStringLiteral("Item"), {{QStringLiteral("LocalFile"), QStringLiteral("Photo\\d\\a.jpg")}}, {}, {}},
      QStringLiteral("/station/"));
  EXPECT_EQ(task.LocalFile, QStringLiteral("/station/Photo/d/a.jpg"));
  EXPECT_EQ(task.Scale, 100);
  EXPECT_EQ(task.Compress, 0);
  EXPECT_EQ(task.ColorIndex, -1);
  const auto job = RealTimeItems::printJobFromItem(XmlElement{QStringLiteral("Item"), {}, {}, {}});
  EXPECT_EQ(job->Copies, 1);
  EXPECT_EQ(job->ColorTemplateIndex, -1);
  EXPECT_EQ(job->state(), PrintTaskWaiting);
  // Pins the names, order and defaults of the text by which items without an identity are
  // recognised. PrintState is part of it, so a comparison has to leave that field out for a
  // finished job to match its waiting item.
  EXPECT_EQ(RealTimeItems::printJobText(*job),
            QStringLiteral("Filename=&FrameName=&Paper=0&PrinterName=&ColorIndex=-1&PrintState=0&Extracost=[]&Copies=1"));
}

} // namespace
