/*
 * Checks the pure arithmetic behind the thumbnail grid without opening a window: cell sizes, cell
 * positions, rotation angles and the widths in the bar under a cell. Inputs go straight into free
 * functions and the results are compared with worked values, including layouts and areas that
 * yield no cell.
 */
#include "pages/CellBarLayout.h"
#include "PhotoGeometry.h"
#include "pages/ThumbGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CellSizeCase {
  int layout;
  QSize area;
  int scrollBar;
  QSize expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the case in
// failure messages, so it must stay in the namespace of CellSizeCase.
void PrintTo(const CellSizeCase& c, std::ostream* os) {
  *os << "layout " << c.layout << " in " << c.area.width() << "x" << c.area.height() << " bar " << c.scrollBar;
}

class CellSizeTest : public ::testing::TestWithParam<CellSizeCase> {};

TEST_P(CellSizeTest, DividesTheAreaLeftOfTheScrollBar) {
  const CellSizeCase& c = GetParam();
  EXPECT_EQ(CellSizeFor(c.area, c.scrollBar, c.layout), c.expected);
}

// The bar comes off the width first: 992 - 15 = 977. Layout 8 is 4 columns by 2 rows, so 977 / 4 =
// 244 and 715 / 2 = 357, both rounded down. In the last case 5 pixels are left for 6 columns,
// which gives width 0 and therefore an empty size.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CellSizeTest,
    ::testing::Values(CellSizeCase{8, {992, 715}, 15, {244, 357}}, CellSizeCase{1, {992, 715}, 15, {977, 715}},
                      CellSizeCase{2, {992, 715}, 15, {488, 715}}, CellSizeCase{9, {992, 715}, 15, {325, 238}},
                      CellSizeCase{36, {992, 715}, 15, {162, 119}}, CellSizeCase{25, {992, 715}, 15, {195, 143}},
                      // values the layout choice does not offer, and areas too small for a cell
                      CellSizeCase{3, {992, 715}, 15, {}}, CellSizeCase{0, {992, 715}, 15, {}},
                      CellSizeCase{36, {20, 715}, 15, {}}));

TEST(ThumbGeometry, CellsRunLeftToRightThenTopToBottom) {
  const QList<QRect> cells = CellRects(8, {244, 357});
  ASSERT_EQ(cells.size(), 8);
  EXPECT_EQ(cells[0], QRect(0, 0, 244, 357));
  EXPECT_EQ(cells[3], QRect(732, 0, 244, 357));
  EXPECT_EQ(cells[4], QRect(0, 357, 244, 357));
  EXPECT_EQ(cells[7], QRect(732, 357, 244, 357));
  EXPECT_TRUE(CellRects(7, {244, 357}).isEmpty());
}

TEST(ThumbGeometry, RotatingRightFiveTimesWrapsAfterAFullTurn) {
  QList<int> angles;
  int angle = 0;
  for (int i = 0; i < 5; ++i) {
    angle = RotatedAngle(angle, 1);
    angles.append(angle);
  }
  // A full turn is kept as 360 and not folded to 0; the step after it starts again at 90.
  EXPECT_EQ(angles, (QList<int>{90, 180, 270, 360, 90}));
  angle = 0;
  angles.clear();
  for (int i = 0; i < 5; ++i) {
    angle = RotatedAngle(angle, -1);
    angles.append(angle);
  }
  EXPECT_EQ(angles, (QList<int>{-90, -180, -270, -360, -90}));
}

TEST(ThumbGeometry, StoredAnglesTurnTheSameWayInBothDirections) {
  EXPECT_EQ(QuarterTurnsFor(90), QuarterTurnsFor(-270));
  EXPECT_EQ(QuarterTurnsFor(180), QuarterTurnsFor(-180));
  EXPECT_EQ(QuarterTurnsFor(270), QuarterTurnsFor(-90));
  EXPECT_EQ(QuarterTurnsFor(270), 3);
  for (int none : {0, 360, -360, 45}) {
    EXPECT_EQ(QuarterTurnsFor(none), 0) << none;
  }
}

TEST(ThumbGeometry, BottomBarKeepsItsDesignWidthsAndShrinksThePrintPartFirst) {
  const CellBarWidths design = CellBarWidthsFor(452);
  EXPECT_EQ(design.copies, 99);
  EXPECT_EQ(design.paper, 70);
  EXPECT_EQ(design.print, 283);
  // The three parts must add up exactly at widths above, at and far below the design width of 99 +
  // 70 + 283 = 452.
  for (int width : {977, 452, 244, 162, 100, 30}) {
    const CellBarWidths w = CellBarWidthsFor(width);
    EXPECT_EQ(w.copies + w.paper + w.print, width) << width;
    EXPECT_GE(w.print, 0) << width;
  }
  EXPECT_GE(CellBarWidthsFor(162).copies, 48);
  EXPECT_GE(CellBarWidthsFor(162).paper, 50);
}

} // namespace
