#include "pages/ThumbCellGeometry.h"

#include "PhotoGeometry.h"
#include "pages/ThumbGeometry.h"

ThumbCellRects ThumbCellRectsFor(QSize picture, QSize fitArea, int printMode, int paperIndex) {
  ThumbCellRects rects;
  if (picture.isEmpty() || fitArea.isEmpty()) {
    return rects;
  }
  const QSize paper = PaperPixels300(paperIndex, IsLandscape(picture));
  if (printMode == 0 && !paper.isEmpty()) {
    rects.paper = FitIntoBoxInt(paper.width(), paper.height(), fitArea.width(), fitArea.height());
    rects.photo = FitIntoBoxInt(picture.width(), picture.height(), rects.paper.width(), rects.paper.height());
  } else {
    rects.paper = FitIntoBoxInt(picture.width(), picture.height(), fitArea.width(), fitArea.height());
    rects.photo = QRect(QPoint(0, 0), rects.paper.size());
  }
  if (paper.isEmpty()) {
    rects.clear = QRect(QPoint(0, 0), rects.paper.size());
    return rects;
  }
  // The picture scaled to cover the paper and centred: the paper is the middle of it. On the
  // sheet as drawn that is the paper's shape, as large as fits, centred; when the sheet
  // already has the paper's shape (fitting), all of it stays clear.
  const QRect covered = CoverBoxInt(picture.width(), picture.height(), paper.width(), paper.height());
  const int windowWidth = covered.width() - 2 * qAbs(covered.left());
  const int windowHeight = covered.height() - 2 * qAbs(covered.top());
  rects.clear = FitIntoBoxInt(windowWidth, windowHeight, rects.paper.width(), rects.paper.height());
  return rects;
}
