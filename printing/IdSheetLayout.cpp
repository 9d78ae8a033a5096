/*
 * Turns a template in millimetres into a grid of whole cells in dots, then picks the photo for
 * each cell of a page. The paging functions take the grid's columns times rows as their cells per
 * page, so the geometry is computed first.
 */
#include "IdSheetLayout.h"

#include "PageStarts.h"
#include "PhotoGeometry.h"

IdSheetGeometry ComputeIdSheetGeometry(const TThumbTemplate& thumbTemplate, QSize page, int dpi,
                                       const IdQrOptions& qr) {
  IdSheetGeometry g;
  g.tw = MillimetresToPixels(thumbTemplate.w, dpi);
  g.th = MillimetresToPixels(thumbTemplate.h, dpi);
  g.marginX = MillimetresToPixels(thumbTemplate.x, dpi);
  g.marginY = MillimetresToPixels(thumbTemplate.y, dpi);
  g.usableWidth = page.width() - 2 * g.marginX;
  g.usableHeight = page.height() - 2 * g.marginY;
  g.pitchX = g.tw + MillimetresToPixels(thumbTemplate.hmargin, dpi);
  g.pitchY = g.th + MillimetresToPixels(thumbTemplate.vmargin, dpi);
  g.qrSide = MillimetresToPixels(qr.sizeMm, dpi);
  if (qr.print && qr.mode == IdQrMode::Below) {
    // The code sits under its photo, so only the row pitch grows.
    g.pitchY += g.qrSide;
  }
  const bool drawable = g.tw > 0 && g.th > 0 && g.pitchX > 0 && g.pitchY > 0 && g.usableWidth > 0 &&
                        g.usableHeight > 0;
  // The division counts a gap after the last photo too: 1000 usable dots at a pitch of 253 give 3
  // columns.
  g.columns = drawable ? g.usableWidth / g.pitchX : 0;
  g.rows = drawable ? g.usableHeight / g.pitchY : 0;
  return g;
}

QStringList IdSheetPhotoList(const QStringList& selected, bool onlyOneThumb) {
  return onlyOneThumb ? selected.mid(0, 1) : selected;
}

int IdSheetPageCount(int photoCount, int cellsPerPage) { return PageStarts(photoCount, cellsPerPage).pageCount; }

QList<int> IdSheetCellPhotos(int pageIndex, int cellsPerPage, int photoCount, bool autoFill) {
  QList<int> cells;
  if (photoCount <= 0 || cellsPerPage <= 0 || pageIndex < 0) {
    return cells;
  }
  int k = pageIndex * cellsPerPage;
  for (int cell = 0; cell < cellsPerPage; ++cell, ++k) {
    if (k >= photoCount) {
      if (!autoFill) {
        break;
      }
      // With 5 photos and 4 cells, page 1 starts at 4 and auto-fill gives 4, 0, 1, 2.
      k = 0;
    }
    cells.append(k);
  }
  return cells;
}
