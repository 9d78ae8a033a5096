/*
 * Holds the colour pipeline to known results: levels, hue, saturation, lightness, contrast and
 * gamma as ApplyColorTemplate carries them out, then the levels table, the histogram and blending
 * onto a canvas. Tables of single pixels check each formula, the first within one unit and the
 * second exactly, for results that end in a half. Two whole-image tests then compare the fast hue
 * and saturation step with slower references: a floating-point version written out below, allowed
 * to differ by one, and ExactHueSaturationPixel, which must match exactly.
 */
#include "ColorAdjustment.h"
#include "RgbHistogram.h"
#include "PixelBlend.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

QImage onePixel(QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  QImage image(1, 1, format);
  image.setPixel(0, 0, colour);
  return image;
}

// The fixed seed gives the same pixels on each run, so a failure can be repeated. The high byte is
// set because RGB32 expects it to be 0xFF.
QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator generator(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, generator.generate() | 0xFF000000u);
    }
  }
  return image;
}

struct PixelCase {
  const char* what;
  std::function<void(TColorTemplate&)> setUp;
  QRgb input;
  QRgb expected; // each channel within one unit
};

// GoogleTest finds this by argument-dependent lookup and prints the case's title instead of the
// raw bytes of the struct.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.what; }

class ColorTemplatePixels : public ::testing::TestWithParam<PixelCase> {};

// The table's last row shows the order of steps. Levels bring red 255 down to 128, hue 180 turns
// that into 0, 128, 128, and contrast 100 multiplies by 255 / 155, giving 210.6, so 211. Contrast
// applied before the levels would be clipped at 255 and end at 128.
TEST_P(ColorTemplatePixels, MatchHandComputedValues) {
  const PixelCase& c = GetParam();
  TColorTemplate t;
  c.setUp(t);
  QImage image = onePixel(c.input);
  ApplyColorTemplate(image, t);
  const QRgb out = image.pixel(0, 0);
  EXPECT_NEAR(qRed(out), qRed(c.expected), 1);
  EXPECT_NEAR(qGreen(out), qGreen(c.expected), 1);
  EXPECT_NEAR(qBlue(out), qBlue(c.expected), 1);
}

