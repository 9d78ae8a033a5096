#include "ColorTemplateList.h"
#include "PhotoLoader.h"
#include "ExifOrientation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

namespace {

// Left half red, right half blue: shows which way a picture was turned.
QImage halves(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      image.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return image;
}

QByteArray encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

// Claims a 60000 x 60000 picture in the frame header of a small JPEG.
QByteArray withForgedSize(QByteArray jpeg) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  EXPECT_GT(sof, 0);
  const char huge[2] = {static_cast<char>(0xEA), static_cast<char>(0x60)};
  jpeg.replace(sof + 5, 2, QByteArray(huge, 2));
  jpeg.replace(sof + 7, 2, QByteArray(huge, 2));
  return jpeg;
}

class PhotoLoader : public ::testing::Test {
protected:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir m_dir;
};

TEST_F(PhotoLoader, BadFilesFailWithAReason) {
  const QByteArray jpeg = encode(halves(64, 48), "jpg");
  const QByteArray png = encode(halves(64, 48), "png");
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"zero-byte.jpg", {}},
      {"not-a-picture.jpg", QByteArray("this is text, not a photo\n").repeated(20)},
      {"header-then-garbage.jpg", jpeg.left(20) + QByteArray(500, '\x55')},
      {"truncated.jpg", jpeg.left(jpeg.size() * 6 / 10)},
      {"truncated.png", png.left(png.size() / 2)},
      {"forged-huge.jpg", withForgedSize(jpeg)},
  };
  for (const Case& c : cases) {
    const auto result = LoadPhotoForPrint(write(QString::fromLatin1(c.name), c.bytes), 0, nullptr);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().kind, ImageLoadError::Kind::CannotDecode) << c.name;
    EXPECT_TRUE(result.error().reason.contains(QString::fromLatin1(c.name))) << c.name;
  }
  const auto missing = LoadPhotoForPrint(m_dir.filePath(QStringLiteral("missing.jpg")), 0, nullptr);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, ImageLoadError::Kind::CannotOpen);

  EXPECT_TRUE(LoadPhotoForPrint(write(QStringLiteral("whole.jpg"), jpeg), 0, nullptr).has_value());
}

// Only regular files are pictures: a FIFO must not block the reader (the watched folder reads
// on the UI thread), a link to a device must not be read without end, a folder is no photo.
TEST_F(PhotoLoader, SpecialFilesAreRefusedAtOnce) {
  const QString fifo = m_dir.filePath(QStringLiteral("y.jpg"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString device = m_dir.filePath(QStringLiteral("x.jpg"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
  const QString folder = m_dir.filePath(QStringLiteral("z.jpg"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& path : {fifo, device, folder}) {
    auto read = std::async(std::launch::async, [path] { return ReadImageFile(path); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Unblock a reader stuck in open() so the test can end.
      const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) {
        ::close(writer);
      }
      ADD_FAILURE() << "reading " << qPrintable(path) << " did not return";
      read.wait();
      continue;
    }
    const auto result = read.get();
    ASSERT_FALSE(result.has_value()) << qPrintable(path);
    EXPECT_EQ(result.error().kind, ImageLoadError::Kind::CannotOpen) << qPrintable(path);
  }
}

// Phones append a video to the photo (motion photos); data after the image's end marker,
// even with scan markers in it, is not a cut-off image.
TEST_F(PhotoLoader, DataAfterTheImageEndIsNotACutOffImage) {
  const QByteArray jpeg = encode(halves(64, 48), "jpg");
  QByteArray video = QByteArray(3, '\0') + QByteArray("\x18" "ftypmp42");
  video += QByteArray("\xFF\xDA\x00\x0C", 4) + QByteArray(300, '\x33') + QByteArray("\xFF\xD8\xFF\xDA", 4);
  EXPECT_TRUE(LoadPhotoForPrint(write(QStringLiteral("motion.jpg"), jpeg + video), 0, nullptr).has_value());
  // A trailer holding a second whole JPEG still ends the first image where it ends.
  EXPECT_TRUE(LoadPhotoForPrint(write(QStringLiteral("two.jpg"), jpeg + jpeg.left(jpeg.size() / 2)), 0, nullptr).has_value());
  // Cut inside the scan, the image is still refused.
  const auto cut = LoadPhotoForPrint(write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() - 40)), 0, nullptr);
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error().kind, ImageLoadError::Kind::CannotDecode);
}

TEST_F(PhotoLoader, TurnsByTheJobRotation) {
  const QString path = write(QStringLiteral("p.png"), encode(halves(20, 10), "png"));
  struct Case {
    int rotation;
    QSize size;
    QRgb topLeft;
  };
  const Case cases[] = {
      {0, {20, 10}, qRgb(255, 0, 0)},   {90, {10, 20}, qRgb(255, 0, 0)},  {-270, {10, 20}, qRgb(255, 0, 0)},
      {180, {20, 10}, qRgb(0, 0, 255)}, {-180, {20, 10}, qRgb(0, 0, 255)}, {270, {10, 20}, qRgb(0, 0, 255)},
      {-90, {10, 20}, qRgb(0, 0, 255)}, {45, {20, 10}, qRgb(255, 0, 0)},
  };
  for (const Case& c : cases) {
    const auto photo = LoadPhotoForPrint(path, c.rotation, nullptr);
    ASSERT_TRUE(photo.has_value()) << c.rotation;
    EXPECT_EQ(photo->size(), c.size) << c.rotation;
    EXPECT_EQ(photo->pixel(0, 0), c.topLeft) << c.rotation;
    EXPECT_EQ(photo->format(), QImage::Format_RGB32);
  }
}

TEST_F(PhotoLoader, HonoursExifOrientationForPrintsAndThumbnails) {
  // Orientation 6: the camera was turned; the picture must be shown turned clockwise.
  const QString path = write(QStringLiteral("camera.jpg"), WithExifOrientation(encode(halves(400, 300), "jpg"), 6));
  const auto photo = LoadPhotoForPrint(path, 0, nullptr);
  ASSERT_TRUE(photo.has_value());
  EXPECT_EQ(photo->size(), QSize(300, 400));
  EXPECT_GT(qRed(photo->pixel(150, 20)), 200);
  EXPECT_GT(qBlue(photo->pixel(150, 380)), 200);

  const auto thumbnail = DecodeImageFileScaled(path, QSize(100, 100));
  ASSERT_TRUE(thumbnail.has_value());
  EXPECT_EQ(thumbnail->size(), QSize(75, 100));
  EXPECT_GT(qRed(thumbnail->pixel(37, 5)), 200);
}

TEST_F(PhotoLoader, DecodesOnlyThePixelsAPrintNeedsTurnedAsTheWholePhoto) {
  // Orientation 6 and the job's own quarter turn: 800 x 600 (red left, blue right) stands
  // upright as 600 x 800 (red on top) and after the turn as 800 x 600 with red on the right.
  const QString path = write(QStringLiteral("camera.jpg"), WithExifOrientation(encode(halves(800, 600), "jpg"), 6));
  QSize asked;
  const auto photo = LoadPhotoForPrint(path, 90, nullptr, [&asked](QSize units) {
    asked = units;
    return QSize(150, 90);
  });
  ASSERT_TRUE(photo.has_value());
  EXPECT_EQ(asked, QSize(800, 600));
  EXPECT_EQ(PhotoUnits(*photo), QSize(800, 600));
  EXPECT_EQ(photo->size(), QSize(150, 113)) << "covers 150 x 90 in the photo's proportions";
  EXPECT_EQ(photo->format(), QImage::Format_RGB32);
  EXPECT_GT(qBlue(photo->pixel(20, 56)), 200);
  EXPECT_GT(qRed(photo->pixel(130, 56)), 200);
  const auto whole = LoadPhotoForPrint(path, 90, nullptr);
  ASSERT_TRUE(whole.has_value());
  EXPECT_GT(qBlue(whole->pixel(100, 300)), 200) << "turned the same way as the whole photo";

  // Nothing to gain (or an empty answer): decoded whole, standing for itself.
  for (const QSize needed : {QSize(800, 600), QSize()}) {
    const auto full = LoadPhotoForPrint(path, 0, nullptr, [needed](QSize) { return needed; });
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), QSize(600, 800));
    EXPECT_EQ(PhotoUnits(*full), full->size());
  }
}

