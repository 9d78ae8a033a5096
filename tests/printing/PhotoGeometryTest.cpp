/*
 * Checks the arithmetic under the page layout: fitting a picture into a box, covering a box with
 * it, converting lengths to pixels, and turning a bitmap by 90 degrees. The box functions exist in
 * a floating-point and an integer form, and the tables show where the two round differently. The
 * bitmap turn is compared pixel by pixel with a formula and then with Qt's own rotation.
 */
#include "BitmapDrawing.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row for the floating-point functions. The box may have a fractional size, while the picture
// is counted in whole pixels.
struct BoxCase {
  const char* what;
  int w0, h0;
  double W, H;
  QRectF expected;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.what << ": " << c.w0 << "x" << c.h0 << " in " << c.W << "x" << c.H;
}

struct IntBoxCase {
  const char* what;
  int w0, h0, W, H;
  QRect expected;
};

void PrintTo(const IntBoxCase& c, std::ostream* os) {
  *os << c.what << ": " << c.w0 << "x" << c.h0 << " in " << c.W << "x" << c.H;
}

class FitIntoBoxTable : public ::testing::TestWithParam<BoxCase> {};
class CoverBoxTable : public ::testing::TestWithParam<BoxCase> {};
class FitIntoBoxIntTable : public ::testing::TestWithParam<IntBoxCase> {};
class CoverBoxIntTable : public ::testing::TestWithParam<IntBoxCase> {};

TEST_P(FitIntoBoxTable, Places) {
  const BoxCase& c = GetParam();
  // Exact comparison is intended: the expected halves and whole numbers can be represented exactly
  // in a double.
  EXPECT_EQ(FitIntoBox(c.w0, c.h0, c.W, c.H), c.expected);
}

TEST_P(CoverBoxTable, Places) {
  const BoxCase& c = GetParam();
  EXPECT_EQ(CoverBox(c.w0, c.h0, c.W, c.H), c.expected);
}

TEST_P(FitIntoBoxIntTable, Places) {
  const IntBoxCase& c = GetParam();
  EXPECT_EQ(FitIntoBoxInt(c.w0, c.h0, c.W, c.H), c.expected);
}

TEST_P(CoverBoxIntTable, Places) {
  const IntBoxCase& c = GetParam();
  EXPECT_EQ(CoverBoxInt(c.w0, c.h0, c.W, c.H), c.expected);
}

// Fitting never enlarges. A picture that is too big shrinks by the tighter side: 3000 x 2000 in
// 1200 x 1800 becomes 1200 x 800, with (1800 - 800) / 2 = 500 above it. An empty picture gives an
// empty rectangle at the centre of the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitIntoBoxTable,
    ::testing::Values(BoxCase{"a picture that fits keeps its size, centred", 100, 50, 200, 200, {50, 75, 100, 50}},
                      BoxCase{"odd space leaves half pixels", 101, 50, 200, 100, {49.5, 25, 101, 50}},
                      BoxCase{"too wide shrinks by width", 3000, 2000, 1200, 1800, {0, 500, 1200, 800}},
                      BoxCase{"too tall shrinks by height", 100, 400, 200, 200, {75, 0, 50, 200}},
                      BoxCase{"exact aspect lands exactly", 400, 600, 200, 300, {0, 0, 200, 300}},
                      BoxCase{"empty picture", 0, 10, 200, 100, {100, 50, 0, 0}}));

// The width starts at the rounded box width and, if needed, grows until the rounded height exceeds
// the box. For 400 x 600 in 200 x 300, width 200 gives exactly 300, which is not enough; 201 gives
// 301.5, rounded to the even 302. For the very wide picture that point is reached only at
// 100050001, where the height just passes 1000.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverBoxTable,
    ::testing::Values(
        BoxCase{"exact aspect grows by a pixel (302 by ties-to-even)", 400, 600, 200, 300, {-0.5, -1, 201, 302}},
        BoxCase{"landscape picture in a portrait box", 3000, 2000, 1200, 1800, {-750.5, -0.5, 2701, 1801}},
        BoxCase{"wider box than picture aspect", 3000, 2000, 1200, 600, {0, -100, 1200, 800}},
        BoxCase{"fractional box width is rounded first", 100, 100, 200.4, 150, {0.2, -25, 200, 200}},
        BoxCase{"a very wide picture still ends", 100000, 1, 1000, 1000, {-50024500.5, -0.5, 100050001, 1001}},
        BoxCase{"empty picture", 10, 0, 200, 100, {100, 50, 0, 0}}));

