#pragma once

#include "ThumbTemplates.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

// Where the QR code of an ID photo goes.
enum class IdQrMode { Inside = 0, Below = 1 };

struct IdQrOptions {
  bool print = false;
  int sizeMm = 10;
  IdQrMode mode = IdQrMode::Inside;
};

// The grid of an ID-photo sheet in device dots.
struct IdSheetGeometry {
  int tw = 0; // photo cell
  int th = 0;
  int marginX = 0;
  int marginY = 0;
  int usableWidth = 0;
  int usableHeight = 0;
  int pitchX = 0; // cell pitch: photo plus gap (and the QR code below it)
  int pitchY = 0;
  int columns = 0;
  int rows = 0;
  int qrSide = 0;

  [[nodiscard]] int cellsPerPage() const { return columns * rows; }
  [[nodiscard]] bool cellLandscape() const { return th < tw; }
  [[nodiscard]] QPoint cellOrigin(int column, int row) const {
    return {marginX + column * pitchX, marginY + row * pitchY};
  }
};

// Lays the template out on a printable page of `page` dots at `dpi`. A template whose cell
// or pitch is not positive gives no cells rather than a division by zero.
[[nodiscard]] IdSheetGeometry ComputeIdSheetGeometry(const TThumbTemplate& thumbTemplate, QSize page, int dpi,
                                                     const IdQrOptions& qr);

// The photos to place when the sheet opens: the selection, or only its first photo.
[[nodiscard]] QStringList IdSheetPhotoList(const QStringList& selected, bool onlyOneThumb);

// Number of pages the list fills (at least one page when there are photos and cells).
[[nodiscard]] int IdSheetPageCount(int photoCount, int cellsPerPage);

// The photo index of each cell drawn on a page, in reading order. Without auto-fill the
// page ends with the list; with it the list starts over until the page is full.
[[nodiscard]] QList<int> IdSheetCellPhotos(int pageIndex, int cellsPerPage, int photoCount, bool autoFill);
