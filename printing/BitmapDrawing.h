#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

// Bitmap operations of the page composer, the preview and the bookmark print.

// Turns the bitmap a quarter turn clockwise in place: new width = old height, and new
// pixel (x, y) = old pixel (y, old height - 1 - x). The format (and any alpha) is kept.
void RotateBitmap90(QImage& bitmap);

// Draws the whole bitmap stretched into the rectangle (smooth scaling), turned by `angle`
// degrees about the rectangle's centre. Transparency of the source is honoured.
void DrawBitmapScaled(const QImage& bitmap, QPainter& target, const QRectF& rectangle, double angle = 0.0);

// A device rectangle as left, top, right, bottom (right and bottom exclusive).
struct DeviceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// Copies the bitmap's colour (no alpha, no blending) onto the device, stretched into the
// rectangle. Nothing happens for an empty bitmap or rectangle.
void SendBitmapToDevice(QPainter& device, const DeviceRect& rectangle, const QImage& bitmap);
