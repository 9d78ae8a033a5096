/*
 * Checks the folder helpers: listing and searching, deleting trees, reading dates out of folder
 * names, purging by age, and the shared program folder path. Nearly all tests build a small tree
 * in a temporary folder with touch and compare full paths, sorted first because listing order is
 * not part of what they check. The purge tests combine the date rules with the deletion. The last
 * test runs a reader thread against a writer to check the program folder under concurrent use.
 */
#include "DatedFolders.h"
#include "FolderListing.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

namespace {

// Creates missing parent folders first, so a test can name a deep path directly. A failed ASSERT
// leaves just this helper, not the calling test.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Works on its own copy, so a caller's list keeps its original order; the depth-first check
// further down relies on that.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

} // namespace

TEST(FolderListing, ListsDirectEntriesWithFullPathsAndNothingForMissingFolder) {
  QTemporaryDir dir;
  const QString root = dir.path();
  touch(root + QStringLiteral("/a.JPG"));
  touch(root + QStringLiteral("/.hidden.jpg"));
  touch(root + QStringLiteral("/b.txt"));
  touch(root + QStringLiteral("/sub/deep.jpg"));
  // A folder with a picture's name: it has to show up in both the subfolder list and the *.jpg
  // list.
  QDir().mkpath(root + QStringLiteral("/other.jpg"));

  EXPECT_EQ(sorted(ListSubfolders(root)),
            (QStringList{root + QStringLiteral("/other.jpg"), root + QStringLiteral("/sub")}));
  // A trailing slash on the root must not change the resulting paths.
  EXPECT_EQ(sorted(ListSubfolders(root + u'/')), sorted(ListSubfolders(root))) << "no doubled '/'";
  EXPECT_EQ(sorted(ListFiles(root, QStringLiteral("*.jpg"))),
            (QStringList{root + QStringLiteral("/.hidden.jpg"), root + QStringLiteral("/a.JPG"),
                         root + QStringLiteral("/other.jpg")}))
      << "hidden entries and folders match too, case does not matter, no descent";
  // A missing folder gives an empty list, so callers cannot tell it from an empty one.
  EXPECT_TRUE(ListSubfolders(root + QStringLiteral("/missing")).isEmpty());
  EXPECT_TRUE(ListFiles(root + QStringLiteral("/missing"), QStringLiteral("*")).isEmpty());
}

struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

// GoogleTest finds this by argument type and prints the name and mask of a failing case in place
// of raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name << " ~ " << c.mask; }

class FileMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMask, MatchesLikeTheStationExpects) {
  EXPECT_EQ(MatchesFileMask(QString::fromUtf8(GetParam().name), QString::fromUtf8(GetParam().mask)),
            GetParam().matches);
}

// "*.*" also matches a name without a dot, as masks do on Windows. A question mark needs exactly
// one character, so "log.txt" fails against "log?.txt", and it counts characters, not bytes. A
// star may match nothing: the last one in "a*b*c*" has no text left to take in "abc".
INSTANTIATE_TEST_SUITE_P(Masks, FileMask,
                         ::testing::Values(MaskCase{"IMG_0001.JPG", "*.jpg", true}, MaskCase{"a.jpeg", "*.jpg", false},
                                           MaskCase{"README", "*.*", true}, MaskCase{"a.b.c", "*.c", true},
                                           MaskCase{"log1.txt", "log?.txt", true},
                                           MaskCase{"log.txt", "log?.txt", false}, MaskCase{"abc", "a*b*c*", true},
                                           MaskCase{"abd", "a*c", false}, MaskCase{"照片1.jpg", "照片?.JPG", true},
                                           MaskCase{"", "*", true}));

TEST(FindFilesByExtension, MatchesWholeExtensionWithoutCaseAndDescendsOnRequest) {
  QTemporaryDir dir;
  const QString root = dir.path();
  touch(root + QStringLiteral("/a.jpg"));
  touch(root + QStringLiteral("/b.JPG"));
  touch(root + QStringLiteral("/c.jpeg"));
  // A file called just "jpg" has no extension and must not match; neither may d.jpg.txt, whose
  // extension is .txt, nor the folder named folder.jpg.
  touch(root + QStringLiteral("/jpg"));
  touch(root + QStringLiteral("/d.jpg.txt"));
  touch(root + QStringLiteral("/sub/e.Jpg"));
  touch(root + QStringLiteral("/sub/deeper/f.jpg"));
  QDir().mkpath(root + QStringLiteral("/folder.jpg"));
  // A link back up must not trap the search.
  QFile::link(root, root + QStringLiteral("/sub/loop"));

  // Without descending, the two files directly in the root are found, whatever the case of their
  // extension.
  EXPECT_EQ(sorted(FindFilesByExtension(root, QStringLiteral(".JPG"), false)),
            (QStringList{root + QStringLiteral("/a.jpg"), root + QStringLiteral("/b.JPG")}));
  const QStringList all = FindFilesByExtension(root, QStringLiteral(".JPG"), true);
  EXPECT_EQ(sorted(all),
            (QStringList{root + QStringLiteral("/a.jpg"), root + QStringLiteral("/b.JPG"),
                         root + QStringLiteral("/sub/deeper/f.jpg"), root + QStringLiteral("/sub/e.Jpg")}));
  // Depth first: everything of sub (including sub/deeper) comes together.
  const auto e = all.indexOf(root + QStringLiteral("/sub/e.Jpg"));
  const auto f = all.indexOf(root + QStringLiteral("/sub/deeper/f.jpg"));
  // The distance is 1 in either order, so the test does not fix whether a folder's own files come
  // before those of its subfolders.
  EXPECT_EQ(std::abs(e - f), 1);
  EXPECT_TRUE(FindFilesByExtension(root + QStringLiteral("/missing"), QStringLiteral(".jpg"), true).isEmpty());
}

