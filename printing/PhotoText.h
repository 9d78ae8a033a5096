#pragma once

#include "ComposeSettings.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Em size of the photo texts in photo pixels: FontSizeScale x 45 div 100.
[[nodiscard]] constexpr int PhotoTextEmSize(int fontSizeScale) { return fontSizeScale * 45 / 100; }

// Writes the date and the photo number along the photo's bottom edge (layout box at left,
// top, photo width - 2 x left wide), and the Info text one line above them. Returns the
// reference rectangle the QR code is placed above.
QRectF DrawPhotoText(QImage& photo, const QString& photoNumber, int left, int top, const ComposeSettings& settings);
// The same through a painter that draws in photo units, on a photo photoWidth units wide.
QRectF DrawPhotoText(QPainter& painter, int photoWidth, const QString& photoNumber, int left, int top,
                     const ComposeSettings& settings);
