#pragma once

#include "BitmapDrawing.h"
#include "ISingleBookmarkPrinter.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <tl/expected.hpp>

class PrinterBackend;
struct TBookMarkData;

// The single bookmark's box on the page in device dots, from the settings in millimetres.
[[nodiscard]] DeviceRect SingleBookmarkBox(int rectX, int rectY, int rectWidth, int rectHeight, int dpi);

// The photo as it goes into the box: turned half round when asked, then a quarter turn
// clockwise when its orientation differs from the box's.
[[nodiscard]] QImage SingleBookmarkPicture(const QImage& photo, bool turn, const DeviceRect& box);

// Draws the frame picture over the whole photo (turned to the photo's orientation), in
// place. A missing or undecodable frame leaves the photo as it is.
void LayFrameOverPhoto(QImage& photo, const QString& framePath);

// Prints one single-style bookmark document of `copies` identical pages named
// "书签 : " + number (and " #" + jobId when given) on the installed printer of that name (case ignored). No installed
// printer or none of that name: nothing is printed and the reason is returned.
[[nodiscard]] tl::expected<void, QString> PrintSingleBookmark(PrinterBackend& backend, const TBookMarkData& settings,
                                                              const QString& printerName, const QImage& photo,
                                                              bool turn, int copies, const QString& photoNumber,
                                                              const QString& jobId = {});

// The print thread's bookmark printer: the frame, then the bookmark with the settings of the
// moment it prints (a settings change between two tasks applies to the next one).
class BookmarkPrinter final : public ISingleBookmarkPrinter {
public:
  BookmarkPrinter(std::shared_ptr<PrinterBackend> backend, std::function<TBookMarkData()> settings);

  [[nodiscard]] tl::expected<void, QString> printSingleBookmark(const QString& printerName, QImage& photo,
                                                                const QString& framePath, int copies,
                                                                const QString& photoNumber,
                                                                const QString& jobId) override;

private:
  std::shared_ptr<PrinterBackend> m_backend;
  std::function<TBookMarkData()> m_settings;
};