TEST(LastFolderName, TakesLastPartOfExistingFolder) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("Photo/ABCD24061200012")));
  EXPECT_EQ(LastFolderName(dir.filePath(QStringLiteral("Photo/ABCD24061200012/"))), QStringLiteral("ABCD24061200012"));
  // Repeated trailing slashes are ignored. The folder has to exist: for a missing one the name is
  // empty, even though the text has a last part.
  EXPECT_EQ(LastFolderName(dir.filePath(QStringLiteral("Photo//"))), QStringLiteral("Photo"));
  EXPECT_EQ(LastFolderName(dir.filePath(QStringLiteral("Photo/missing/"))), QString());
}

TEST(DeleteFolder, RemovesTreeButNeverFollowsLinks) {
  QTemporaryDir dir;
  const QString keep = dir.filePath(QStringLiteral("keep/precious.jpg"));
  touch(keep);
  touch(dir.filePath(QStringLiteral("batch/sub/a.jpg")));
  // One link sits inside the tree to be deleted and the other is itself passed to DeleteFolder;
  // both point at the folder whose file must survive.
  QFile::link(dir.filePath(QStringLiteral("keep")), dir.filePath(QStringLiteral("batch/sub/link")));
  QFile::link(dir.filePath(QStringLiteral("keep")), dir.filePath(QStringLiteral("toplink")));

  EXPECT_TRUE(DeleteFolder(dir.filePath(QStringLiteral("batch"))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("batch"))));
  EXPECT_TRUE(DeleteFolder(dir.filePath(QStringLiteral("toplink"))));
  // The check asks about the link itself, because an existence check would follow it to its
  // target.
  EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("toplink"))).isSymLink());
  EXPECT_TRUE(QFile::exists(keep)) << "a link's target survives";
  EXPECT_TRUE(DeleteFolder(keep)) << "a single file";
  EXPECT_FALSE(QFile::exists(keep));
  // Deleting something that is not there reports failure.
  EXPECT_FALSE(DeleteFolder(dir.filePath(QStringLiteral("missing"))));
}

// One folder name with the rule to read it by. folderId matters to the PhotoBatch rule, where its
// number of digits decides how much of the name's end is the batch number.
struct FolderDateCase {
  const char* name;
  DatedFolderRule rule;
  qint64 folderId;
  QDate expected; // invalid: no calendar date
};

void PrintTo(const FolderDateCase& c, std::ostream* os) { *os << c.name; }

class FolderDate : public ::testing::TestWithParam<FolderDateCase> {};

TEST_P(FolderDate, ReadsDateFromName) {
  EXPECT_EQ(DateOfDatedFolder(QString::fromUtf8(GetParam().name), GetParam().rule, GetParam().folderId),
            GetParam().expected);
}

// DayFolder reads year, month and day from eight characters. An unreadable month becomes 1
// ("2024xx12" is 12 January) and an unreadable year becomes 2015, but readable numbers that form
// no date, such as month 13, give an invalid one. PhotoBatch first removes the number, at least
// five digits wide: "ABCD24061200012" with id 12 leaves "ABCD240612", whose last six characters
// are 24-06-12. With id 123456 six digits go, and the remaining "D24061" has 40 as its month.
INSTANTIATE_TEST_SUITE_P(
    Names, FolderDate,
    ::testing::Values(FolderDateCase{"20240612", DatedFolderRule::DayFolder, 0, QDate(2024, 6, 12)},
                      FolderDateCase{"2024xx12", DatedFolderRule::DayFolder, 0, QDate(2024, 1, 12)},
                      FolderDateCase{"abcd0612", DatedFolderRule::DayFolder, 0, QDate(2015, 6, 12)},
                      FolderDateCase{"20241312", DatedFolderRule::DayFolder, 0, QDate()},
                      FolderDateCase{"20240230", DatedFolderRule::DayFolder, 0, QDate()},
                      FolderDateCase{"ABCD24061200012", DatedFolderRule::PhotoBatch, 12, QDate(2024, 6, 12)},
                      FolderDateCase{"ABCD240612123456", DatedFolderRule::PhotoBatch, 123456, QDate(2024, 6, 12)},
                      // A batch named while the number had five digits reads "D24061" once it has six.
                      FolderDateCase{"ABCD24061200012", DatedFolderRule::PhotoBatch, 123456, QDate()},
                      FolderDateCase{"xx061200012", DatedFolderRule::PhotoBatch, 12, QDate(2015, 6, 12)},
                      FolderDateCase{"ABCD24131200012", DatedFolderRule::PhotoBatch, 12, QDate()}));

