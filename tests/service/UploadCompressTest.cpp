/*
 * Feeds generated JPEG bytes through the preparation of upload pictures and checks sizes and
 * single pixels of the result. PrepareUploadPicture returns the picture before it is encoded, so
 * pixels can be read directly, while CompressForUpload is checked by decoding its JPEG bytes.
 * Frames are handed over as paths of files in a temporary folder. Colour templates come from a
 * shared list, which the colour test has to empty again.
 */
#include "ColorTemplateList.h"
#include "JpegWriter.h"
#include "UploadCompress.h"
#include "UploadTask.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray jpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(EncodeJpeg(buffer, image, 95));
  return bytes;
}

QImage filled(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// JPEG is lossy, so each channel may be off by up to 23: for red (255, 0, 0) a pixel passes with
// red from 232 and with green and blue up to 23.
bool near(QRgb pixel, QColor expected) {
  return qAbs(qRed(pixel) - expected.red()) < 24 && qAbs(qGreen(pixel) - expected.green()) < 24 &&
         qAbs(qBlue(pixel) - expected.blue()) < 24;
}

class UploadCompressTest : public ::testing::Test {
protected:
  // An opaque landscape frame, red on its left half and blue on its right.
  QString landscapeFrame() {
    QImage frame(300, 200, QImage::Format_ARGB32);
    frame.fill(Qt::blue);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 150; ++x) {
        frame.setPixel(x, y, qRgb(255, 0, 0));
      }
    }
    const QString path = m_dir.filePath(QStringLiteral("frame.png"));
    EXPECT_TRUE(frame.save(path));
    return path;
  }

  // The scale is a percentage of each side; tests change just the fields they are about.
  UploadTask task(int scale = 50) const {
    UploadTask task;
    task.FileName = QStringLiteral("0001.jpg");
    task.Scale = scale;
    task.Compress = 1;
    task.Process = 1;
    return task;
  }

  QTemporaryDir m_dir;
};

TEST_F(UploadCompressTest, ThePhotoIsScaledToItsShareOfEachSideRoundedHalfToEven) {
  // Half of 401 is 200.5 and half of 301 is 150.5. Both go down to the even neighbour; rounding
  // half up would give 201 x 151.
  const auto picture = PrepareUploadPicture(jpeg(filled({401, 301}, Qt::gray)), task(50));
  ASSERT_TRUE(picture) << picture.error().toStdString();
  EXPECT_EQ(picture->size(), QSize(200, 150));
  EXPECT_EQ(picture->format(), QImage::Format_RGB32);
  const auto encoded = CompressForUpload(jpeg(filled({400, 300}, Qt::gray)), task(70));
  ASSERT_TRUE(encoded);
  EXPECT_EQ(QImage::fromData(*encoded, "JPEG").size(), QSize(280, 210));
}

TEST_F(UploadCompressTest, APortraitPhotoGetsALandscapeFrameTurnedByAQuarter) {
  UploadTask portrait = task(100);
  // The opaque frame hides the white photo, so both pixels checked below are the frame's. Turned,
  // it measures 200 x 300 and its halves meet at y 150.
  portrait.Frame = landscapeFrame();
  const auto picture = PrepareUploadPicture(jpeg(filled({200, 300}, Qt::white)), portrait);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->size(), QSize(200, 300));
  // Turned clockwise: the frame's left (red) half is now on top.
  EXPECT_TRUE(near(picture->pixel(100, 40), Qt::red));
  EXPECT_TRUE(near(picture->pixel(100, 260), Qt::blue));
}

TEST_F(UploadCompressTest, TheThreeQuarterSheetExtendsTheLongerSideByAThirdWithThePhotoTopLeft) {
  // 300 grows to 399, a factor of 1.33, and not to the 400 of an exact third; the shorter side
  // stays as it is.
  EXPECT_EQ(ThreeQuarterCanvas({300, 200}), QSize(399, 200));
  EXPECT_EQ(ThreeQuarterCanvas({200, 300}), QSize(200, 399));

  QImage transparentFrame(300, 200, QImage::Format_ARGB32);
  // A transparent frame lets the photo show through: x 150 lies inside the photo, x 380 in the
  // white strip from 300 to 398 that the sheet adds.
  transparentFrame.fill(Qt::transparent);
  const QString framePath = m_dir.filePath(QStringLiteral("clear.png"));
  ASSERT_TRUE(transparentFrame.save(framePath));
  UploadTask sheet = task(100);
  sheet.Frame = framePath;
  sheet.ThreeQuarter = 1;
  const auto picture = PrepareUploadPicture(jpeg(filled({300, 200}, Qt::green)), sheet);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), QSize(399, 200));
  EXPECT_TRUE(near(picture->pixel(150, 100), Qt::green));
  EXPECT_TRUE(near(picture->pixel(380, 100), Qt::white));

  sheet.Frame.clear(); // no frame: the photo as it is
  // ThreeQuarter is still 1 here, so it is the missing frame alone that keeps the sheet from being
  // extended.
  EXPECT_EQ(PrepareUploadPicture(jpeg(filled({300, 200}, Qt::green)), sheet)->size(), QSize(300, 200));
}

TEST_F(UploadCompressTest, TheColourTemplateAppliesOnlyToTasksTheStationProcessesWithAValidIndex) {
  TColorTemplate darker;
  ResetColorTemplate(darker);
  darker.Gamma = 0.3f;
  // With one template in the list, 0 is the only valid index.
  ColorTemplates().replaceAll({darker});
  const QByteArray photo = jpeg(filled({100, 100}, QColor(128, 128, 128)));
  UploadTask coloured = task(100);
  coloured.ColorIndex = 0;
  const int processed = qRed(PrepareUploadPicture(photo, coloured)->pixel(50, 50));
  coloured.Process = 0;
  const int untouched = qRed(PrepareUploadPicture(photo, coloured)->pixel(50, 50));
  coloured.Process = 1;
  coloured.ColorIndex = 1; // beyond the list
  const int outside = qRed(PrepareUploadPicture(photo, coloured)->pixel(50, 50));
  // The list is shared beyond this test, so it is emptied before the checks, whatever they find.
  ColorTemplates().clear();
  EXPECT_NEAR(untouched, 128, 3);
  EXPECT_NEAR(outside, 128, 3);
  // Only the size of the change is checked, not its direction.
  EXPECT_GT(qAbs(processed - untouched), 20);
}

} // namespace
