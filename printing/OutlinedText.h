#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

enum class TextAlignment { Near = 0, Centre = 1, Far = 2 };

struct OutlinedTextStyle {
  QString fontName;            // empty or unknown: "Arial" (fontconfig substitutes)
  double emSize = 45;          // in surface pixels
  QColor fillColour = Qt::red;
  QColor outlineColour = Qt::red;
  int outlinePasses = 2;       // strokes of width 1 .. passes
  bool outline = true;
};

// Draws bold, anti-aliased text as an outlined path: laid out in the layout rectangle with the
// given horizontal alignment and its top line at the rectangle's top, optionally turned 90°
// clockwise about the rectangle's top-left corner. Strokes of width 1..passes with round joins,
// then the fill. Returns the bounds of the text path (unturned).
QRectF DrawOutlinedText(QPainter& surface, const QString& text, const QRectF& layout, bool rotate,
                        TextAlignment alignment, const OutlinedTextStyle& style);

// Windows colour values are 0x00BBGGRR.
[[nodiscard]] QColor ColorFromWindowsValue(quint32 value);