// Values worked out by hand from the formulas.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorTemplatePixels,
    ::testing::Values(
        PixelCase{"levels 10..245: 10 -> 0, 245 -> 255, 128 stays",
                  [](TColorTemplate& t) { t.RGBLevels.Shadow = 10; t.RGBLevels.Highlight = 245; },
                  qRgb(10, 245, 128), qRgb(0, 255, 128)},
        PixelCase{"levels 10..245 clip below the black and above the white point",
                  [](TColorTemplate& t) { t.RGBLevels.Shadow = 10; t.RGBLevels.Highlight = 245; },
                  qRgb(5, 250, 64), qRgb(0, 255, 59)},
        PixelCase{"channel record with midtones 0 works as midtones 1",
                  [](TColorTemplate& t) { t.RedLevels = {10, 0.0f, 245, 0, 255}; },
                  qRgb(128, 128, 128), qRgb(128, 128, 128)},
        PixelCase{"channel record touches its own channel only",
                  [](TColorTemplate& t) { t.RedLevels.OutShadow = 50; t.RedLevels.OutHighlight = 200; },
                  qRgb(128, 0, 255), qRgb(125, 0, 255)},
        PixelCase{"output range maps 0 and 255 to its ends",
                  [](TColorTemplate& t) { t.RGBLevels.OutShadow = 50; t.RGBLevels.OutHighlight = 200; },
                  qRgb(0, 255, 0), qRgb(50, 200, 50)},
        PixelCase{"midtones 2 brightens the middle",
                  [](TColorTemplate& t) { t.RGBLevels.Midtones = 2.0f; },
                  qRgb(64, 0, 255), qRgb(128, 0, 255)},
        PixelCase{"hue 180 turns red into cyan", [](TColorTemplate& t) { t.Hue = 180; },
                  qRgb(255, 0, 0), qRgb(0, 255, 255)},
        PixelCase{"hue 30", [](TColorTemplate& t) { t.Hue = 30; }, qRgb(200, 100, 50), qRgb(200, 175, 50)},
        PixelCase{"hue -60 wraps below zero", [](TColorTemplate& t) { t.Hue = -60; },
                  qRgb(200, 100, 50), qRgb(200, 50, 150)},
        PixelCase{"hue of a full turn changes nothing", [](TColorTemplate& t) { t.Hue = 720; },
                  qRgb(200, 100, 50), qRgb(200, 100, 50)},
        PixelCase{"grey ignores hue and saturation", [](TColorTemplate& t) { t.Hue = 90; t.Saturat = 200; },
                  qRgb(90, 90, 90), qRgb(90, 90, 90)},
        PixelCase{"saturation -255 gives the pixel's (max + min) / 2",
                  [](TColorTemplate& t) { t.Saturat = -255; }, qRgb(201, 100, 50), qRgb(126, 126, 126)},
        PixelCase{"saturation below -255 is clamped", [](TColorTemplate& t) { t.Saturat = -1000; },
                  qRgb(200, 100, 50), qRgb(125, 125, 125)},
        PixelCase{"saturation +100", [](TColorTemplate& t) { t.Saturat = 100; },
                  qRgb(200, 100, 50), qRgb(248, 84, 2)},
        PixelCase{"lightness +100", [](TColorTemplate& t) { t.Bright = 100; },
                  qRgb(100, 150, 200), qRgb(161, 191, 222)},
        PixelCase{"lightness -100 truncates toward zero", [](TColorTemplate& t) { t.Bright = -100; },
                  qRgb(100, 100, 100), qRgb(62, 62, 62)},
        PixelCase{"desaturation takes lightness after it",
                  [](TColorTemplate& t) { t.Saturat = -255; t.Bright = 100; },
                  qRgb(200, 100, 50), qRgb(176, 176, 176)},
        PixelCase{"contrast 255 turns everything white", [](TColorTemplate& t) { t.Contrast = 255; },
                  qRgb(0, 1, 128), qRgb(255, 255, 255)},
        PixelCase{"contrast +100 pivots on black", [](TColorTemplate& t) { t.Contrast = 100; },
                  qRgb(100, 200, 0), qRgb(165, 255, 0)},
        PixelCase{"contrast -128 darkens", [](TColorTemplate& t) { t.Contrast = -128; },
                  qRgb(200, 0, 255), qRgb(100, 0, 127)},
        PixelCase{"contrast below -255 gives black", [](TColorTemplate& t) { t.Contrast = -999; },
                  qRgb(200, 100, 255), qRgb(0, 0, 0)},
        PixelCase{"gamma 2", [](TColorTemplate& t) { t.Gamma = 2.0f; }, qRgb(0, 64, 255), qRgb(11, 128, 255)},
        PixelCase{"gamma 0 means 1", [](TColorTemplate& t) { t.Gamma = 0.0f; },
                  qRgb(3, 64, 250), qRgb(3, 64, 250)},
        PixelCase{"levels, then hue, then contrast",
                  [](TColorTemplate& t) { t.RGBLevels.OutHighlight = 128; t.Hue = 180; t.Contrast = 100; },
                  qRgb(255, 0, 0), qRgb(0, 211, 211)}));

// Results whose true value is an exact half, where arithmetic in floating point lands a hair
// to either side. Every one must go to the even neighbour, exactly.
struct HalfCase {
  const char* what;
  std::function<void(TColorTemplate&)> setUp;
  QRgb input;
  QRgb expected;
};

void PrintTo(const HalfCase& c, std::ostream* os) { *os << c.what; }

class ColorTemplateHalves : public ::testing::TestWithParam<HalfCase> {};

TEST_P(ColorTemplateHalves, RoundToEven) {
  const HalfCase& c = GetParam();
  TColorTemplate t;
  c.setUp(t);
  // The pixel sits in the short last block of a row, amid ordinary ones.
  QImage image = noise(100, 2);
  // Keep the column near the end of the row: moved towards the start, the pixel would fall into a
  // full block and the remainder would go untested.
  image.setPixel(70, 1, c.input);
  ApplyColorTemplate(image, t);
  const QRgb out = image.pixel(70, 1);
  EXPECT_EQ(qRed(out), qRed(c.expected));
  EXPECT_EQ(qGreen(out), qGreen(c.expected));
  EXPECT_EQ(qBlue(out), qBlue(c.expected));
}

