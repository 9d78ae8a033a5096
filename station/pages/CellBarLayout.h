#pragma once

// Widths of the parts of a thumbnail cell's bottom bar: copies, paper, print buttons.
// The design cell is 452 wide with a copies part of 99 and a paper part of 70. Narrower
// cells shrink the copies part in proportion (down to a usable minimum); the paper list
// keeps its width until the print buttons would get less than two small buttons' worth,
// then both give way down to their minimums. Pure; any thread.
struct CellBarWidths {
  int copies = 0;
  int paper = 0;
  int print = 0;
};

inline constexpr int kCellDesignWidth = 452;
inline constexpr int kCellBarHeight = 35;
inline constexpr int kCellMinBarHeight = 24;
// Cells below either size use a smaller font and tighter margins.
inline constexpr int kCompactWidth = 260;
inline constexpr int kCompactHeight = 200;

[[nodiscard]] CellBarWidths CellBarWidthsFor(int cellWidth);
