/*
 * Draws the date at the left and the photo number at the right of one row, then the info line
 * above it, on an image or through a caller's painter. With both switches off nothing is drawn and
 * the untouched 100-unit-high layout comes back.
 */
#include "PhotoText.h"

#include "OutlinedText.h"
#include "RoundHalfEven.h"

#include <QPainter>

QRectF DrawPhotoText(QImage& photo, const QString& photoNumber, int left, int top, const ComposeSettings& settings) {
  QPainter painter(&photo);
  return DrawPhotoText(painter, photo.width(), photoNumber, left, top, settings);
}

QRectF DrawPhotoText(QPainter& painter, int photoWidth, const QString& photoNumber, int left, int top,
                     const ComposeSettings& settings) {
  QRectF layout(left, top, photoWidth - 2.0 * left, 100);
  QRectF reference = layout;
  if (!settings.PrintInfo && !settings.PrintPhotoID) {
    return reference;
  }
  OutlinedTextStyle style;
  style.fontName = settings.InfoFont;
  style.emSize = PhotoTextEmSize(settings.FontSizeScale);
  style.fillColour = settings.InfoColor;
  style.outlineColour = QColor(255, 0, 0);
  style.outlinePasses = 2;
  style.outline = true;

  if (settings.PrintInfo) {
    const QDate date = settings.printDate.isValid() ? settings.printDate : QDate::currentDate();
    reference = DrawOutlinedText(painter, date.toString(QStringLiteral("yyyy-MM-dd")), layout, false,
                                 TextAlignment::Near, style);
  }
  if (settings.PrintPhotoID) {
    reference = DrawOutlinedText(painter, photoNumber, layout, false, TextAlignment::Far, style);
    reference.setWidth(layout.width());
  }
  if (settings.PrintInfo) {
    // The height is that of the row drawn last, the number's if printed, else the date's: 40 high
    // moves the info line up by 60.
    layout.translate(0, -(static_cast<double>(roundHalfEven(reference.height())) + 20));
    reference = DrawOutlinedText(painter, settings.Info, layout, false, TextAlignment::Near, style);
    reference.setWidth(layout.width());
    // Back to the requested top, though the height is now the info line's.
    reference.moveTop(top);
  }
  return reference;
}