// The cases round in both directions: 25.5 goes up to 26 and 117.5 up to 118, while 26.5 goes down
// to 26 and 2.5 down to 2. Neither rounding halves up nor rounding them down can pass them all.
// For contrast 55 the divisor is 255 - 55 = 200, and the 5.5 is added to the 20.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorTemplateHalves,
    ::testing::Values(
        // x = 55 / 200, 20 x x = 5.5
        HalfCase{"contrast 55 on grey 20 gives 26", [](TColorTemplate& t) { t.Contrast = 55; },
                 qRgb(20, 20, 20), qRgb(26, 26, 26)},
        // (v - 20) x 255 / 200: 25.5, 127.5 and 229.5
        HalfCase{"levels 20..220 map 40 to 26, 120 to 128 and 200 to 230",
                 [](TColorTemplate& t) { t.RGBLevels.Shadow = 20; t.RGBLevels.Highlight = 220; },
                 qRgb(40, 120, 200), qRgb(26, 128, 230)},
        // max 105, min 1, den 106: alpha = 2 / 104; green 27 - 26 / 52 = 26.5
        HalfCase{"saturation +100 takes 26.5 to 26", [](TColorTemplate& t) { t.Saturat = 100; },
                 qRgb(1, 27, 105), qRgb(0, 26, 106)},
        // h = 4 - 3 / 11 + 1 / 2, k = 4, t = 11 x (1 - 2.5 / 11) = 8.5, red = 11 - 8.5
        HalfCase{"hue 30 takes red 2.5 to 2", [](TColorTemplate& t) { t.Hue = 30; },
                 qRgb(0, 3, 11), qRgb(2, 0, 11)},
        // h = 4.5 - 6 / 247, t = 247 - 117.5, red = 117.5
        HalfCase{"hue 30 takes red 117.5 to 118", [](TColorTemplate& t) { t.Hue = 30; },
                 qRgb(0, 6, 247), qRgb(118, 0, 247)}));

TEST(ApplyColorTemplate, DefaultTemplateChangesNothing) {
  const QImage original = noise(64, 48);
  QImage image = original;
  TColorTemplate t;
  ApplyColorTemplate(image, t);
  EXPECT_EQ(image, original);
}

TEST(ApplyColorTemplate, KeepsAlphaAndPremultipliedFormat) {
  TColorTemplate t;
  t.Hue = 180;
  QImage straight = onePixel(qRgba(255, 0, 0, 0x80), QImage::Format_ARGB32);
  ApplyColorTemplate(straight, t);
  EXPECT_EQ(straight.pixel(0, 0), qRgba(0, 255, 255, 0x80));

  // Starts from the cyan just made, so another half turn must lead back to red. At alpha 0x80 the
  // stored channels reach only 128, and converting back to straight colour loses precision, hence
  // the tolerance of 2.
  QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ApplyColorTemplate(premultiplied, t);
  EXPECT_EQ(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
  const QColor back = premultiplied.pixelColor(0, 0);
  EXPECT_NEAR(back.red(), 255, 2);
  EXPECT_NEAR(back.green(), 0, 2);
  EXPECT_EQ(back.alpha(), 0x80);
}

TEST(ApplyColorTemplate, WritesDefaultGammaIntoTheTemplate) {
  TColorTemplate t;
  t.Gamma = 0.0f;
  QImage image = onePixel(qRgb(1, 2, 3));
  ApplyColorTemplate(image, t);
  // The template is passed by reference and changed: a caller that keeps it finds 1 where it had
  // 0.
  EXPECT_EQ(t.Gamma, 1.0f);
}

TEST(ApplyColorTemplate, OtherFormatsBecome32Bit) {
  QImage grey(2, 1, QImage::Format_Grayscale8);
  grey.fill(100);
  TColorTemplate t;
  t.Bright = 100;
  ApplyColorTemplate(grey, t);
  EXPECT_EQ(grey.format(), QImage::Format_RGB32);
  EXPECT_EQ(grey.pixel(1, 0), qRgb(161, 161, 161));
}

TEST(AdjustLevelsTable, InactiveRecordsLeaveTheTable) {
  const ChannelTable identity = IdentityChannelTable();
  const ColorLevels inactive[] = {
      {},                          // identity
      {0, 0.05f, 255, 0, 255},     // midtones outside 0.1..9.99
      {0, 1.0f, 1, 0, 255},        // highlight - shadow below 2 (and out-range full)
      {100, 1.0f, 100, 10, 200},   // highlight = shadow would divide by zero
      {0, 1.0f, 300, 0, 255},      // highlight above 255 counts as inactive input
      {0, 1.0f, 255, -1, 255},     // a negative output black compares as huge
  };
  for (const ColorLevels& levels : inactive) {
    // A fresh copy for each record, so that a table changed by one cannot affect the check of the
    // next.
    ChannelTable table = identity;
    EXPECT_FALSE(AdjustLevelsTable(levels, table));
    EXPECT_EQ(table, identity);
  }
  // Output ends in reverse order are a valid, active record and invert the channel; only the
  // records above count as inactive.
  ChannelTable reversed = identity;
  EXPECT_TRUE(AdjustLevelsTable({0, 1.0f, 255, 255, 0}, reversed));
  EXPECT_EQ(reversed[0], 255);
  EXPECT_EQ(reversed[255], 0);
}

TEST(ComputeRgbHistogram, AveragesTheChannelsAndReportsStatistics) {
  QImage image(4, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(10, 10, 10));
  image.setPixel(1, 0, qRgb(10, 10, 10));
  image.setPixel(2, 0, qRgb(10, 20, 30)); // a lone count rounds (1/3) to 0
  image.setPixel(3, 0, qRgb(200, 200, 30));
  const RgbHistogram h = ComputeRgbHistogram(image);
  // Value 10 occurs three times in red and twice each in green and blue: 7 / 3 rounds to 2.
  EXPECT_EQ(h.bins[10], 2);
  EXPECT_EQ(h.bins[20], 0);
  EXPECT_EQ(h.bins[30], 1);  // (0 + 0 + 2) / 3 rounds to 1
  EXPECT_EQ(h.bins[200], 1); // 2 / 3 rounds to 1
  EXPECT_EQ(h.pixelCount, 4);
  // The sum is taken over the rounded bins, not the pixels: the channels themselves add up to 230,
  // 240 and 80, an average of about 183 instead of 250. The mean is a whole-number division, 62.
  EXPECT_EQ(h.sum, 2 * 10 + 30 + 200);
  EXPECT_EQ(h.mean, 250 / 4);
  EXPECT_EQ(h.largestBin, 10);
  // Many bins are empty; of equal counts the lowest index is reported.
  EXPECT_EQ(h.smallestBin, 0);
}

TEST(DrawPixelsOnCanvas, BlendsByOpacityAndClipsToTheCanvas) {
  QImage canvas(4, 4, QImage::Format_RGB32);
  canvas.fill(qRgb(0, 0, 0));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(200, 100, 0));
  {
    // The inner braces end the painter before the canvas is read.
    QPainter painter(&canvas);
    // Only the picture's top-left 2 x 2 pixels fall on the canvas. Half of 200, 100, 0 over black
    // gives 100, 50, 0.
    DrawPixelsOnCanvas(painter, QPoint(2, 2), picture, 0.5);
  }
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(0, 0, 0));
  const QColor blended = canvas.pixelColor(3, 3);
  EXPECT_NEAR(blended.red(), 100, 2);
  EXPECT_NEAR(blended.green(), 50, 2);

  QImage translucent(1, 1, QImage::Format_ARGB32);
  translucent.setPixel(0, 0, qRgba(255, 255, 255, 0));
  {
    QPainter painter(&canvas);
    // The rectangle overload stretches the single pixel over the whole canvas, so its zero alpha
    // is tested everywhere.
    DrawPixelsOnCanvas(painter, QRect(0, 0, 4, 4), translucent, 1.0);
  }
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 0)) << "a transparent picture leaves the canvas showing";
}

} // namespace

