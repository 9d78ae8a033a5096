/*
 * Turns layout values, area sizes and paper indexes into sizes and rectangles with integer
 * arithmetic. Values without a table entry give empty results instead of errors, and callers have
 * to check for those.
 */
#include "pages/ThumbGeometry.h"

GridShape GridShapeFor(int layout) {
  switch (layout) {
  case 1: return {1, 1};
  case 2: return {2, 1};
  case 4: return {2, 2};
  case 8: return {4, 2};
  case 9: return {3, 3};
  case 16: return {4, 4};
  case 25: return {5, 5};
  case 36: return {6, 6};
  default: return {};
  }
}

QSize CellSizeFor(QSize listArea, int scrollBarWidth, int layout) {
  const GridShape shape = GridShapeFor(layout);
  // An unknown layout has zero columns and rows, which must not reach the divisions below.
  if (shape.columns == 0 || shape.rows == 0) {
    return {};
  }
  // Division rounds down: a 1017-pixel width, a 17-pixel bar and 3 columns give 333, leaving 1
  // pixel unused.
  const int width = (listArea.width() - scrollBarWidth) / shape.columns;
  const int height = listArea.height() / shape.rows;
  if (width <= 0 || height <= 0) {
    return {};
  }
  return {width, height};
}

QList<QRect> CellRects(int layout, QSize cellSize) {
  const GridShape shape = GridShapeFor(layout);
  QList<QRect> rects;
  if (cellSize.isEmpty()) {
    return rects;
  }
  rects.reserve(shape.columns * shape.rows);
  for (int row = 0; row < shape.rows; ++row) {
    for (int column = 0; column < shape.columns; ++column) {
      rects.append(QRect(QPoint(column * cellSize.width(), row * cellSize.height()), cellSize));
    }
  }
  return rects;
}

int RotatedAngle(int angle, int step) {
  int result = angle + step * 90;
  // 270 plus a right turn stays 360; the next press makes 450, which becomes 90, the same
  // direction. Left turns mirror this below -360.
  if (result > 360) {
    result = 90;
  } else if (result < -360) {
    result = -90;
  }
  return result;
}


QSize PaperPixels300(int paperIndex, bool landscape) {
  // Each row holds the short side, then the long one: index 0 in landscape gives 1844x1240.
  static constexpr int kSides[8][2] = {{1240, 1844}, {1548, 2140}, {1844, 2434}, {1844, 2740},
                                       {1240, 2434}, {1240, 1754}, {1754, 2480}, {2480, 3508}};
  if (paperIndex < 0 || paperIndex >= 8) {
    return {};
  }
  const int shortSide = kSides[paperIndex][0];
  const int longSide = kSides[paperIndex][1];
  return landscape ? QSize(longSide, shortSide) : QSize(shortSide, longSide);
}
