#include "BitmapDrawing.h"

#include "LargePicture.h"

#include <QColorSpace>
#include <QPainter>
#include <QTransform>

#include <algorithm>

void RotateBitmap90(QImage& bitmap) {
  if (bitmap.isNull()) {
    return;
  }
  if (bitmap.depth() != 32) {
    bitmap = bitmap.transformed(QTransform().rotate(90)); // Qt's own exact quarter turn
    return;
  }
  // The same exact quarter turn, into a picture that takes huge pages: a turned page-sized
  // photo is otherwise mostly page faults.
  const int width = bitmap.width();
  const int height = bitmap.height();
  QImage turned = NewLargePicture(QSize(height, width), bitmap.format());
  if (turned.isNull()) {
    bitmap = QImage();
    return;
  }
  // In tiles, so that both the rows read and the columns written stay in the cache.
  constexpr int kTile = 64;
  const uchar* source = bitmap.constBits();
  const qsizetype sourceStride = bitmap.bytesPerLine();
  uchar* target = turned.bits();
  const qsizetype targetStride = turned.bytesPerLine();
  for (int y0 = 0; y0 < height; y0 += kTile) {
    const int y1 = std::min(height, y0 + kTile);
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(width, x0 + kTile);
      for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(source + sourceStride * y);
        const int column = height - 1 - y;
        for (int x = x0; x < x1; ++x) {
          reinterpret_cast<quint32*>(target + targetStride * x)[column] = row[x];
        }
      }
    }
  }
  // Resolution and texts as Qt's quarter turn leaves them (resolution not swapped).
  turned.setDotsPerMeterX(bitmap.dotsPerMeterX());
  turned.setDotsPerMeterY(bitmap.dotsPerMeterY());
  turned.setDevicePixelRatio(bitmap.devicePixelRatio());
  turned.setColorSpace(bitmap.colorSpace());
  for (const QString& key : bitmap.textKeys()) {
    turned.setText(key, bitmap.text(key));
  }
  bitmap = std::move(turned);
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
