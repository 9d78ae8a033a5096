/*
 * Splits a cell's width in whole pixels, leaving the print part the remainder so that the three
 * add up to the width; negative widths count as 0.
 */
#include "CellBarLayout.h"

#include <QtGlobal>

namespace {
constexpr int kCopiesWidth = 99;
constexpr int kPaperWidth = 70;
constexpr int kMinCopiesWidth = 54;
constexpr int kMinPaperWidth = 40;
} // namespace

CellBarWidths CellBarWidthsFor(int cellWidth) {
  const int width = qMax(cellWidth, 0);
  CellBarWidths widths;
  if (width >= kCellDesignWidth) {
    widths.copies = kCopiesWidth;
    widths.paper = kPaperWidth;
  } else {
    widths.copies = qMax(kMinCopiesWidth, kCopiesWidth * width / kCellDesignWidth);
    widths.paper = qMax(kMinPaperWidth, kPaperWidth * width / kCellDesignWidth);
  }
  widths.print = width - widths.copies - widths.paper;
  // Below 94, the sum of the minimums, the remainder is negative: 80 becomes 46, 34 and 0.
  if (widths.print < 0) {
    // Too narrow even for the minimums: share what there is, the print part gets none.
    widths.copies = width * kCopiesWidth / (kCopiesWidth + kPaperWidth);
    widths.paper = width - widths.copies;
    widths.print = 0;
  }
  return widths;
}
