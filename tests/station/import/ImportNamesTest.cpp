/*
 * Pins down the exact strings the station builds for an imported photo: its folder and file names,
 * the upload task made from its record, and the record text made from that task. The names run
 * through a table of cases. The upload tests start from storedPhoto(), pass it through
 * BuildUploadTask() and, for the record text, hand the task on to UploadRecordText(), so a change
 * to the shared record moves the expected values of several tests.
 */
#include "FormValueEncoding.h"
#include "PhotoRecord.h"
#include "PhotoStoreNames.h"
#include "UploadRecordText.h"
#include "UploadTask.h"

#include <QDate>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NameCase {
  const char* name;
  QString prefix;
  qint64 number;
  QString extension;
  QString batchFolder; // for 12 June 2024
  QString photoFile;
  QString thumbFile;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase; a failing case is then reported by its name.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class StoreNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoreNames, FollowTheNumberingRules) {
  const NameCase& c = GetParam();
  // Prefix, date as yyMMdd, then at least five digits: ABCD, 12 June 2024 and 12 give
  // ABCD24061200012.
  EXPECT_EQ(BatchFolderName(c.prefix, QDate(2024, 6, 12), c.number), c.batchFolder);
  EXPECT_EQ(PhotoFileName(c.prefix, c.number, c.extension), c.photoFile);
  // At least eight digits here, as in the photo's name, but prefix and extension keep their case:
  // M7Q, 5 and .JPG give dM7Q00000005_t.JPG beside the photo dm7q00000005.jpg.
  EXPECT_EQ(ThumbFileName(c.prefix, c.number, c.extension), c.thumbFile);
}

// The digit counts are minimums, not limits: 123456 outgrows the five folder digits yet is still
// padded to 00123456 in the file names, and 123456789 outgrows both.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreNames,
    ::testing::Values(
        NameCase{"small numbers are padded", QStringLiteral("ABCD"), 12, QStringLiteral(".jpg"),
                 QStringLiteral("ABCD24061200012"), QStringLiteral("dabcd00000012.jpg"),
                 QStringLiteral("dABCD00000012_t.jpg")},
        NameCase{"zero", QStringLiteral("ABCD"), 0, QStringLiteral(".jpg"), QStringLiteral("ABCD24061200000"),
                 QStringLiteral("dabcd00000000.jpg"), QStringLiteral("dABCD00000000_t.jpg")},
        NameCase{"six-digit folder and nine-digit photo numbers are written in full", QStringLiteral("ABCD"),
                 123456789, QStringLiteral(".jpg"), QStringLiteral("ABCD240612123456789"),
                 QStringLiteral("dabcd123456789.jpg"), QStringLiteral("dABCD123456789_t.jpg")},
        NameCase{"folder number 123456", QStringLiteral("ABCD"), 123456, QStringLiteral(".jpg"),
                 QStringLiteral("ABCD240612123456"), QStringLiteral("dabcd00123456.jpg"),
                 QStringLiteral("dABCD00123456_t.jpg")},
        NameCase{"the thumbnail keeps the source's extension, the photo is lower-cased", QStringLiteral("M7Q"), 5,
                 QStringLiteral(".JPG"), QStringLiteral("M7Q24061200005"), QStringLiteral("dm7q00000005.jpg"),
                 QStringLiteral("dM7Q00000005_t.JPG")}));

TEST(StoreNames, FileNamePartsAndTheStoreFolder) {
  EXPECT_EQ(FileExtension(QStringLiteral("/media/a.b/IMG_1.JPG")), QStringLiteral(".JPG"));
  EXPECT_EQ(FileExtension(QStringLiteral("/media/a.b/README")), QString()) << "a dot in a folder is no extension";
  EXPECT_EQ(FileNameWithoutExtension(QStringLiteral("/x/dabcd00000007.jpg")), QStringLiteral("dabcd00000007"));
}

// The local paths of a task come from FileName, the remote ones from Folder plus the bare file
// name, so a test can change Folder alone to vary the remote side.
PhotoRecord storedPhoto() {
  PhotoRecord photo;
  photo.FileName = QStringLiteral("/srv/station/Photo/ABCD24061200012/dabcd00000007.jpg");
  photo.Folder = QStringLiteral("ABCD24061200012");
  photo.FrameName = QStringLiteral("/srv/station/frames/sea.png");
  photo.ColorIndex = 3;
  photo.Printered = true;
  photo.Paper = 4;
  return photo;
}

