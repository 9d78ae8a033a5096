#include "FramePictureCache.h"
#include "PageComposer.h"
#include "PageLayout.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "RecordingPrinterBackend.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

// A sheet composed from a photo decoded only as large as the page needs must look like the
// sheet composed from the whole photo: same place, same text, no detail lost.

namespace {

constexpr int kDpi = 150;
constexpr int kTile = 16; // pixels; 2.7 mm at 150 dpi, about the size of a digit of the text

// A camera-like photo with the kinds of detail a print can lose: stripes, a checkerboard of
// random cells, hard edges and small text over smooth gradients. 3600 x 2400: pages at 150 dpi
// need a half to a sixth of it, so the decoder's DCT scales are all exercised. The finest detail
// is 12 photo pixels, two page pixels at the smallest page: what is finer than a page pixel is
// not printed by any path, and how two correct resamplings render it is noise, not detail.
QByteArray detailedJpeg() {
  QImage image(3600, 2400, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      line[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), 128);
    }
  }
  QRandomGenerator random(11);
  QPainter painter(&image);
  for (int band = 0; band < 6; ++band) {
    const int width = 12 + 6 * (band % 3);
    for (int x = band * 600; x < band * 600 + 420; x += 2 * width) {
      painter.fillRect(x, 200, width, 500, band % 2 ? Qt::black : Qt::white);
    }
  }
  for (int block = 0; block < 30; ++block) {
    const QPoint corner(static_cast<int>(random.bounded(3360)), 800 + static_cast<int>(random.bounded(1360)));
    for (int y = 0; y < 240; y += 12) {
      for (int x = 0; x < 240; x += 12) {
        painter.fillRect(corner.x() + x, corner.y() + y, 12, 12, QColor::fromRgb(random.generate()));
      }
    }
  }
  painter.setPen(QPen(Qt::darkBlue, 12));
  for (int i = 0; i < 30; ++i) {
    painter.drawEllipse(QPointF(random.bounded(3600.0), random.bounded(2400.0)), 150, 90);
  }
  QFont font;
  font.setPixelSize(90);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int row = 0; row < 8; ++row) {
    painter.drawText(100, 900 + row * 180, QStringLiteral("Detail 0123456789 ABCDEFG"));
  }
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 92);
  return bytes;
}

// A frame with a transparent centre, as operators use them.
QImage framePicture() {
  QImage frame(1200, 1800, QImage::Format_ARGB32);
  frame.fill(QColor(180, 30, 90, 230));
  QPainter painter(&frame);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(120, 120, 960, 1560, Qt::transparent);
  painter.setPen(QPen(Qt::white, 6));
  painter.drawRoundedRect(60, 60, 1080, 1680, 40, 40);
  return frame;
}

struct PageDifference {
  double mean = 0;      // mean absolute difference per channel, 0..255
  double worstTile = 0; // the same over the worst kTile x kTile tile
};

// The difference of a pixel of `a` to `b` at the same place or one pixel off, whichever is
// least: two correct resampling chains put edges up to a fraction of a pixel apart, which at a
// black-on-white edge is a difference of tens of levels, but no detail lost or gained.
double pixelDifference(const QImage& a, const QImage& b, int x, int y) {
  const QRgb pixel = reinterpret_cast<const QRgb*>(a.constScanLine(y))[x];
  double best = 255;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int ox = std::clamp(x + dx, 0, b.width() - 1);
      const int oy = std::clamp(y + dy, 0, b.height() - 1);
      const QRgb other = reinterpret_cast<const QRgb*>(b.constScanLine(oy))[ox];
      best = std::min(best, (std::abs(qRed(pixel) - qRed(other)) + std::abs(qGreen(pixel) - qGreen(other)) +
                             std::abs(qBlue(pixel) - qBlue(other))) / 3.0);
    }
  }
  return best;
}

