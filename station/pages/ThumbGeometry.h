#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Geometry of the thumbnail pages: how a layout value becomes columns and rows, how big a
// cell is, where the cells sit, how a rotation button changes a photo's angle. Pure
// functions; any thread.

struct GridShape {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const GridShape&, const GridShape&) = default;
};

// The thumbnails-per-page values the layout choice offers, in the order of its buttons.
inline constexpr int kLayoutValues[] = {1, 2, 4, 8, 9, 16, 25, 36};

// Columns x rows of a layout: 1 -> 1x1, 2 -> 2x1, 4 -> 2x2, 8 -> 4x2, 9 -> 3x3,
// 16 -> 4x4, 25 -> 5x5, 36 -> 6x6; any other value gives 0x0 (no cells).
[[nodiscard]] GridShape GridShapeFor(int layout);

// Size of one cell in a thumbnail area of listArea with a vertical scroll bar of
// scrollBarWidth at its side: width (area width - bar width) div columns, height area
// height div rows. Empty when the layout has no cells or the area is too small.
[[nodiscard]] QSize CellSizeFor(QSize listArea, int scrollBarWidth, int layout);

// The cells of a layout in position order (left to right, top to bottom), cell i at
// (column x width, row x height).
[[nodiscard]] QList<QRect> CellRects(int layout, QSize cellSize);

// A photo's angle after one press of a rotate button (step -1 left, +1 right): the angle
// moves by step x 90; above 360 it becomes 90, below -360 it becomes -90.
[[nodiscard]] int RotatedAngle(int angle, int step);

// Sheet size in pixels at 300 dots per inch for paper indexes 0..7 (bleed included),
// oriented: landscape gives (long, short), otherwise (short, long). Indexes outside the
// table give an empty size.
[[nodiscard]] QSize PaperPixels300(int paperIndex, bool landscape);
