#include "pages/CellBarLayout.h"

#include <QtGlobal>

namespace {
constexpr int kCopiesWidth = 99;
constexpr int kPaperWidth = 70;
constexpr int kMinCopiesWidth = 48;
constexpr int kMinPaperWidth = 50;
constexpr int kMinPrintWidth = 80;
} // namespace

CellBarWidths CellBarWidthsFor(int cellWidth) {
  const int width = qMax(cellWidth, 0);
  CellBarWidths widths;
  widths.copies = qBound(kMinCopiesWidth, kCopiesWidth * width / kCellDesignWidth, kCopiesWidth);
  // The paper list keeps its width while the print buttons keep a usable one.
  widths.paper = width - widths.copies - kPaperWidth >= kMinPrintWidth
                     ? kPaperWidth
                     : qMax(kMinPaperWidth, width - widths.copies - kMinPrintWidth);
  widths.print = width - widths.copies - widths.paper;
  if (widths.print < 0) {
    // Too narrow even for the minimums: share what there is, the print part gets none.
    widths.copies = width * kCopiesWidth / (kCopiesWidth + kPaperWidth);
    widths.paper = width - widths.copies;
    widths.print = 0;
  }
  return widths;
}
