/*
 * Prints a photo as a bookmark: it is turned to suit the box, scaled into a picture of the box's
 * size and sent to each page of one document. BookmarkPrinter::printSingleBookmark first lays the
 * frame over the caller's photo, then passes it to PrintSingleBookmark, which checks the printer
 * and photo and does the printing. The box is in device dots, so it can be computed only after the
 * document is open and its dpi known.
 */
#include "SingleBookmark.h"

#include "ClientConfig.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "PrintJobId.h"
#include "PrinterBackend.h"

#include <QFileInfo>
#include <QPainter>

// The far edges are converted from the summed millimetres, so the conversion error of the near
// edge is not added to them.
DeviceRect SingleBookmarkBox(int rectX, int rectY, int rectWidth, int rectHeight, int dpi) {
  return DeviceRect{MillimetresToPixels(rectX, dpi), MillimetresToPixels(rectY, dpi),
                    MillimetresToPixels(rectX + rectWidth, dpi), MillimetresToPixels(rectY + rectHeight, dpi)};
}

QImage SingleBookmarkPicture(const QImage& photo, bool turn, const DeviceRect& box) {
  // RotateBitmap90 turns in place, so the caller's photo is copied first.
  QImage picture = photo.copy();
  if (turn) {
    RotateBitmap90(picture);
    RotateBitmap90(picture);
  }
  // A 600 x 400 photo for a box of 300 x 900 becomes 400 x 600. The half turn above does not
  // affect this test.
  if (IsLandscape(box.right - box.left, box.bottom - box.top) != IsLandscape(picture.size())) {
    RotateBitmap90(picture);
  }
  return picture;
}

void LayFrameOverPhoto(QImage& photo, const QString& framePath) {
  if (photo.isNull() || framePath.isEmpty() || !QFileInfo::exists(framePath)) {
    return;
  }
  auto decoded = DecodeImageFile(framePath);
  if (!decoded) {
    return;
  }
  QImage frame = std::move(*decoded);
  if (IsLandscape(frame.size()) != IsLandscape(photo.size())) {
    RotateBitmap90(frame);
  }
  QPainter painter(&photo);
  // The frame takes the photo's full rectangle, whatever its own size.
  DrawBitmapScaled(frame, painter, QRectF(0, 0, photo.width(), photo.height()));
}

namespace {

// The number turned upside down: it runs leftward from the box's right edge and rises from
// the line mm(BookMarkIdTop) below the box.
void drawNumber(QPainter& page, const DeviceRect& box, int idTop, int dpi, const QString& number) {
  QFont font(QStringLiteral("Tahoma"));
  font.setBold(true);
  font.setPixelSize(35);
  page.save();
  page.setFont(font);
  page.setPen(Qt::black);
  // After the half turn, x runs left and y runs up from this point. Setting the baseline one
  // ascent along puts the top of the digits on the line. The restore matters because the picture
  // is drawn next with the same painter.
  page.translate(box.right, box.bottom + MillimetresToPixels(idTop, dpi));
  page.rotate(180);
  page.drawText(QPointF(0, QFontMetricsF(font).ascent()), number);
  page.restore();
}

// Gives the backend's own spelling for beginDocument, or an empty string when no name matches.
QString installedSpelling(const PrinterBackend& backend, const QString& name) {
  for (const QString& installed : backend.printerNames()) {
    if (installed.compare(name, Qt::CaseInsensitive) == 0) {
      return installed;
    }
  }
  return {};
}

} // namespace

tl::expected<void, QString> PrintSingleBookmark(PrinterBackend& backend, const TBookMarkData& settings,
                                                const QString& printerName, const QImage& photo, bool turn,
                                                int copies, const QString& photoNumber, const QString& jobId) {
  if (backend.printerNames().isEmpty()) {
    return tl::make_unexpected(QStringLiteral("没有安装打印机"));
  }
  const QString printer = installedSpelling(backend, printerName);
  if (printer.isEmpty()) {
    return tl::make_unexpected(QStringLiteral("书签打印机 %1 未安装").arg(printerName));
  }
  if (photo.isNull()) {
    return tl::make_unexpected(QStringLiteral("书签照片无法读取"));
  }
  // One copy is requested because the loop below repeats the page itself.
  std::unique_ptr<IPrintDocument> document =
      backend.beginDocument(printer, PrintJobTitle(QStringLiteral("书签 : ") + photoNumber, {jobId}), 1);
  if (!document) {
    return tl::make_unexpected(QStringLiteral("无法打开打印机 %1").arg(printer));
  }
  const int dpi = document->dpi();
  const DeviceRect box = SingleBookmarkBox(settings.BookMarkRectX, settings.BookMarkRectY, settings.BookMarkRectWidth,
                                           settings.BookMarkRectHeight, dpi);
  const QImage picture = SingleBookmarkPicture(photo, turn, box);
  // Negative sizes become 0, which yields a null image; such a box prints no picture, though the
  // number may still appear.
  QImage boxPicture(qMax(box.right - box.left, 0), qMax(box.bottom - box.top, 0), QImage::Format_RGB32);
  if (!boxPicture.isNull()) {
    boxPicture.fill(Qt::white);
    QPainter boxPainter(&boxPicture);
    boxPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled once and reused for each page; parts outside the box picture are clipped.
    boxPainter.drawImage(CoverBoxInt(picture.width(), picture.height(), boxPicture.width(), boxPicture.height()),
                         picture);
  }
  // A count below 1 still prints one page. The first page comes with the document, so newPage is
  // called only from the second on.
  for (int page = 0; page < qMax(copies, 1); ++page) {
    if (page > 0 && !document->newPage()) {
      return tl::make_unexpected(QStringLiteral("打印机 %1 无法开始新页").arg(printer));
    }
    QPainter* painter = document->painter();
    if (painter == nullptr) {
      return tl::make_unexpected(QStringLiteral("无法打开打印机 %1").arg(printer));
    }
    // Drawn before the picture, which therefore covers the number where they overlap.
    if (settings.PrintBookMarkID) {
      drawNumber(*painter, box, settings.BookMarkIdTop, dpi, photoNumber);
    }
    if (!boxPicture.isNull()) {
      SendBitmapToDevice(*painter, box, boxPicture);
    }
  }
  if (!document->finish()) {
    return tl::make_unexpected(QStringLiteral("打印机 %1 未接受书签").arg(printer));
  }
  return {};
}

BookmarkPrinter::BookmarkPrinter(std::shared_ptr<PrinterBackend> backend, std::function<TBookMarkData()> settings)
    : m_backend(backend), m_settings(std::move(settings)) {}

tl::expected<void, QString> BookmarkPrinter::printSingleBookmark(const QString& printerName, QImage& photo,
                                                                 const QString& framePath, int copies,
                                                                 const QString& photoNumber,
                                                                 const QString& jobId) {
  if (m_backend == nullptr) {
    return tl::make_unexpected(QStringLiteral("没有安装打印机"));
  }
  // Changes the caller's photo, so passing the same image again would lay the frame twice.
  LayFrameOverPhoto(photo, framePath);
  // Bookmarks printed this way are always given the half turn.
  return PrintSingleBookmark(*m_backend, m_settings(), printerName, photo, true, copies, photoNumber, jobId);
}
