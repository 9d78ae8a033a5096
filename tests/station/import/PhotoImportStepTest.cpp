/*
 * Checks how one source picture becomes a stored photo and its thumbnail.
 * PhotoImportStep::prepare() reads and checks the source and returns either the prepared data or a
 * reason for the failure; commit() then puts both files under names the caller chooses. Most tests
 * go through importAs(), which runs the two in that order under fixed names, and then read the
 * files back. The bad sources stop at prepare(), and the scale arithmetic is tested without files.
 */
#include "ImportTestSupport.h"
#include "import/PhotoImportStep.h"

#include <QImageReader>

using namespace TestPictures;

namespace {

class PhotoImportStepTest : public ImportTestHome {
protected:
  // Without a cell the size stays invalid, which makes the import fall back to a thumbnail scale
  // of 0.2.
  PhotoImportStep::Options options(QSize cell = {}) const {
    PhotoImportStep::Options o;
    o.folderPath = home(QStringLiteral("Photo/B1"));
    o.cellSize = cell;
    return o;
  }

  // Prepares and commits under fixed names; the prepared data, or the failure.
  tl::expected<PhotoImportStep::Prepared, QString> importAs(const QString& source, const PhotoImportStep::Options& o) {
    auto prepared = PhotoImportStep::prepare(source, o);
    if (prepared) {
      // A failed commit is recorded but does not end the test, and the prepared data is still
      // returned, so a true result from importAs() speaks for prepare() alone.
      EXPECT_TRUE(PhotoImportStep::commit(*prepared, photoPath(), thumbPath()));
    }
    return prepared;
  }
  QString photoPath() const { return home(QStringLiteral("Photo/B1/dabcd00000001.jpg")); }
  QString thumbPath() const { return home(QStringLiteral("Photo/B1/dABCD00000001_t.JPG")); }
};

TEST_F(PhotoImportStepTest, JpegIsStoredByteForByteWithAThumbnailOfTheFittedScale) {
  const QString source = home(QStringLiteral("card/IMG_1.JPG"));
  write(source, withExifOrientation(jpegBytes(photo(600, 400)), 1));
  const auto prepared = importAs(source, options(QSize(200, 150)));
  ASSERT_TRUE(prepared) << prepared.error().toStdString();

  EXPECT_EQ(readAll(photoPath()), readAll(source)) << "EXIF and quality kept";
  // The tighter side decides: 200/600 is 0.333 and 150/400 is 0.375, so 0.333 wins and the height
  // becomes 400 x 0.333, rounded to 133.
  EXPECT_DOUBLE_EQ(prepared->scale, 200.0 / 600.0);
  const QImage thumbnail(thumbPath(), "jpeg");
  EXPECT_EQ(thumbnail.size(), QSize(200, 133));
  EXPECT_EQ(QImageReader(thumbPath()).format(), QByteArray("jpeg"));
  EXPECT_EQ(prepared->sourceExtension, QStringLiteral(".JPG"));
  EXPECT_EQ(filesIn(home(QStringLiteral("Photo/B1"))),
            QStringList({QStringLiteral("dABCD00000001_t.JPG"), QStringLiteral("dabcd00000001.jpg")}))
      << "no temporary file is left";
}

TEST_F(PhotoImportStepTest, ThumbnailsShowCameraPhotosUpright) {
  const QString source = home(QStringLiteral("card/turned.jpg"));
  // Stored landscape, held upright: orientation 6 turns it a quarter clockwise.
  write(source, withExifOrientation(jpegBytes(photo(600, 400)), 6));
  const auto prepared = importAs(source, options());
  ASSERT_TRUE(prepared) << prepared.error().toStdString();
  EXPECT_DOUBLE_EQ(prepared->scale, 0.2) << "no cell known";
  const QImage thumbnail(thumbPath(), "jpeg");
  // The scale of 0.2 makes 120 x 80 of the stored 600 x 400, and the quarter turn swaps the sides.
  EXPECT_EQ(thumbnail.size(), QSize(80, 120));
  // The photo's left edge (dark red channel) is now at the top.
  EXPECT_LT(qRed(thumbnail.pixel(40, 2)), 60);
  // Row 117 of 120 holds what was the right edge. Both samples lie a little inside the picture and
  // have wide limits, because JPEG does not keep colours exactly.
  EXPECT_GT(qRed(thumbnail.pixel(40, 117)), 190);
}

TEST_F(PhotoImportStepTest, OtherFormatsAreEncodedAsJpegOnWhite) {
  const QString source = home(QStringLiteral("files/logo.png"));
  QImage transparent(300, 200, QImage::Format_ARGB32);
  // Qt::transparent is black with zero alpha, so merely dropping the alpha channel would store a
  // black picture.
  transparent.fill(Qt::transparent);
  // QImage::save() does not create missing folders.
  QDir().mkpath(home(QStringLiteral("files")));
  ASSERT_TRUE(transparent.save(source, "png"));
  const auto prepared = importAs(source, options(QSize(100, 100)));
  ASSERT_TRUE(prepared) << prepared.error().toStdString();
  QImageReader stored(photoPath());
  EXPECT_EQ(stored.format(), QByteArray("jpeg"));
  const QImage image = stored.read();
  EXPECT_EQ(image.size(), QSize(300, 200));
  EXPECT_GT(qGray(image.pixel(150, 100)), 245) << "transparent parts turn white, not black";
  EXPECT_EQ(QImage(thumbPath(), "jpeg").size(), QSize(100, 67));
}

TEST_F(PhotoImportStepTest, WatchedFolderCopiesAreUnchangedAndTheFolderIsCreated) {
  const QString source = home(QStringLiteral("watch/IMG_1.JPG"));
  write(source, jpegBytes(photo(64, 48), 40));
  PhotoImportStep::Options o = options();
  // The test does not create this folder, so the commit below succeeds only if the import step
  // makes both missing levels.
  o.folderPath = home(QStringLiteral("Photo/new/deeper"));
  o.mode = PhotoImportStep::StoreMode::CopyUnchanged;
  const auto prepared = PhotoImportStep::prepare(source, o);
  ASSERT_TRUE(prepared);
  ASSERT_TRUE(PhotoImportStep::commit(*prepared, o.folderPath + QStringLiteral("/p.jpg"), o.folderPath + QStringLiteral("/t.JPG")));
  EXPECT_EQ(readAll(o.folderPath + QStringLiteral("/p.jpg")), readAll(source));
}

// The make function receives the path and puts the bad source there; it may also leave the path
// empty or create a folder.
struct BadInput {
  const char* name;
  std::function<void(const QString& path)> make;
};

void PrintTo(const BadInput& bad, std::ostream* out) { *out << bad.name; }

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test, and TestWithParam would bring in that base a second time.
class BadSources : public PhotoImportStepTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadSources, FailWithAReasonAndLeaveNothingBehind) {
  const QString source = home(QStringLiteral("card/bad.jpg"));
  QDir().mkpath(home(QStringLiteral("card")));
  GetParam().make(source);
  // commit() is not called, so the fault has to be found before there is anything to store, and
  // prepare() itself may leave no file in the batch folder.
  const auto prepared = PhotoImportStep::prepare(source, options(QSize(200, 150)));
  ASSERT_FALSE(prepared);
  EXPECT_FALSE(prepared.error().isEmpty());
  EXPECT_TRUE(filesIn(home(QStringLiteral("Photo/B1"))).isEmpty());
}

