#pragma once

#include "TColorTemplate.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class FrameCache;

// Settings that shape every cell alike (from the configuration, read by the caller).
struct ThumbCellStyle {
  int printMode = 1;      // 0 fit the photo on the paper, 1 fill the paper
  bool showCut = true;    // darken what a filled print cuts off
  bool showPrinted = true;

  friend bool operator==(const ThumbCellStyle&, const ThumbCellStyle&) = default;
};

// One cell's picture and what goes on it.
struct ThumbCellInput {
  QImage picture;          // the thumbnail, already turned by the photo's angle
  QSize fitArea;           // where the sheet is fitted
  QSize cellSize;          // bounds the frame decode
  int paperIndex = 0;
  std::optional<TColorTemplate> colorTemplate;
  QString framePath;       // empty or missing: no frame
  bool printed = false;
  bool selected = false;
};

struct ThumbCellImage {
  QImage bitmap; // RGB32, the sheet as the cell shows it
  QRect rect;    // where it goes in the fit area
};

// Paints a cell: the picture on its sheet (fit or fill), the colour template, the crop
// marks (black at opacity 200 outside what the print keeps), the frame turned to the
// sheet's orientation over the photo, the printed stamp at the lower right, and an 8-pixel
// blue border when selected. Pure apart from the frame cache; any thread.
[[nodiscard]] ThumbCellImage PaintThumbCell(const ThumbCellInput& input, const ThumbCellStyle& style,
                                            FrameCache& frames);

// The "printed" stamp for a sheet of the given size (drawn once per size and kept).
[[nodiscard]] QImage PrintedStamp(QSize sheet);
