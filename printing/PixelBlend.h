#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

// Blends a picture's 32-bit pixels onto a canvas, clipped to the canvas, at the given
// opacity (1.0 = opaque). A picture with its own alpha is blended by that alpha too.
// Used by the colour preview of the settings dialog (UI thread).
void DrawPixelsOnCanvas(QPainter& canvas, QPoint position, const QImage& picture, qreal opacity);
// Stretched into the destination rectangle.
void DrawPixelsOnCanvas(QPainter& canvas, const QRect& destination, const QImage& picture, qreal opacity);
