/*
 * Turns a string into a vector path and paints it, strokes first and fill last, and unpacks
 * Windows colour integers into QColor. One font object both measures the text and builds the path,
 * so the alignment matches what is drawn. Painter changes sit between save and restore, so the
 * caller gets its own state back.
 */
#include "OutlinedText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QFont textFont(const OutlinedTextStyle& style) {
  QFont font(style.fontName.trimmed().isEmpty() ? QStringLiteral("Arial") : style.fontName);
  font.setBold(true);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.emSize))));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

} // namespace

QRectF DrawOutlinedText(QPainter& surface, const QString& text, const QRectF& layout, bool rotate,
                        TextAlignment alignment, const OutlinedTextStyle& style) {
  const QFont font = textFont(style);
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(text);
  qreal x = layout.left();
  if (alignment == TextAlignment::Centre) {
    x = layout.left() + (layout.width() - width) / 2;
  } else if (alignment == TextAlignment::Far) {
    x = layout.right() - width;
  }
  QPainterPath path;
  // addText places the baseline, so the ascent is added to bring the top of the line to the
  // layout's top.
  path.addText(QPointF(x, layout.top() + metrics.ascent()), font, text);
  const QRectF bounds = path.boundingRect();

  surface.save();
  surface.setRenderHint(QPainter::Antialiasing);
  surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (rotate) {
    surface.translate(layout.topLeft());
    surface.rotate(90);
    surface.translate(-layout.topLeft());
  }
  QColor outline = style.outlineColour;
  outline.setAlpha(255);
  QColor fill = style.fillColour;
  fill.setAlpha(255);
  if (style.outline) {
    // A stroke is centred on the contour, so width 2 reaches one unit outside it; the later fill
    // covers the inner half.
    for (int width = 1; width <= style.outlinePasses; ++width) {
      surface.strokePath(path, QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
  }
  surface.fillPath(path, fill);
  surface.restore();
  return bounds;
}

QColor ColorFromWindowsValue(quint32 value) {
  // 0x000080FF gives red 255, green 128 and blue 0; the top byte is ignored.
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}