TEST_F(PhotoLoader, APhotoTooLargeToDecodeWholeIsNotPrintedFromAReducedDecode) {
  const QString forged = write(QStringLiteral("forged.jpg"), withForgedSize(encode(halves(64, 48), "jpg")));
  const auto photo = LoadPhotoForPrint(forged, 0, nullptr, [](QSize) { return QSize(600, 400); });
  ASSERT_FALSE(photo.has_value());
  EXPECT_EQ(photo.error().kind, ImageLoadError::Kind::CannotDecode);
}

TEST_F(PhotoLoader, ThumbnailsNeverEnlargeAndWorkBeyondTheFullDecodeLimit) {
  const QString small = write(QStringLiteral("small.jpg"), encode(halves(40, 30), "jpg"));
  EXPECT_EQ(DecodeImageFileScaled(small, QSize(100, 100))->size(), QSize(40, 30));

  // 9000 x 8000 = 72 megapixels: too many for a full decode, fine for a thumbnail.
  QImage big(9000, 8000, QImage::Format_Grayscale8);
  big.fill(90);
  const QString bigPath = write(QStringLiteral("big.jpg"), encode(big, "jpg"));
  const auto full = DecodeImageFile(bigPath);
  ASSERT_FALSE(full.has_value());
  EXPECT_TRUE(full.error().reason.contains(QStringLiteral("9000 x 8000")));
  const auto thumbnail = DecodeImageFileScaled(bigPath, QSize(160, 160));
  ASSERT_TRUE(thumbnail.has_value());
  EXPECT_EQ(thumbnail->size(), QSize(160, 142));
}

TEST_F(PhotoLoader, AppliesTheColourTemplateByIndex) {
  const QString path = write(QStringLiteral("p.png"), encode(halves(20, 10), "png"));
  TColorTemplate cyan;
  cyan.Hue = 180;
  ColorTemplates().replaceAll({cyan});
  EXPECT_EQ(LoadPhotoForPrint(path, 0, 0)->pixel(0, 0), qRgb(0, 255, 255));
  EXPECT_EQ(LoadPhotoForPrint(path, 0, -1)->pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(LoadPhotoForPrint(path, 0, 1)->pixel(0, 0), qRgb(255, 0, 0)) << "an index past the list means none";
  EXPECT_EQ(LoadPhotoForPrint(path, 90, 0)->pixel(0, 0), qRgb(0, 255, 255)) << "turned and coloured";
  FreeColorTemplates();
}

} // namespace