// Offsets are rounded half to even here, so 49.5 goes up and 48.5 goes down.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitIntoBoxIntTable,
    ::testing::Values(IntBoxCase{"49.5 rounds to the even 50", 101, 50, 200, 100, {50, 25, 101, 50}},
                      IntBoxCase{"48.5 rounds to the even 48", 103, 50, 200, 100, {48, 25, 103, 50}},
                      IntBoxCase{"shrinks like the float form", 3000, 2000, 1200, 1800, {0, 500, 1200, 800}}));

// Unlike the fitting form, this one cuts the fraction off: -0.5 becomes 0 and -750.5 becomes -750.
// The sizes equal those of the floating-point form.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverBoxIntTable,
    ::testing::Values(IntBoxCase{"offsets truncate toward zero", 400, 600, 200, 300, {0, -1, 201, 302}},
                      IntBoxCase{"landscape picture in a portrait box", 3000, 2000, 1200, 1800, {-750, 0, 2701, 1801}}));

TEST(PixelConversions, RoundHalfToEvenFromSinglePrecisionPaperSizes) {
  EXPECT_EQ(InchesToPixels(PaperDimensions[0].longSide, 300), 1800);
  EXPECT_EQ(InchesToPixels(PaperDimensions[5].shortSide, 300), 1240);
  EXPECT_EQ(InchesToPixels(PaperDimensions[6].shortSide, 600), 3508);
  // 11.639 x 500 would be a tie (5819.5 -> 5820); the single-precision constant is a hair below.
  EXPECT_EQ(InchesToPixels(PaperDimensions[7].longSide, 500), 5819);
  // The product 2.5 is an exact tie, so it goes to the even 2; ordinary rounding would give 3.
  EXPECT_EQ(InchesToPixels(2.5, 1), 2);
  EXPECT_EQ(MillimetresToPixels(25.4, 300), 300);
  // 3 / 25.4 x 300 = 35.43, which rounds down.
  EXPECT_EQ(MillimetresToPixels(3, 300), 35);
  EXPECT_FLOAT_EQ(QrCodeFraction(7), 0.25f);
  // Paper 7 has its own larger fraction; index 8 gets the general one.
  EXPECT_FLOAT_EQ(QrCodeFraction(8), 0.18f);
}

TEST(RotateBitmap90, TurnsClockwiseKeepingFormat) {
  QImage image(3, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Each pixel gets its own colour and the alpha differs by column, so a misplaced pixel or a
      // lost alpha value is noticed.
      image.setPixel(x, y, qRgba(x * 40, y * 40, 7, 100 + x));
    }
  }
  // The copy keeps the unturned pixels, since the turn replaces the contents of image.
  const QImage before = image;
  RotateBitmap90(image);
  ASSERT_EQ(image.size(), QSize(2, 3));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) {
      // Column x of the result is a source row counted from the bottom. For the 3 x 2 image,
      // result (0, 0) comes from source (0, 1), the old bottom-left corner.
      EXPECT_EQ(image.pixel(x, y), before.pixel(y, before.height() - 1 - x)) << x << "," << y;
    }
  }
}

// Across tile edges (sizes that are no multiple of the tile), for every format the composer
// meets, the turn equals Qt's exact quarter turn and keeps resolution and texts.
TEST(RotateBitmap90, MatchesQtsQuarterTurnAcrossTilesAndFormats) {
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8}) {
    QImage image(131, 70, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, y, qRgba((x * 13) & 255, (y * 29) & 255, (x ^ y) & 255, 255 - (x & 127)));
      }
    }
    // The pattern is painted once in ARGB32 and then converted, so each format is tested with the
    // same picture and no format needs its own pixel writing.
    image = image.convertToFormat(format);
    image.setDotsPerMeterX(11811);
    // The two resolutions differ so that a mix-up of the axes would show.
    image.setDotsPerMeterY(5000);
    image.setText(QStringLiteral("Key"), QStringLiteral("value"));
    // The reference must be made before the turn, because RotateBitmap90 changes image in place.
    const QImage expected = image.transformed(QTransform().rotate(90));
    RotateBitmap90(image);
    EXPECT_EQ(image.format(), format);
    EXPECT_TRUE(image == expected) << "format " << format;
    // Image equality covers the pixels but not resolution or texts, which is why these are
    // compared separately.
    EXPECT_EQ(image.dotsPerMeterX(), expected.dotsPerMeterX());
    EXPECT_EQ(image.dotsPerMeterY(), expected.dotsPerMeterY());
    EXPECT_EQ(image.text(QStringLiteral("Key")), QStringLiteral("value"));
  }
}

} // namespace