TEST(UploadTask, IsBuiltFromThePhotoAndTheConfiguration) {
  const UploadTask task = BuildUploadTask(storedPhoto(), 50, true);
  EXPECT_EQ(task.LocalFile, QStringLiteral("/srv/station/Photo/ABCD24061200012/dabcd00000007.jpg"));
  EXPECT_EQ(task.LocalPath, QStringLiteral("/srv/station/Photo/ABCD24061200012/"));
  EXPECT_EQ(task.DestFile, QStringLiteral("uploads/ABCD24061200012/dabcd00000007.jpg"));
  EXPECT_EQ(task.DestPath, QStringLiteral("/uploads/ABCD24061200012"));
  EXPECT_EQ(task.FileName, QStringLiteral("dabcd00000007.jpg"));
  EXPECT_EQ(task.Frame, QStringLiteral("/srv/station/frames/sea.png"));
  EXPECT_EQ(task.Scale, 50);
  EXPECT_EQ(task.Compress, 1);
  EXPECT_EQ(task.ColorIndex, 3);
  EXPECT_EQ(task.Printed, 1);
  EXPECT_EQ(task.ThreeQuarter, 1) << "paper 4 is the 4 x 8 sheet";
  EXPECT_EQ(task.State, 0);
  EXPECT_EQ(task.Process, 0) << "set only when the task is queued";
}

TEST(UploadTask, RemotePathHasSingleForwardSlashes) {
  PhotoRecord photo = storedPhoto();
  // In memory this is \ABCD\\24/. Backslashes become slashes, runs shrink to one and the outer
  // ones go, which leaves ABCD/24; only DestPath then gets a leading slash.
  photo.Folder = QStringLiteral("\\ABCD\\\\24/");
  const UploadTask task = BuildUploadTask(photo, 100, false);
  EXPECT_EQ(task.DestFile, QStringLiteral("uploads/ABCD/24/dabcd00000007.jpg"));
  EXPECT_EQ(task.DestPath, QStringLiteral("/uploads/ABCD/24"));
  EXPECT_EQ(task.ThreeQuarter, 1);
}

// The byte value alone decides: ~ is 0x7E, the last one kept, and 0x7F the first one escaped.
// Other characters are escaped per UTF-8 byte, so each of the two Chinese characters becomes three
// escapes.
TEST(FormValueEncoding, KeepsBytesUpTo7EAndEscapesTheRestInUpperCaseHex) {
  EXPECT_EQ(FormEncodeValue(QStringLiteral("a&b=c d~/")), QStringLiteral("a&b=c d~/"));
  EXPECT_EQ(FormEncodeValue(QStringLiteral("张三")), QStringLiteral("%E5%BC%A0%E4%B8%89"));
  EXPECT_EQ(FormEncodeValue(QString(QChar(0x7F))), QStringLiteral("%7F"));
  EXPECT_EQ(FormEncodeValue(QString()), QString());
}

TEST(UploadRecordText, ListsTheSixFieldsEncodedOrAsTheyAre) {
  PhotoRecord photo = storedPhoto();
  photo.Folder = QStringLiteral("景区24061200012");
  const UploadTask task = BuildUploadTask(photo, 50, true);
  // The last argument turns the encoding on. The numbers 8 and 13 land in maxindex and lastdir,
  // and fileno is the file name without its extension.
  EXPECT_EQ(UploadRecordText(task, 8, 13, QStringLiteral("m1"), false),
            QStringLiteral("fileurl=uploads/景区24061200012/dabcd00000007.jpg&fileno=dabcd00000007&pflag=0"
                           "&maxindex=8&lastdir=13&mid=m1"));
  EXPECT_EQ(UploadRecordText(task, 8, 13, QStringLiteral("m1"), true),
            QStringLiteral("fileurl=uploads/%E6%99%AF%E5%8C%BA24061200012/dabcd00000007.jpg&fileno=dabcd00000007"
                           "&pflag=0&maxindex=8&lastdir=13&mid=m1"));
}

} // namespace