namespace {

// The hue and saturation step exactly as written out for one pixel (sextant table, double
// precision), to hold the block-wise, branch-free implementation against.
QRgb literalHueSaturation(QRgb pixel, int H, int S) {
  double R = qRed(pixel);
  double G = qGreen(pixel);
  double B = qBlue(pixel);
  const double mx = std::max({R, G, B});
  const double mn = std::min({R, G, B});
  const double d = mx - mn;
  // Grey has no hue, and going on would divide by d = 0 below.
  if (d == 0) {
    return pixel;
  }
  if (H != 0) {
    // Hue is counted in sextants of 60 degrees: around 0 when red is largest, 2 for green, 4 for
    // blue. On a tie red comes before green and green before blue.
    double h = mx == R ? (G - B) / d : (mx == G ? 2 + (B - R) / d : 4 + (R - G) / d);
    h += H / 60.0;
    if (h < 0) {
      h += 6;
    } else if (h >= 6) {
      h -= 6;
    }
    const int k = static_cast<int>(std::floor(h));
    const double f = h - k;
    // mx - t is the middle channel, rising in even sextants and falling in odd ones. For 200, 100,
    // 50 and hue 30, h is 1/3 + 1/2 = 0.83, so k = 0, t = 150 x 0.17 = 25 and green becomes 175.
    const double t = k % 2 == 0 ? d * (1 - f) : d * f;
    switch (k) {
    case 0: R = mx; G = mx - t; B = mn; break;
    case 1: R = mx - t; G = mx; B = mn; break;
    case 2: R = mn; G = mx; B = mx - t; break;
    case 3: R = mn; G = mx - t; B = mx; break;
    case 4: R = mx - t; G = mn; B = mx; break;
    // Takes sextant 5 and also -1: with hue -359 a pixel at h = -1 comes to -6.98, and adding one
    // turn leaves -0.98. Both are odd, so t is computed alike.
    default: R = mx; G = mn; B = mx - t; break;
    }
  }
  if (S != 0) {
    // The hue step only moves mx and mn between channels, so both still hold here. R, G and B are
    // not rounded in between; rounding twice could shift the result.
    const double lm = (mx + mn) / 2;
    const double sp = S / 255.0;
    double alpha = sp;
    if (S > 0) {
      // Neither divisor can be 0: d > 0 rules out both black and white. For 200, 100, 50 the sum
      // is 250, so s = 150 / 250 = 0.6.
      const double s = d / (lm < 128 ? mx + mn : 510 - (mx + mn));
      // Near full saturation the factor is capped at 1 / s - 1, which takes the outer channels
      // just to the limit. The cap also covers S = 255, where 1 - sp would be 0. For s = 0.6 and S
      // = 100, 0.6 + 0.39 stays below 1, so alpha is 0.645 and red becomes 125 + 75 x 1.645 = 248.
      alpha = s + sp >= 1 ? 1 / s - 1 : 1 / (1 - sp) - 1;
    }
    R += (R - lm) * alpha;
    G += (G - lm) * alpha;
    B += (B - lm) * alpha;
  }
  // nearbyint rounds halves to even in the default rounding mode, the same rule as in the table of
  // halves.
  const auto channel = [](double v) { return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
  return qRgb(channel(R), channel(G), channel(B));
}

// Takes the image by value; Qt's copy on write leaves the caller's original unchanged for
// comparison.
QImage withHueSaturation(QImage image, int hue, int saturation) {
  TColorTemplate t;
  t.Hue = hue;
  t.Saturat = saturation;
  ApplyColorTemplate(image, t);
  return image;
}

TEST(ApplyColorTemplate, HueAndSaturationAgreeWithThePerPixelFormulasOnRandomPixels) {
  const QImage original = noise(67, 31); // widths that leave a short last block
  const std::pair<int, int> settings[] = {{15, 0},  {-170, 0}, {180, 0},  {359, 0},    {-359, 0},
                                          {0, 90},  {0, 255},  {0, -90},  {0, -255},   {40, 120},
                                          {-75, -60}, {300, 254}};
  for (const auto& [hue, saturation] : settings) {
    const QImage image = withHueSaturation(original, hue, saturation);
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb expected = literalHueSaturation(original.pixel(x, y), hue, saturation);
        const QRgb actual = image.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                          std::abs(qBlue(actual) - qBlue(expected))});
      }
    }
    // One unit is allowed because doubles can fall on either side of an exact half; the lattice
    // test below settles such ties.
    EXPECT_LE(worst, 1) << "hue " << hue << ", saturation " << saturation;
  }
}

