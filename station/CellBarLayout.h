#pragma once

// Widths of the parts of a thumbnail cell's bottom bar: copies, paper, print buttons.
// The design cell is 452 wide with a copies part of 99 and a paper part of 70; narrower
// cells shrink all three in proportion, but the copies and paper parts keep a usable
// minimum and the print part gives way first. Pure; any thread.
struct CellBarWidths {
  int copies = 0;
  int paper = 0;
  int print = 0;
};

inline constexpr int kCellDesignWidth = 452;
inline constexpr int kCellDesignHeight = 508;
inline constexpr int kCellBarHeight = 35;

[[nodiscard]] CellBarWidths CellBarWidthsFor(int cellWidth);
