/*
 * Draws text onto white canvases and checks by pixel colour where it landed. Fill and outline get
 * two flat colours, so the probe helpers can return the rectangle each one covers, which is
 * compared with the layout passed in and with the bounds returned. The plain tests hand
 * DrawOutlinedText a painter and a layout. The fixture's tests go through DrawPhotoText, which
 * takes a whole photo and the settings of a print job. Positions are compared with a few pixels of
 * tolerance, since glyph shapes depend on the font in use.
 */
#include "ImageProbe.h"
#include "OutlinedText.h"
#include "PhotoText.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kRed = qRgb(255, 0, 0);

QImage whiteCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

OutlinedTextStyle greenWithRedOutline(double em) {
  OutlinedTextStyle style;
  style.fontName = QStringLiteral("Tahoma");
  style.emSize = em;
  style.fillColour = QColor(kGreen);
  style.outlineColour = QColor(kRed);
  return style;
}

TEST(DrawOutlinedText, AlignsInTheLayoutAndOutlinesTheFill) {
  const QRectF layout(10, 10, 580, 100);
  struct Case {
    TextAlignment alignment;
    double expectedCentreX;
  };
  // Only the centred case reads expectedCentreX: 10 + 580 / 2 = 300. The -1 of the other two is a
  // filler, as they are checked against the layout's left and right edges.
  for (const Case& c : {Case{TextAlignment::Near, -1}, Case{TextAlignment::Centre, 300}, Case{TextAlignment::Far, -1}}) {
    QImage canvas = whiteCanvas(600, 120);
    QRectF bounds;
    {
      // The inner block ends the painter before the canvas is searched.
      QPainter painter(&canvas);
      bounds = DrawOutlinedText(painter, QStringLiteral("2016-05-08"), layout, false, c.alignment,
                                greenWithRedOutline(45));
    }
    ASSERT_FALSE(bounds.isEmpty());
    EXPECT_GE(bounds.top(), layout.top());
    // One line has to end above y = 60, so the text sits at the top of the 100 high layout, not in
    // its middle.
    EXPECT_LT(bounds.bottom(), layout.top() + 50);
    if (c.alignment == TextAlignment::Near) {
      EXPECT_NEAR(bounds.left(), layout.left(), 6);
    } else if (c.alignment == TextAlignment::Far) {
      EXPECT_NEAR(bounds.right(), layout.right(), 6);
    } else {
      EXPECT_NEAR(bounds.center().x(), c.expectedCentreX, 6);
    }
    const QRect green = probe::find(canvas, probe::is(kGreen));
    const QRect red = probe::find(canvas, probe::is(kRed));
    ASSERT_FALSE(green.isEmpty());
    EXPECT_TRUE(red.contains(green)) << "the outline surrounds the fill";
    EXPECT_TRUE(bounds.adjusted(-3, -3, 3, 3).contains(QRectF(red)));
  }
}

TEST(DrawOutlinedText, TurnsClockwiseAboutTheLayoutCorner) {
  QImage canvas = whiteCanvas(200, 600);
  {
    QPainter painter(&canvas);
    // A layout point dx right of and dy below the corner lands at (150 - dy, 20 + dx). The 500 x
    // 100 layout therefore covers x 50 to 150 and y 20 to 520, which fits the 200 x 600 canvas.
    DrawOutlinedText(painter, QStringLiteral("A0001"), QRectF(150, 20, 500, 100), true, TextAlignment::Near,
                     greenWithRedOutline(45));
  }
  const QRect drawn = probe::find(canvas, probe::is(kGreen));
  ASSERT_FALSE(drawn.isEmpty());
  EXPECT_LE(drawn.right(), 150) << "lines below the corner end up left of it";
  EXPECT_GE(drawn.top(), 20);
  EXPECT_GT(drawn.height(), drawn.width()) << "the text runs downwards";
}

TEST(DrawOutlinedText, ReadsWindowsColourValues) {
  EXPECT_EQ(ColorFromWindowsValue(0x0000FF), QColor(255, 0, 0));
  // Windows keeps red in the lowest byte: 0xFF8000 is blue 255, green 128, red 0.
  EXPECT_EQ(ColorFromWindowsValue(0xFF8000), QColor(0, 128, 255));
}

class DrawPhotoTextTest : public ::testing::Test {
protected:
  DrawPhotoTextTest() {
    settings.printDate = QDate(2016, 5, 8);
    settings.InfoColor = QColor(kGreen);
    settings.Info = QStringLiteral("欢迎光临");
  }
  ComposeSettings settings;
  QImage photo = whiteCanvas(1200, 800);
};

TEST_F(DrawPhotoTextTest, WritesNumberRightDateLeftAndInfoAboveThem) {
  const QRectF reference = DrawPhotoText(photo, QStringLiteral("A0001"), 50, 700, settings);
  const QRect dateLine = probe::find(photo, probe::is(kGreen), QRect(0, 700, 1200, 100));
  const QRect infoLine = probe::find(photo, probe::is(kGreen), QRect(0, 0, 1200, 700));
  ASSERT_FALSE(dateLine.isEmpty());
  ASSERT_FALSE(infoLine.isEmpty());
  EXPECT_NEAR(dateLine.left(), 50, 6);
  EXPECT_NEAR(dateLine.right(), 1150, 6) << "the number ends at the right margin";
  EXPECT_LT(infoLine.bottom(), dateLine.top()) << "Info goes one line above the date";
  EXPECT_NEAR(infoLine.left(), 50, 6);
  EXPECT_EQ(reference.y(), 700) << "the QR code is placed relative to the date line's top";
  EXPECT_EQ(reference.width(), 1100);
}

TEST_F(DrawPhotoTextTest, WithoutTheNumberOnlyDateAndInfoAreDrawn) {
  settings.PrintPhotoID = false;
  DrawPhotoText(photo, QStringLiteral("A0001"), 50, 700, settings);
  const QRect dateLine = probe::find(photo, probe::is(kGreen), QRect(0, 700, 1200, 100));
  ASSERT_FALSE(dateLine.isEmpty());
  EXPECT_LT(dateLine.right(), 600);
  EXPECT_TRUE(probe::any(photo, probe::is(kGreen), QRect(0, 0, 1200, 700)));
}

TEST_F(DrawPhotoTextTest, NothingToWriteLeavesThePhotoAndReturnsTheLayout) {
  settings.PrintPhotoID = false;
  settings.PrintInfo = false;
  // The copy shares its pixels with photo until one of them is painted on, so it keeps the state
  // from before the call.
  const QImage before = photo;
  // The width is 1200 - 2 * 50 = 1100 and the height is what remains below the top, 800 - 700 =
  // 100.
  EXPECT_EQ(DrawPhotoText(photo, QStringLiteral("A0001"), 50, 700, settings), QRectF(50, 700, 1100, 100));
  EXPECT_EQ(photo, before);
}

TEST_F(DrawPhotoTextTest, FontSizeScaleSetsTheEmSize) {
  EXPECT_EQ(PhotoTextEmSize(100), 45);
  // 45 * 150 / 100 is 67.5; the fraction is dropped.
  EXPECT_EQ(PhotoTextEmSize(150), 67);
  settings.PrintInfo = false;
  const QRectF normal = DrawPhotoText(photo, QStringLiteral("A0001"), 50, 600, settings);
  settings.FontSizeScale = 150;
  // This text goes over the first one, which does no harm because just the returned heights are
  // compared.
  const QRectF large = DrawPhotoText(photo, QStringLiteral("A0001"), 50, 600, settings);
  EXPECT_NEAR(large.height() / normal.height(), 67.0 / 45.0, 0.1);
}

} // namespace
