/*
 * Paints the same picture at five pixel sizes and gathers them in one QIcon, so that small and
 * large uses each get a sharply drawn pixmap instead of a scaled one.
 */
#include "shell/StationIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace StationIcon {

QIcon make() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, which would show in the corners outside the rounded
    // tile.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is a fraction of the side: the corner radius is 3.52 at 16 pixels and 14.08
    // at 64.
    const qreal s = size;
    // A rounded blue tile with a white photo print and a small sun.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f, 0x80, 0xed));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);
    const QRectF print(s * 0.18, s * 0.24, s * 0.64, s * 0.52);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(print, s * 0.05, s * 0.05);
    QPainterPath hills;
    hills.moveTo(print.left() + s * 0.04, print.bottom() - s * 0.05);
    hills.lineTo(print.left() + s * 0.22, print.top() + s * 0.2);
    hills.lineTo(print.left() + s * 0.34, print.bottom() - s * 0.16);
    hills.lineTo(print.left() + s * 0.44, print.top() + s * 0.26);
    hills.lineTo(print.right() - s * 0.04, print.bottom() - s * 0.05);
    hills.closeSubpath();
    painter.setBrush(QColor(0x2f, 0x80, 0xed));
    painter.drawPath(hills);
    painter.setBrush(QColor(0xf5, 0x9f, 0x00));
    painter.drawEllipse(QPointF(print.right() - s * 0.13, print.top() + s * 0.12), s * 0.06, s * 0.06);
    // Painting must end before the icon takes the pixmap.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace StationIcon