// The forged header fits the JPEG format, whose sides go up to 65535, but decoding it at four
// bytes a pixel would take 60000 x 60000 x 4 bytes, about 14.4 GB.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSources,
    ::testing::Values(
        BadInput{"zero bytes", [](const QString& p) { write(p, {}); }},
        BadInput{"not a picture", [](const QString& p) { write(p, QByteArray(5000, 'x')); }},
        BadInput{"cut off in the middle",
                 [](const QString& p) {
                   // Half the bytes still begin like a proper JPEG, so this fault shows only when
                   // the picture data runs out.
                   const QByteArray whole = jpegBytes(photo(400, 300));
                   write(p, whole.left(whole.size() / 2));
                 }},
        BadInput{"header claims 60000 x 60000", [](const QString& p) { write(p, forgedSize(60000, 60000)); }},
        BadInput{"missing", [](const QString&) {}},
        BadInput{"a folder named like a photo", [](const QString& p) { QDir().mkpath(p); }}));

// The scale is the smaller of the two side ratios, capped at 1: 300/6000 is 0.05 against 300/4000
// at 0.075, while 100 x 50 would need 3.0 to fill the cell and stays at 1.0. In the last size, 2 x
// 0.2 is 0.4, which would round to 0 and is raised to 1.
TEST(ThumbnailScale, FitsIntoTheCellOnlyEverShrinking) {
  EXPECT_DOUBLE_EQ(PhotoImportStep::thumbnailScale(QSize(6000, 4000), QSize(300, 300)), 0.05);
  EXPECT_DOUBLE_EQ(PhotoImportStep::thumbnailScale(QSize(100, 50), QSize(300, 300)), 1.0);
  EXPECT_DOUBLE_EQ(PhotoImportStep::thumbnailScale(QSize(100, 50), QSize()), 0.2);
  EXPECT_EQ(PhotoImportStep::thumbnailSize(QSize(6000, 4000), 0.05), QSize(300, 200));
  EXPECT_EQ(PhotoImportStep::thumbnailSize(QSize(3, 2), 0.2), QSize(1, 1)) << "never empty";
}

} // namespace
