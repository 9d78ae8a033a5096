/*
 * Checks the layout arithmetic on plain sizes, without painting: how much of a photo is cropped,
 * where it lands on the page, and where text, QR code and frame go. Crop and placement run from
 * tables in which mode 0 fits the photo and mode 1 fills the page. The expected numbers fix the
 * rounding, which is half to even in some steps and truncation in others.
 */
#include "PageLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the crop table. The expected point is measured in photo pixels along the photo's own
// axes, before it is turned for the page.
struct CropCase {
  const char* what;
  QSize photo;
  QSize page;
  int printMode;
  QPoint expected;
};

// GoogleTest finds this overload by argument type and prints the case name instead of raw bytes.
void PrintTo(const CropCase& c, std::ostream* os) { *os << c.what; }

class CropOffsetsTable : public ::testing::TestWithParam<CropCase> {};

// Example of a turned photo: 3000 x 2000 stands as 2000 x 3000 and covers 1200 x 1600 at 1200 x
// 1800. That cuts 100 page rows at the top, and 100 x 2000 / 1200 = 166.7 gives 167 photo columns.
TEST_P(CropOffsetsTable, InThePhotosOwnOrientation) {
  const CropCase& c = GetParam();
  EXPECT_EQ(CropOffsets(c.photo, c.page, c.printMode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CropOffsetsTable,
    ::testing::Values(
        CropCase{"fit mode crops nothing", {3000, 2000}, {1200, 1800}, 0, {0, 0}},
        CropCase{"page aspect: under one pixel per side", {1200, 1800}, {1200, 1800}, 1, {0, 1}},
        CropCase{"same orientation, taller photo", {1200, 2000}, {1200, 1800}, 1, {0, 100}},
        CropCase{"turned photo: the page's vertical crop is the photo's horizontal one", {3000, 2000}, {1200, 1600},
                 1, {167, 0}},
        CropCase{"scale is photo pixels per page pixel", {2400, 3600}, {1200, 1600}, 1, {0, 200}}));

struct PlacementCase {
  const char* what;
  QSize photo;
  QSize page;
  int printMode;
  DeviceRect expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

// DeviceRect holds left, top, right and bottom. At equal aspect, filling gives 1201 x 1802 at
// (-0.5, -1); the edges -0.5 and 1200.5 round to the even 0 and 1200.
TEST_P(PlacementTable, GivesTheDeviceRectangle) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(ToDeviceRect(PlacementOnPage(c.photo, c.page, c.printMode)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTable,
    ::testing::Values(
        PlacementCase{"small photo in fit mode stays pixel for pixel", {400, 600}, {1200, 1800}, 0, {400, 600, 800, 1200}},
        PlacementCase{"page aspect in fill mode grows a pixel, halves to even", {1200, 1800}, {1200, 1800}, 1,
                      {0, -1, 1200, 1801}},
        PlacementCase{"large photo in fit mode shrinks", {2400, 3000}, {1200, 1800}, 0, {0, 150, 1200, 1650}}));

// The expected values fit 5 pixels per unit for the combined composer, and 50 pixels per whole ten
// for the single one: 29 counts as two tens, 9 as none.
TEST(PageLayout, TextMarginsOfBothComposers) {
  EXPECT_EQ(TextMargins(ComposerKind::Combined, 15, 15), QPoint(75, 75));
  EXPECT_EQ(TextMargins(ComposerKind::Single, 15, 15), QPoint(50, 50));
  EXPECT_EQ(TextMargins(ComposerKind::Single, -15, 29), QPoint(-50, 100)) << "division truncates toward zero";
  EXPECT_EQ(TextMargins(ComposerKind::Single, 9, -9), QPoint(0, 0));
}

TEST(PageLayout, FourByEightBoxCutsTheLongSide) {
  EXPECT_EQ(FourByEightPhotoBox({2400, 1200}), QSize(1800, 1200));
  EXPECT_EQ(FourByEightPhotoBox({1200, 2400}), QSize(1200, 1800));
  EXPECT_EQ(FourByEightPhotoBox({1201, 2402}), QSize(1201, 1802)) << "1801.5 rounds to even";
}

// A turn is needed only if one is landscape and the other portrait. A square photo or a square
// frame never causes one.
TEST(PageLayout, FrameTurnsOnlyAcrossThePhoto) {
  struct Case {
    QSize photo, frame;
    bool turns;
  };
  const Case cases[] = {
      {{1800, 1200}, {200, 300}, true},  {{1800, 1200}, {300, 200}, false}, {{1200, 1800}, {300, 200}, true},
      {{1200, 1800}, {200, 300}, false}, {{1200, 1200}, {300, 200}, false}, {{1200, 1200}, {200, 300}, false},
      {{1800, 1200}, {300, 300}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameNeedsTurn(c.photo, c.frame), c.turns)
        << c.photo.width() << "x" << c.photo.height() << " / " << c.frame.width() << "x" << c.frame.height();
  }
}

TEST(PageLayout, QrSquareSitsLeftOfTheTextMarginAndAboveTheReference) {
  const QRectF square = QrCodeSquare({1800, 1200}, 0, 100, 50, QRectF(50, 1100, 1700, 40));
  // The factor is stored in single precision. Comparing with a plain 0.18 would fail at this
  // strictness, hence the widened float.
  EXPECT_DOUBLE_EQ(square.width(), 1200 * double{0.18f});
  EXPECT_NEAR(square.x(), 1800 - 50 - 216, 1e-3);
  EXPECT_NEAR(square.bottom(), 1100 - 20, 1e-9);
  // Paper 7 uses a quarter of the short side, and 150 enlarges it by half: 1200 x 0.25 x 1.5 =
  // 450.
  EXPECT_NEAR(QrCodeSquare({1800, 1200}, 7, 150, 50, {}).width(), 1200 * 0.25 * 1.5, 1e-3);
  EXPECT_NEAR(QrCodeSquare({1800, 1200}, 9, 100, 50, {}).width(), 1200 * 0.18, 1e-3);
}

} // namespace
