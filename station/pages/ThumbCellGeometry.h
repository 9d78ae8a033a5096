#pragma once

#include <QRect>
#include <QSize>

// Where a thumbnail cell draws its photo. Pure; any thread.
//
// paper: the sheet as the cell shows it, placed in the fit area (fit-area coordinates);
// photo: where the picture goes on that sheet (sheet coordinates);
// clear: the part of the sheet a print keeps when crop marks are on (sheet coordinates);
// outside it the cell darkens the picture.
struct ThumbCellRects {
  QRect paper;
  QRect photo;
  QRect clear;
};

// printMode 0 fits the photo on the paper: the paper (oriented like the picture) is fitted
// into the fit area and the picture into the paper; the whole sheet stays clear. printMode 1
// fills the paper: the picture fitted into the fit area is the sheet, covered whole by the
// picture, and the clear part is the paper's shape centred on it. A paper index outside the
// table ("自定义") counts as filling with nothing cut.
[[nodiscard]] ThumbCellRects ThumbCellRectsFor(QSize picture, QSize fitArea, int printMode, int paperIndex);