PageDifference compare(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) {
    return {255, 255};
  }
  const int tilesAcross = (a.width() + kTile - 1) / kTile;
  const int tilesDown = (a.height() + kTile - 1) / kTile;
  std::vector<double> tiles(static_cast<std::size_t>(tilesAcross * tilesDown), 0.0);
  std::vector<int> counts(tiles.size(), 0);
  double total = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // Both ways round: a detail missing from either page counts.
      const double difference = std::max(pixelDifference(a, b, x, y), pixelDifference(b, a, x, y));
      total += difference;
      const auto tile = static_cast<std::size_t>((y / kTile) * tilesAcross + x / kTile);
      tiles[tile] += difference;
      ++counts[tile];
    }
  }
  PageDifference result;
  result.mean = total / (double(a.width()) * a.height());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    result.worstTile = std::max(result.worstTile, tiles[i] / counts[i]);
  }
  return result;
}

struct SheetCase {
  int paperIndex;
  int printMode;
  int rotation;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
  *os << "paper " << c.paperIndex << (c.printMode == 0 ? " fit" : " fill") << " rotation " << c.rotation;
}

class PageAtNeededSize : public ::testing::TestWithParam<SheetCase> {
protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    QFile photo(folder->filePath(QStringLiteral("A0001.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(detailedJpeg());
    photo.close();
    ASSERT_TRUE(framePicture().save(folder->filePath(QStringLiteral("frame.png"))));
    QImage qr(41, 41, QImage::Format_RGB32);
    qr.fill(Qt::white);
    for (int i = 0; i < 41; i += 2) {
      QPainter(&qr).fillRect(i, (i * 7) % 41, 1, 9, Qt::black);
    }
    ASSERT_TRUE(qr.save(folder->filePath(QStringLiteral("qrcode.bmp"))));
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  static QString photoPath() { return folder->filePath(QStringLiteral("A0001.jpg")); }

  static QSize pageFor(int paperIndex) {
    const PaperDimension paper = PaperDimensions[static_cast<std::size_t>(paperIndex)];
    return {InchesToPixels(paper.shortSide, kDpi), InchesToPixels(paper.longSide, kDpi)};
  }

  QImage sheet(QImage photo, const SheetCase& c) {
    RecordingPrinterBackend backend(pageFor(c.paperIndex), kDpi);
    ComposeEnvironment environment;
    environment.backend = &backend;
    environment.frames = &frames;
    environment.settings.programFolder = folder->path() + u'/';
    environment.settings.printDate = QDate(2016, 5, 8);
    environment.settings.PrintMode = c.printMode;
    environment.settings.Info = QStringLiteral("欢迎光临");
    environment.addLog = [](const QString&, const QString&, bool) {};
    const auto printed = ComposeAndPrintSingle(environment, QStringLiteral("P1"), c.paperIndex, 1,
                                               QStringLiteral("bench"), folder->filePath(QStringLiteral("frame.png")),
                                               QStringLiteral("A0001"), photo);
    EXPECT_TRUE(printed.has_value()) << (printed ? "" : qPrintable(printed.error()));
    return backend.documents.value(0).pages.value(0);
  }

  // The photo decoded for the page, scaled by `share` of what the page needs (1: as printing does).
  QImage neededPhoto(const SheetCase& c, double share = 1.0) {
    const QSize page = pageFor(c.paperIndex);
    auto photo = LoadPhotoForPrint(photoPath(), c.rotation, nullptr, [&](QSize units) {
      const QSize needed = PhotoPixelsForPage(units, page, c.paperIndex, c.printMode);
      return QSize(static_cast<int>(needed.width() * share), static_cast<int>(needed.height() * share));
    });
    EXPECT_TRUE(photo.has_value());
    return photo ? *photo : QImage();
  }

  QImage wholePhoto(int rotation) {
    auto photo = LoadPhotoForPrint(photoPath(), rotation, nullptr);
    EXPECT_TRUE(photo.has_value());
    return photo ? *photo : QImage();
  }

  static QTemporaryDir* folder;
  FramePictureCache frames;
};

QTemporaryDir* PageAtNeededSize::folder = nullptr;

// Thresholds, from the pages of this photo at every paper size, fit and fill (one run):
// - decoded at the needed size: mean 0.7 .. 2.7, worst tile 5 .. 20. Both chains are correct
//   but filter differently (DCT reduction and one smooth scaling against one smooth scaling of
//   the whole photo; the 4 x 8 sheet's whole photo is drawn through the painter's bilinear
//   filter, which aliases at a quarter of the size), so high-contrast edges differ by a few
//   levels; text, frame and QR code land on the same pixels.
// - decoded at half the needed size (detail lost, as a DCT scale one step too small would):
//   mean 3.8 .. 8.1, worst tile 21 .. 50.
// A mean of 3 separates the two at every size; the tile limit catches a part of the sheet
// gone wrong (text or QR code misplaced, a frame missing) that the mean would dilute.
constexpr double kMaxMeanDifference = 3.0;
constexpr double kMaxTileDifference = 24.0;

TEST_P(PageAtNeededSize, MatchesThePageOfTheWholePhoto) {
  const SheetCase& c = GetParam();
  const QImage reduced = neededPhoto(c);
  const QSize units = PhotoUnits(reduced);
  EXPECT_EQ(units, (c.rotation % 180 == 0 ? QSize(3600, 2400) : QSize(2400, 3600)));
  EXPECT_LT(reduced.width(), units.width()) << "decoded smaller than the whole photo";

  const QImage expected = sheet(wholePhoto(c.rotation), c);
  const QImage actual = sheet(reduced, c);
  ASSERT_FALSE(expected.isNull());
  const PageDifference difference = compare(actual, expected);
  EXPECT_LE(difference.mean, kMaxMeanDifference);
  EXPECT_LE(difference.worstTile, kMaxTileDifference);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPaperFitAndFill, PageAtNeededSize,
    ::testing::Values(SheetCase{0, 0, 0}, SheetCase{0, 1, 0}, SheetCase{1, 0, 0}, SheetCase{1, 1, 0},
                      SheetCase{2, 0, 0}, SheetCase{2, 1, 0}, SheetCase{3, 0, 0}, SheetCase{3, 1, 0},
                      SheetCase{4, 0, 0}, SheetCase{4, 1, 0}, SheetCase{5, 0, 0}, SheetCase{5, 1, 0},
                      SheetCase{6, 0, 0}, SheetCase{6, 1, 0}, SheetCase{7, 0, 0}, SheetCase{7, 1, 0},
                      // the job's own quarter turn, before the page's
                      SheetCase{2, 1, 90}, SheetCase{4, 0, 270}));

TEST_F(PageAtNeededSize, ThresholdsCatchAPageThatLostDetail) {
  for (const SheetCase c : {SheetCase{2, 1, 0}, SheetCase{7, 0, 0}}) {
    const QImage expected = sheet(wholePhoto(0), c);
    EXPECT_GT(compare(sheet(neededPhoto(c, 0.5), c), expected).mean, kMaxMeanDifference);
  }
  // A sheet put down 15 pixels off (a tenth of an inch) is caught by its worst tile.
  const SheetCase c{2, 1, 0};
  const QImage expected = sheet(wholePhoto(0), c);
  QImage shifted = expected.copy();
  QPainter(&shifted).drawImage(QPoint(0, 0), expected.copy(0, 15, expected.width(), expected.height() - 15));
  EXPECT_GT(compare(shifted, expected).worstTile, kMaxTileDifference);
}

TEST_F(PageAtNeededSize, FramesAreDecodedOncePerFileVersion) {
  const SheetCase c{0, 1, 0};
  sheet(neededPhoto(c), c);
  sheet(neededPhoto(c), c);
  EXPECT_EQ(frames.decodeCount(), 1);

  // A replaced frame file is read again: different size, so a different stamp for sure.
  QImage changed = framePicture().scaled(600, 900);
  ASSERT_TRUE(changed.save(folder->filePath(QStringLiteral("frame.png"))));
  sheet(neededPhoto(c), c);
  EXPECT_EQ(frames.decodeCount(), 2);
  ASSERT_TRUE(framePicture().save(folder->filePath(QStringLiteral("frame.png"))));
}

} // namespace