TEST(PurgeDatedFolders, KeepsFoldersWithinTheDaysAndInvalidDates) {
  QTemporaryDir dir;
  // The day is passed in, so the outcome does not depend on when the test runs. Three days back is
  // 9 June, which is still kept; 8 June is the first date to go.
  const QDate today(2024, 6, 12);
  const QStringList names{QStringLiteral("ABCD24061200010"), QStringLiteral("ABCD24060900011"),
                          QStringLiteral("ABCD24060800012"), QStringLiteral("ABCD24131200013"),
                          QStringLiteral("ABCD23123100009")};
  for (const QString& name : names) {
    // Each folder holds a file, so the purge has to remove trees and not just empty folders.
    touch(dir.filePath(name + QStringLiteral("/0001.jpg")));
  }
  // The id 13 has fewer than five digits, which fits the five-digit numbers at the end of these
  // names. The result lists the deleted folders by full path.
  const QStringList deleted = PurgeDatedFolders(dir.path(), 3, DatedFolderRule::PhotoBatch, 13, today);

  EXPECT_EQ(sorted(deleted), (QStringList{dir.filePath(QStringLiteral("ABCD23123100009")),
                                          dir.filePath(QStringLiteral("ABCD24060800012"))}));
  EXPECT_EQ(sorted(ListSubfolders(dir.path())), (QStringList{dir.filePath(QStringLiteral("ABCD24060900011")),
                                                             dir.filePath(QStringLiteral("ABCD24061200010")),
                                                             dir.filePath(QStringLiteral("ABCD24131200013"))}))
      << "three days ago and month 13 are kept";
}

TEST(PurgeDatedFolders, TodayIsTheUtcDate) {
  // Far east of Greenwich the local date runs a day ahead of UTC for most of the day; a
  // purge going by the local date would then drop the folder of three days ago.
  const QByteArray oldTz = qgetenv("TZ");
  // POSIX zone names reverse the sign: Etc/GMT-14 is fourteen hours ahead of UTC, so from 10:00
  // UTC onwards the local date is already tomorrow.
  qputenv("TZ", "Etc/GMT-14");
  QTemporaryDir dir;
  const QDate utcToday = QDateTime::currentDateTimeUtc().date();
  const QString kept = dir.filePath(utcToday.addDays(-3).toString(QStringLiteral("yyyyMMdd")));
  const QString gone = dir.filePath(utcToday.addDays(-4).toString(QStringLiteral("yyyyMMdd")));
  QDir().mkpath(kept);
  QDir().mkpath(gone);
  // Without a date argument the purge takes today itself, which is what is being checked.
  PurgeDatedFolders(dir.path(), 3, DatedFolderRule::DayFolder);
  EXPECT_TRUE(QFileInfo::exists(kept));
  EXPECT_FALSE(QFileInfo::exists(gone));
  // A null value means the variable was unset, as opposed to set but empty, and each state is
  // restored as it was.
  if (oldTz.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", oldTz);
  }
}

// The operation log's saver thread lives for the whole process and reads the folder for every
// save, while a test fixture (or a second start-up) sets it: a read must never see a path
// being replaced.
TEST(ProgramFolder, AReadOnAnotherThreadWhileTheFolderChangesSeesOneWholePath) {
  const QString previous = ProgramFolder();
  // Both paths already end in a slash, the form in which ProgramFolder returns a folder, so
  // readings can be compared with them directly.
  const QString first = QStringLiteral("/tmp/ortivo-first-program-folder-with-a-long-enough-name/");
  const QString second = QStringLiteral("/tmp/ortivo-second-program-folder-with-a-long-enough-name/");
  // These are atomic because both threads use them while the reader runs.
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> torn{0};
  // Has to come before the thread starts; otherwise the reader could see the previous folder and
  // count it as torn.
  SetProgramFolder(first);
  std::thread reader([&] {
    while (!stop.load()) {
      const QString seen = ProgramFolder();
      if (seen != first && seen != second) {
        ++torn;
      }
      ++reads;
    }
  });
  // The loop ends by the number of reads, not of writes, so the path keeps changing until the
  // reader has looked at least 100,000 times, however the threads are scheduled.
  for (int i = 0; reads.load() < 100'000; ++i) {
    SetProgramFolder(i % 2 == 0 ? first : second);
  }
  stop = true;
  // The reader must have finished before the old folder is put back, because that path is neither
  // of the two it accepts.
  reader.join();
  SetProgramFolder(previous);
  EXPECT_EQ(torn.load(), 0);
}
