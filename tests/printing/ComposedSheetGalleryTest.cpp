/*
 * Runs the whole path of a single print, from photo, frame, text and QR picture through
 * ComposeAndPrintSingle to a recorded page. Three helpers draw the inputs in code, so no picture
 * files are needed. The checks are coarse, one document with a page that contains near-black
 * pixels; layout is left to the eye.
 */
#include "ImageProbe.h"
#include "PageComposer.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "RecordingPrinterBackend.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Composes one sheet per paper size from a made-up camera photo with a frame, text and QR code
// and leaves the printed pages as PNGs in the build folder (composed-sheets/) for a look by eye.
namespace {

QImage scenicPhoto(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(70, 130, 200));
  // The stops at 0.6 and 0.61 lie so close together that the gradient breaks into a sharp horizon,
  // which makes a tilted or turned photo easy to see.
  sky.setColorAt(0.6, QColor(200, 220, 240));
  sky.setColorAt(0.61, QColor(60, 120, 50));
  sky.setColorAt(1, QColor(30, 70, 30));
  painter.fillRect(image.rect(), sky);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(250, 220, 80));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(width * 0.75, height * 0.25), height * 0.1, height * 0.1);
  painter.setBrush(QColor(230, 80, 60));
  painter.drawRect(QRectF(0, 0, width * 0.05, height * 0.05)); // marks the photo's own top-left
  return image;
}

QImage decoratedFrame(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(120, 40, 20));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Source mode replaces pixels, alpha included, so the transparent brush cuts a hole. In the
  // normal mode, painting with transparent would change nothing.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const int border = width / 15;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::transparent);
  // For 900 x 1200 the border is 60: the hole starts at 60, 90 and measures 780 x 990, leaving 90
  // rows above for the caption and 120 below.
  painter.drawRoundedRect(QRectF(border, border * 1.5, width - 2 * border, height - 3.5 * border), 40, 40);
  // Back to normal blending, or the soft edges of the letters would make the frame partly
  // transparent.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setPen(QColor(255, 240, 210));
  QFont font;
  font.setPixelSize(border * 3 / 4);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, width, border * 3 / 2), Qt::AlignCenter, QStringLiteral("SCENIC SPOT 2016"));
  return image;
}

QImage checkerQr() {
  QImage image(21, 21, QImage::Format_RGB32);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const bool finder = (x < 7 && y < 7) || (x > 13 && y < 7) || (x < 7 && y > 13);
      image.setPixel(x, y, (finder ? (x % 6 == 0 || y % 6 == 0 || (x % 6 > 1 && x % 6 < 5 && y % 6 > 1 && y % 6 < 5))
                                   : ((x * 7 + y * 3) % 5 < 2))
                               ? qRgb(0, 0, 0)
                               : qRgb(255, 255, 255));
    }
  }
  // Ten pixels to a module; scaled() does not smooth by default, so the edges stay hard and the
  // black pure.
  return image.scaled(210, 210);
}

TEST(ComposedSheetGallery, OneSheetPerPaperSize) {
  QTemporaryDir home;
  // The file name is not passed on anywhere; the composer can find the picture only through the
  // program folder set below.
  ASSERT_TRUE(checkerQr().save(home.filePath(QStringLiteral("qrcode.bmp"))));
  const QString framePath = home.filePath(QStringLiteral("frame.png"));
  ASSERT_TRUE(decoratedFrame(900, 1200).save(framePath));
  const QDir out(QStringLiteral(ORTIVO_TEST_BINARY_DIR "/composed-sheets"));
  ASSERT_TRUE(out.mkpath(QStringLiteral(".")));

  ComposeEnvironment environment;
  environment.settings.programFolder = home.path() + u'/';
  environment.settings.Info = QStringLiteral("欢迎光临 Welcome");
  environment.settings.InfoColor = QColor(255, 255, 255);
  environment.settings.printDate = QDate(2016, 5, 8);

  for (int paper = 0; paper < static_cast<int>(PaperDimensions.size()); ++paper) {
    for (int mode : {1, 0}) {
      // Fill mode is tried on each paper, fit mode only on kPaper4x8 and the first one.
      if (mode == 0 && paper != kPaper4x8 && paper != 0) {
        continue;
      }
      const PaperDimension size = PaperDimensions[static_cast<std::size_t>(paper)];
      RecordingPrinterBackend backend(QSize(InchesToPixels(size.shortSide, 150), InchesToPixels(size.longSide, 150)));
      // The backend lives for one pass of the loop, so the pointer has to be set anew each time.
      environment.backend = &backend;
      environment.settings.PrintMode = mode;
      QImage photo = scenicPhoto(1800, 1200);
      const auto result = ComposeAndPrintSingle(environment, QStringLiteral("Gallery"), paper, 1,
                                                QStringLiteral("20160508"), framePath,
                                                QStringLiteral("A%1").arg(paper, 4, 10, QLatin1Char('0')), photo);
      ASSERT_TRUE(result.has_value()) << result.error().toStdString();
      ASSERT_EQ(backend.documents.size(), 1);
      // value(0) gives a null image when no page was printed, which the next line reports instead
      // of reading past the end.
      const QImage& page = backend.documents.first().pages.value(0);
      ASSERT_FALSE(page.isNull());
      // The photo's darkest colour is 30, 70, 30 and the frame is 120, 40, 20, so neither passes
      // for black within 10.
      EXPECT_TRUE(probe::any(page, probe::is(qRgb(0, 0, 0), 10))) << "QR code on paper " << paper;
      const QString name = QStringLiteral("paper-%1-%2.png").arg(paper).arg(QLatin1String(mode == 1 ? "fill" : "fit"));
      EXPECT_TRUE(page.save(out.filePath(name), "png", 90)); // light compression: quick to write
    }
  }
}

} // namespace
