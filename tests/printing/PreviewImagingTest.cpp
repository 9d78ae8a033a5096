#include "ColorAdjustment.h"
#include "CropFrame.h"
#include "ImageProbe.h"
#include "JpegWriter.h"
#include "PageComposer.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "PreviewImaging.h"
#include "VirtualPrinterBackend.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A photo whose quadrants differ, so turns and cuts show where they went.
QImage quadrants(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, QColor(200, 40, 40));
  painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(40, 200, 40));
  painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(40, 40, 200));
  painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(220, 220, 60));
  return image;
}

// Opaque magenta border, transparent inside.
QImage framePicture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 255));
  const int border = std::min(width, height) / 10;
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(border, border, width - 2 * border, height - 2 * border, Qt::transparent);
  return image;
}

struct CropCase {
  const char* name;
  QSize photo;
  int paper;
  bool turned;
  QSize expectedPaperPixels;
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class CropProportion : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropProportion, FrameTakesThePapersProportionInThePhotosOrientation) {
  const CropCase& c = GetParam();
  const QSize paper = CropPaperPixels(c.paper, c.photo, c.turned);
  EXPECT_EQ(paper, c.expectedPaperPixels);
  const QSizeF displayed(c.photo.width() / 4.0, c.photo.height() / 4.0);
  const QRectF crop = InitialCropRect(c.photo, displayed, paper);
  EXPECT_NEAR(crop.width() / crop.height(), double(paper.width()) / paper.height(), 0.01);
  // As large as the displayed photo allows, centred on it.
  EXPECT_TRUE(qAbs(crop.width() - displayed.width()) <= 1 || qAbs(crop.height() - displayed.height()) <= 1);
  EXPECT_NEAR(crop.center().x(), displayed.width() / 2, 0.5);
  EXPECT_NEAR(crop.center().y(), displayed.height() / 2, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Papers, CropProportion,
    ::testing::Values(CropCase{"landscape_4x6", {3000, 2000}, 0, false, {1844, 1240}},
                      CropCase{"landscape_4x6_turned", {3000, 2000}, 0, true, {1240, 1844}},
                      CropCase{"portrait_4x6", {2000, 3000}, 0, false, {1240, 1844}},
                      CropCase{"square_counts_portrait_A4", {2400, 2400}, 7, false, {2480, 3508}},
                      CropCase{"landscape_6x8", {4000, 3000}, 2, false, {2434, 1844}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CropFrame, WindowOfACoveringLandscapePhotoIsExactlyTheFourBySixPixels) {
  // Small enough a view that nothing shrinks: the frame is the paper's pixels themselves.
  EXPECT_EQ(InitialCropRect({3000, 2000}, {3000, 2000}, {1844, 1240}).size(), QSizeF(1844, 1240));
  EXPECT_EQ(InitialCropRect({3000, 2000}, {3000, 2000}, {1240, 1844}).size(), QSizeF(1240, 1844));
}

TEST(CropFrame, QualityByPhotoPixelsUnderTheFrame) {
  // 1600 x 1200 on 6 x 8 in a 1920 x 1080 view: fewer pixels than the 2434 x 1844 print needs.
  const QSize photo(1600, 1200);
  const QRectF shown = FitIntoBox(photo.width(), photo.height(), 1920, 1080);
  const QSize sixByEight = CropPaperPixels(2, photo, false);
  const QRectF crop = InitialCropRect(photo, shown.size(), sixByEight);
  EXPECT_EQ(CropQualityFor(sixByEight, shown.width() / photo.width(), crop.size()), CropQuality::Poor);

  struct Row {
    QSize photo;
    CropQuality expected;
  };
  for (const Row& row : {Row{{6000, 4000}, CropQuality::Good}, Row{{2000, 1333}, CropQuality::Fair},
                         Row{{1700, 1140}, CropQuality::Poor}}) {
    const QRectF view = FitIntoBox(row.photo.width(), row.photo.height(), 1920, 1080);
    const QSize paper = CropPaperPixels(0, row.photo, false);
    const QRectF frame = InitialCropRect(row.photo, view.size(), paper);
    EXPECT_EQ(CropQualityFor(paper, view.width() / row.photo.width(), frame.size()), row.expected)
        << row.photo.width() << "x" << row.photo.height();
  }
}

TEST(CropFrame, ResizingKeepsTheCentreStaysWithinTheInitialSizeAndTheDisplayedPhoto) {
  const QSizeF displayed(1500, 1000);
  const QRectF initial(0, 0, 1488, 1000);
  // Enlarging the full frame leaves it as it is.
  EXPECT_EQ(ResizedCrop(initial, initial, +1, displayed), initial);
  // Shrinking keeps the centre.
  const QRectF smaller = *ResizedCrop(initial, initial, -1, displayed);
  EXPECT_DOUBLE_EQ(smaller.width(), 1488 * 0.95);
  EXPECT_DOUBLE_EQ(smaller.center().x(), initial.center().x());
  // Enlarging twice from one step below gives back exactly the initial size.
  EXPECT_EQ(ResizedCrop(*ResizedCrop(smaller, initial, +1, displayed), initial, +1, displayed)->size(), initial.size());
  // Moved to the right edge and enlarged: kept on the photo.
  const QRectF atEdge = MovedCrop(smaller, {5000, 5000}, displayed);
  EXPECT_DOUBLE_EQ(atEdge.right(), displayed.width());
  EXPECT_DOUBLE_EQ(atEdge.bottom(), displayed.height());
  const QRectF grown = *ResizedCrop(atEdge, initial, +1, displayed);
  EXPECT_LE(grown.right(), displayed.width() + 1e-9);
  EXPECT_GE(grown.left(), 0);
  // Below 100 screen pixels a step does nothing.
  EXPECT_FALSE(ResizedCrop(QRectF(0, 0, 104, 100), QRectF(0, 0, 1000, 1000), -1, displayed).has_value());
  EXPECT_EQ(MovedCrop(smaller, {-30, -40}, displayed).topLeft(), QPointF(0, 0));
}

class PreviewImaging : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString path(const QString& name) const { return m_dir.filePath(name); }
  QString save(const QString& name, const QImage& image) {
    EXPECT_TRUE(WriteJpegFile(path(name), image, 95).has_value());
    return path(name);
  }
  QTemporaryDir m_dir;
};

TEST_F(PreviewImaging, RendersAtTheShownSizeTurnedTemplatedAndFramed) {
  PreviewSource source;
  source.photoPath = save(QStringLiteral("p.jpg"), quadrants(3000, 2000));
  source.rotation = 90;
  source.viewSize = QSize(1920, 1080);
  const auto plain = RenderPreview(source);
  ASSERT_TRUE(plain.has_value()) << qPrintable(plain.error().reason);
  EXPECT_EQ(plain->photoSize, QSize(2000, 3000));
  EXPECT_EQ(plain->displayed.size(), QSizeF(720, 1080));
  EXPECT_EQ(plain->picture.size(), QSize(720, 1080));
  // Turned clockwise: the blue bottom-left quadrant is now at the top left.
  EXPECT_TRUE(probe::near(plain->picture.pixel(150, 200), qRgb(40, 40, 200)));

  source.frame = framePicture(400, 300); // landscape frame over a portrait photo: turned too
  TColorTemplate warm;
  warm.Hue = 90;
  warm.Bright = 20;
  source.colorTemplate = warm;
  const auto shown = RenderPreview(source);
  ASSERT_TRUE(shown.has_value());
  const QImage& p = shown->picture;
  // The frame's border (magenta) runs along every edge; inside, the template took the colour.
  EXPECT_TRUE(probe::near(p.pixel(3, 540), qRgb(255, 0, 255), 50));
  EXPECT_TRUE(probe::near(p.pixel(360, 3), qRgb(255, 0, 255), 50));
  QImage expected = plain->picture.copy(200, 300, 1, 1);
  ApplyColorTemplate(expected, warm);
  EXPECT_TRUE(probe::near(p.pixel(200, 300), expected.pixel(0, 0), 4));
  EXPECT_FALSE(probe::near(p.pixel(200, 300), plain->picture.pixel(200, 300), 30));
}

TEST_F(PreviewImaging, MissingAndUndecodablePhotosAreReportedNotShown) {
  PreviewSource source;
  source.viewSize = QSize(800, 600);
  source.photoPath = path(QStringLiteral("gone.jpg"));
  EXPECT_EQ(RenderPreview(source).error().kind, ImageLoadError::Kind::CannotOpen);
  QFile broken(path(QStringLiteral("broken.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\xFF\xD8\xFF\xE0 not really a photo");
  broken.close();
  source.photoPath = broken.fileName();
  EXPECT_FALSE(RenderPreview(source).has_value());
  EXPECT_FALSE(CommitCrop(broken.fileName(), 0, QRectF(0, 0, 10, 10), 100).has_value());
}

// The crop keeps the photo's own pixels: printing the cropped photo with its template and
// frame gives the same page as printing the cut region of the original directly, so neither
// is applied twice.
TEST_F(PreviewImaging, CropThenPrintAppliesTemplateAndFrameOnce) {
  const QImage original = quadrants(1800, 1200);
  const QString photo = save(QStringLiteral("photo.jpg"), original);
  const QString frame = path(QStringLiteral("frame.png"));
  ASSERT_TRUE(framePicture(1800, 1200).save(frame));
  // The photo is shown turned right in a view of half its size: the frame in displayed pixels.
  const QRectF crop(50, 100, 400, 600);
  const double displayedWidth = 600;
  const QImage storedOriginal = DecodeImageFile(photo).value_or(QImage());
  const auto cropped = CommitCrop(photo, 90, crop, displayedWidth);
  ASSERT_TRUE(cropped.has_value()) << qPrintable(cropped.error());
  EXPECT_EQ(*cropped, QSize(800, 1200));
  QImageReader reader(photo);
  EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone); // no orientation tag
  // The stored pixels are the turned original's region, untouched by template or frame.
  const QImage region =
      storedOriginal.convertToFormat(QImage::Format_RGB32).transformed(QTransform().rotate(90)).copy(100, 200, 800, 1200);
  const QImage stored(photo);
  for (const QPoint at : {QPoint(100, 100), QPoint(700, 1100), QPoint(400, 650)}) {
    EXPECT_TRUE(probe::near(stored.pixel(at), region.pixel(at), 12)) << at.x() << "," << at.y();
  }
  const QString direct = save(QStringLiteral("direct.jpg"), region);

  QFile ini(path(QStringLiteral("virtual-printers.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Printer1]\nName=Booth\nDpi=100\nOutput=out\nPaperNames=4 x 6\nPaperNumbers=256\nPaperSizes=1016x1524\n");
  ini.close();
  VirtualPrinterBackend backend(ini.fileName());
  ComposeEnvironment environment;
  environment.backend = &backend;
  environment.settings.programFolder = m_dir.path() + u'/';
  environment.settings.PrintInfo = false;
  environment.settings.PrintPhotoID = false;
  environment.settings.PrintQrcode = false;
  environment.addLog = [](const QString&, const QString&, bool) {};
  TColorTemplate warm;
  warm.Hue = 60;
  warm.Bright = 20;
  const QDir out(path(QStringLiteral("out")));
  const auto printed = [&](const QString& file, const QString& number) {
    const QStringList before = out.entryList({QStringLiteral("*.png")});
    auto prepared = LoadPhotoForPrint(file, 0, &warm);
    EXPECT_TRUE(prepared.has_value());
    QImage bitmap = prepared.value_or(QImage());
    EXPECT_TRUE(ComposeAndPrintSingle(environment, QStringLiteral("Booth"), 0, 1, QStringLiteral("f"), frame, number,
                                      bitmap)
                    .has_value());
    QStringList pages = out.entryList({QStringLiteral("*.png")});
    for (const QString& old : before) {
      pages.removeAll(old);
    }
    EXPECT_EQ(pages.size(), 1);
    return QImage(out.filePath(pages.value(0)));
  };
  const QImage afterCrop = printed(photo, QStringLiteral("0001"));
  const QImage reference = printed(direct, QStringLiteral("0002"));
  ASSERT_EQ(afterCrop.size(), reference.size());
  ASSERT_FALSE(afterCrop.isNull());
  int differing = 0;
  for (int y = 0; y < afterCrop.height(); y += 7) {
    for (int x = 0; x < afterCrop.width(); x += 7) {
      differing += probe::near(afterCrop.pixel(x, y), reference.pixel(x, y), 16) ? 0 : 1;
    }
  }
  EXPECT_EQ(differing, 0);
  // And the frame is there once: its border on the page's edge, the photo inside.
  EXPECT_TRUE(probe::near(afterCrop.pixel(afterCrop.width() / 2, 4), qRgb(255, 0, 255), 40));
}

} // namespace
