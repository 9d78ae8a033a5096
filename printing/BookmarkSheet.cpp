/*
 * Builds a page image holding a grid of equal photo cells and sends it to a printer.
 * ComposeBookmarkPage gets the cell geometry from ComputeBookmarkGrid and the photo for each cell
 * from BookmarkCellPhotos, then paints the template picture first and the cells over it. The
 * result carries a status text when nothing could be placed, and PrintBookmarkPage refuses such a
 * page.
 */
#include "BookmarkSheet.h"

#include "BitmapDrawing.h"
#include "PageStarts.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "PrinterBackend.h"

#include <QFileInfo>
#include <QPainter>

BookmarkGrid ComputeBookmarkGrid(int style, QSize page, int dpi, const BookmarkCellValues& values) {
  BookmarkGrid g;
  g.cw = MillimetresToPixels(values.widthMm, dpi);
  g.ch = MillimetresToPixels(values.heightMm, dpi);
  g.gx = MillimetresToPixels(values.leftTenths / 10.0, dpi);
  g.gy = MillimetresToPixels(values.topTenths / 10.0, dpi);
  // The sums are the divisors below, so they must be positive; returning here leaves columns and
  // rows at 0.
  if (g.cw <= 0 || g.ch <= 0 || g.gx + g.cw <= 0 || g.gy + g.ch <= 0) {
    return g;
  }
  const bool landscape = IsLandscape(page);
  // Each cell takes its leading gap with it: a page 1200 wide with a gap of 20 and cells of 280
  // holds 1200 / 300 = 4.
  const int across = page.width() / (g.gx + g.cw);
  const int down = page.height() / (g.gy + g.ch);
  g.x0 = g.gx;
  g.y0 = g.gy;
  if (style == kBookmarkStyle4x6) {
    g.columns = landscape ? 1 : across;
    g.rows = landscape ? down : 1;
  } else if (style == kBookmarkStyleA4) {
    g.columns = landscape ? across : 1;
    g.rows = landscape ? 1 : down;
    if (landscape) {
      // Measured from the bottom edge. ComposeBookmarkPage also uses y0 as the gap between rows,
      // but this branch has a single row.
      g.y0 = page.height() - g.ch - g.gy;
    }
  }
  return g;
}

QList<int> BookmarkCellPhotos(int pageIndex, int cellsPerPage, int photoCount) {
  QList<int> cells;
  const PageSplit split = PageStarts(photoCount, cellsPerPage);
  if (pageIndex < 0 || pageIndex >= split.pageCount) {
    return cells;
  }
  for (int i = 0; i < cellsPerPage; ++i) {
    // A page starting at photo 4 with four cells and six photos gives 4, 5, 5, 5.
    cells.append(qMin(split.starts.at(pageIndex) + i, photoCount - 1));
  }
  return cells;
}

BookmarkSheetPage ComposeBookmarkPage(int style, QSize page, int dpi, const BookmarkCellValues& values,
                                      const QString& templatePath, const QStringList& photos, int pageIndex) {
  BookmarkSheetPage result;
  result.grid = ComputeBookmarkGrid(style, page, dpi, values);
  const BookmarkGrid& g = result.grid;
  const int count = static_cast<int>(photos.size());
  result.pageCount = PageStarts(count, g.cellsPerPage()).pageCount;
  // At least 1 x 1, because an image with an empty side would be null.
  result.page = QImage(page.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  result.page.fill(Qt::white);
  // Must come before the loop, which divides by g.columns.
  if (g.cellsPerPage() == 0) {
    result.status = QStringLiteral("书签尺寸大于纸张，无法排版，请修改宽度、高度或边距");
    return result;
  }
  const QList<int> cells = BookmarkCellPhotos(pageIndex, g.cellsPerPage(), count);
  if (cells.isEmpty()) {
    result.status = QStringLiteral("当前分组没有选中的照片");
    return result;
  }
  QPainter painter(&result.page);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!templatePath.isEmpty() && QFileInfo::exists(templatePath)) {
    if (auto decoded = DecodeImageFile(templatePath)) {
      QImage picture = std::move(*decoded);
      if (IsLandscape(picture.size()) != IsLandscape(page)) {
        RotateBitmap90(picture);
      }
      DrawBitmapScaled(picture, painter, QRectF(0, 0, page.width(), page.height()));
    }
  }
  const bool cellLandscape = g.ch < g.cw;
  for (int i = 0; i < cells.size(); ++i) {
    const QString& path = photos.at(cells.at(i));
    // Skipping keeps i tied to the cell, so later photos do not move up.
    if (!QFileInfo::exists(path)) {
      continue;
    }
    // Decoded only as large as the cell it covers.
    auto decoded = LoadPhotoForPrint(path, 0, nullptr, [&g, cellLandscape](QSize units) {
      return IsLandscape(units) != cellLandscape ? QSize(g.ch, g.cw) : QSize(g.cw, g.ch);
    });
    if (!decoded) {
      continue;
    }
    QImage picture = std::move(*decoded);
    if (IsLandscape(picture.size()) != cellLandscape) {
      RotateBitmap90(picture);
    }
    // The photo goes through an image of the cell's size, which cuts off whatever reaches past the
    // cell and puts white behind transparent parts.
    QImage cell(g.cw, g.ch, QImage::Format_RGB32);
    cell.fill(Qt::white);
    {
      QPainter cellPainter(&cell);
      cellPainter.setRenderHint(QPainter::SmoothPixmapTransform);
      cellPainter.drawImage(CoverBox(picture.width(), picture.height(), g.cw, g.ch), picture);
    }
    const int c = i % g.columns;
    const int r = i / g.columns;
    // x0 is both the margin and the gap: with x0 = 20 and cw = 280 the columns start at 20, 320
    // and 620.
    const double x = g.x0 + static_cast<double>(g.cw + g.x0) * c;
    const double y = g.y0 + static_cast<double>(g.ch + g.y0) * r;
    painter.drawImage(QPoint(qRound(x), qRound(y)), cell);
  }
  return result;
}

tl::expected<void, QString> PrintBookmarkPage(PrinterBackend& backend, const QString& printer,
                                              const BookmarkSheetPage& page) {
  if (page.grid.cellsPerPage() == 0 || !page.status.isEmpty()) {
    return tl::make_unexpected(page.status);
  }
  std::unique_ptr<IPrintDocument> document = backend.beginDocument(printer, QStringLiteral("证件照"), 1);
  if (!document || document->painter() == nullptr) {
    return tl::make_unexpected(QStringLiteral("无法打开打印机 %1").arg(printer));
  }
  const QSize target = document->pageSizePixels();
  // Stretched to the printer's own page size, so proportions hold only if the page was composed
  // with the same aspect ratio.
  SendBitmapToDevice(*document->painter(), DeviceRect{0, 0, target.width(), target.height()}, page.page);
  if (!document->finish()) {
    return tl::make_unexpected(QStringLiteral("打印机 %1 未接受书签").arg(printer));
  }
  return {};
}
