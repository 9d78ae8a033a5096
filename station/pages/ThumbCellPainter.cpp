/*
 * Paints one cell in layers whose order matters: photo, darkened cut, frame, printed stamp,
 * selection border, each over the ones before. The rectangles are worked out first, and all
 * drawing then uses sheet coordinates; the returned rect only tells the caller where the sheet
 * goes. Stamps are shared between threads through a table keyed by side length and guarded by a
 * mutex.
 */
#include "pages/ThumbCellPainter.h"

#include "ColorAdjustment.h"
#include "pages/FrameCache.h"
#include "pages/PageTexts.h"
#include "PhotoGeometry.h"
#include "pages/ThumbCellGeometry.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCropOpacity = 200;
constexpr int kSelectionPen = 8;
} // namespace

QImage PrintedStamp(QSize sheet) {
  // A quarter of the shorter edge, held between 22 and 120: a 300x200 sheet gives 50, 60x40 gives
  // 22 instead of 10, and 1000x800 gives 120 instead of 200.
  const int side = qBound(22, qMin(sheet.width(), sheet.height()) / 4, 120);
  static QMutex mutex;
  static QHash<int, QImage> stamps;
  // The lock is held through the drawing as well, so two threads asking for the same new size do
  // not both draw it.
  QMutexLocker lock(&mutex);
  const auto found = stamps.constFind(side);
  if (found != stamps.cend()) {
    return *found;
  }
  QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
  stamp.fill(Qt::transparent);
  QPainter painter(&stamp);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(side / 2.0, side / 2.0);
  painter.rotate(-18);
  const QColor red(220, 30, 30, 230);
  const double radius = side / 2.0 - 2;
  painter.setPen(QPen(red, qMax(1.5, side / 22.0)));
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.drawEllipse(QPointF(0, 0), radius, radius);
  painter.drawEllipse(QPointF(0, 0), radius * 0.82, radius * 0.82);
  QFont font = painter.font();
  font.setBold(true);
  // Side 50 gives 11-pixel text; side 22 would give 5 and is raised to 8.
  font.setPixelSize(qMax(8, static_cast<int>(side / 4.2)));
  painter.setFont(font);
  painter.setPen(red);
  painter.drawText(QRectF(-radius, -radius, 2 * radius, 2 * radius), Qt::AlignCenter, PageText::kPrinted);
  // Painting has to end before the image is copied into the table, so that both copies can share
  // the pixels.
  painter.end();
  stamps.insert(side, stamp);
  return stamp;
}

ThumbCellImage PaintThumbCell(const ThumbCellInput& input, const ThumbCellStyle& style, FrameCache& frames) {
  ThumbCellImage out;
  const ThumbCellRects rects = ThumbCellRectsFor(input.picture.size(), input.fitArea, style.printMode, input.paperIndex);
  // With nothing to draw, the caller gets a null bitmap and must allow for it.
  if (rects.paper.isEmpty() || rects.photo.isEmpty()) {
    return out;
  }
  out.rect = rects.paper;
  out.bitmap = QImage(rects.paper.size(), QImage::Format_RGB32);
  out.bitmap.fill(Qt::white);

  // Scaled first, then coloured: the template works per pixel, so the order does not
  // change the look, and the small picture costs a fraction of the thumbnail.
  QImage photo = input.picture.size() == rects.photo.size()
                     ? input.picture
                     : input.picture.scaled(rects.photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Converted after scaling, because smooth scaling may change the pixel format.
  photo.convertTo(QImage::Format_RGB32);
  if (input.colorTemplate) {
    TColorTemplate colorTemplate = *input.colorTemplate;
    ApplyColorTemplate(photo, colorTemplate);
  }

  QPainter painter(&out.bitmap);
  painter.drawImage(rects.photo.topLeft(), photo);

  const QRect sheet(QPoint(0, 0), rects.paper.size());
  // A clear part equal to the sheet means nothing is cut. Otherwise the kept rectangle is taken
  // out of the path, so the darkening falls only around it.
  if (style.showCut && rects.clear.isValid() && rects.clear != sheet) {
    QPainterPath outside;
    outside.addRect(sheet);
    QPainterPath kept;
    kept.addRect(rects.clear);
    painter.fillPath(outside.subtracted(kept), QColor(0, 0, 0, kCropOpacity));
  }

  if (!input.framePath.isEmpty() && QFile::exists(input.framePath)) {
    const QImage frame =
        frames.frameFor(input.framePath, input.cellSize, rects.photo.size(), IsLandscape(rects.paper.size()));
    if (!frame.isNull()) {
      painter.drawImage(rects.photo.topLeft(), frame);
    }
  }

  if (input.printed && style.showPrinted) {
    const QImage stamp = PrintedStamp(sheet.size());
    painter.drawImage(sheet.width() - stamp.width() - 2, sheet.height() - stamp.height() - 2, stamp);
  }

  if (input.selected) {
    painter.setPen(QPen(Qt::blue, kSelectionPen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so the rectangle moves in by 4 pixels; on the edge itself,
    // half of the 8-pixel border would fall outside the bitmap.
    const int half = kSelectionPen / 2;
    painter.drawRect(sheet.adjusted(half, half, -half, -half));
  }
  painter.end();
  return out;
}