// Settings whose factors make halves common (-51 / 255 is -1/5: every tenth channel value is
// a half). On a lattice of colours the fast step must give exactly what whole-number
// arithmetic gives, ties included.
TEST(ApplyColorTemplate, HueAndSaturationMatchTheExactRuleOnEveryColourOfALattice) {
  // Steps of 5 from 0 to 255 give 52 values a channel, 140608 colours in all. Red and green
  // together choose the column, blue the row.
  QImage original(52 * 52, 52, QImage::Format_RGB32);
  for (int r = 0; r < 52; ++r) {
    for (int g = 0; g < 52; ++g) {
      for (int b = 0; b < 52; ++b) {
        original.setPixel(r * 52 + g, b, qRgb(r * 5, g * 5, b * 5));
      }
    }
  }
  // 85 / 255 is 1/3, which makes the factor 1 / (1 - 1/3) - 1 = 1/2 wherever it is not capped,
  // another source of halves.
  const std::pair<int, int> settings[] = {{0, -51}, {0, 85}, {0, 170}, {30, -51}, {90, 51}, {-150, -85}, {45, 254}};
  for (const auto& [hue, saturation] : settings) {
    const QImage image = withHueSaturation(original, hue, saturation);
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb expected = ExactHueSaturationPixel(original.pixel(x, y), hue, saturation);
        // Counts each mismatch but prints only the first three per setting, so that a broken step
        // does not flood the log.
        if (image.pixel(x, y) != expected && ++mismatches <= 3) {
          ADD_FAILURE() << "hue " << hue << ", saturation " << saturation << ": " << std::hex
                        << original.pixel(x, y) << " gave " << image.pixel(x, y) << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "hue " << hue << ", saturation " << saturation;
  }
}

} // namespace
