#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <tl/expected.hpp>

class PrinterBackend;

// Template bookmark styles (1 and 2 of BookMarkStyle).
inline constexpr int kBookmarkStyleSingle = 0;
inline constexpr int kBookmarkStyle4x6 = 1;
inline constexpr int kBookmarkStyleA4 = 2;

// The dialog's four values: gaps in tenths of a millimetre, the cell's sides in millimetres
// ("宽度" gives the cell's width, "高度" its height).
struct BookmarkCellValues {
  int leftTenths = 0;
  int topTenths = 0;
  int widthMm = 0;
  int heightMm = 0;
};

struct BookmarkGrid {
  int cw = 0;
  int ch = 0;
  int gx = 0;
  int gy = 0;
  int columns = 0;
  int rows = 0;
  int x0 = 0;
  int y0 = 0;

  [[nodiscard]] int cellsPerPage() const { return columns * rows; }
};

// Side by side on a portrait 4x6 or landscape A4 page, one under the other otherwise.
[[nodiscard]] BookmarkGrid ComputeBookmarkGrid(int style, QSize page, int dpi, const BookmarkCellValues& values);

// The photo index of each cell of a page: past the end the last photo repeats.
[[nodiscard]] QList<int> BookmarkCellPhotos(int pageIndex, int cellsPerPage, int photoCount);

struct BookmarkSheetPage {
  QImage page;        // white RGB32 page with the template picture and the photos
  BookmarkGrid grid;
  int pageCount = 0;
  QString status;     // why nothing was placed
};

// Composes one page: the template picture stretched over the page, the cells over it.
// A missing template leaves the page white; a missing photo leaves its cell showing it.
[[nodiscard]] BookmarkSheetPage ComposeBookmarkPage(int style, QSize page, int dpi, const BookmarkCellValues& values,
                                                    const QString& templatePath, const QStringList& photos,
                                                    int pageIndex);

// Prints a composed page as one document of one page.
[[nodiscard]] tl::expected<void, QString> PrintBookmarkPage(PrinterBackend& backend, const QString& printer,
                                                            const BookmarkSheetPage& page);
