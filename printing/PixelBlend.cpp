/*
 * Both overloads end in one draw into a rectangle; the point form builds that rectangle from the
 * picture's own size, so it does not stretch.
 */
#include "PixelBlend.h"

#include <QPainter>

void DrawPixelsOnCanvas(QPainter& canvas, QPoint position, const QImage& picture, qreal opacity) {
  DrawPixelsOnCanvas(canvas, QRect(position, picture.size()), picture, opacity);
}

void DrawPixelsOnCanvas(QPainter& canvas, const QRect& destination, const QImage& picture, qreal opacity) {
  if (picture.isNull() || destination.isEmpty() || opacity <= 0.0) {
    return;
  }
  canvas.save();
  canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  canvas.setOpacity(std::min(opacity, 1.0));
  // Smoothing is asked for only when the picture is stretched.
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, destination.size() != picture.size());
  canvas.drawImage(destination, picture);
  canvas.restore();
}
