#include "BitmapDrawing.h"

#include <QPainter>
#include <QTransform>

void RotateBitmap90(QImage& bitmap) {
  if (bitmap.isNull()) {
    return;
  }
  // Qt takes a fast, exact path for quarter turns.
  bitmap = bitmap.transformed(QTransform().rotate(90));
}

void DrawBitmapScaled(const QImage& bitmap, QPainter& target, const QRectF& rectangle, double angle) {
  if (bitmap.isNull() || rectangle.isEmpty()) {
    return;
  }
  target.save();
  target.setRenderHint(QPainter::SmoothPixmapTransform);
  target.setRenderHint(QPainter::Antialiasing);
  target.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (angle != 0.0) {
    const QPointF centre = rectangle.center();
    target.translate(centre);
    target.rotate(angle);
    target.translate(-centre);
  }
  target.drawImage(rectangle, bitmap);
  target.restore();
}

void SendBitmapToDevice(QPainter& device, const DeviceRect& rectangle, const QImage& bitmap) {
  const QRect target(rectangle.left, rectangle.top, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top);
  if (bitmap.isNull() || target.isEmpty()) {
    return;
  }
  QImage bits = bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
  // Scaling here rather than in the device keeps the spooled document at device resolution
  // (a 24-megapixel photo would otherwise travel whole in every page).
  if (bits.size() != target.size()) {
    bits = bits.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  device.save();
  device.setCompositionMode(QPainter::CompositionMode_Source);
  // Otherwise Qt's PDF path stores the photo JPEG-compressed.
  device.setRenderHint(QPainter::LosslessImageRendering);
  device.drawImage(target.topLeft(), bits);
  device.restore();
}
