/*
 * Places a scroll bar along the right edge of a frame and paints a picture with two lines of text
 * while the frame is empty. Each paint looks through the child widgets, so there is no flag to
 * keep in step when cells come and go. cellArea subtracts the scroll bar's width, and the hint is
 * centred in what remains.
 */
#include "shell/ThumbArea.h"

#include "shell/MainWindowTexts.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {
constexpr int kScrollBarWidth = 17;
} // namespace

ThumbArea::ThumbArea(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnlList"));
  m_scrollBar = new QScrollBar(Qt::Vertical, this);
  m_scrollBar->setObjectName(QStringLiteral("sScrollBar"));
  m_scrollBar->setRange(0, 0);
  m_scrollBar->setFocusPolicy(Qt::NoFocus);
}

QRect ThumbArea::cellArea() const {
  return {0, 0, width() - m_scrollBar->width(), height()};
}

// No layout manages this frame, so the bar is placed by hand: at a width of 800 it starts at x
// 783.
void ThumbArea::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  m_scrollBar->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
}

bool ThumbArea::hasVisibleCells() const {
  for (const QObject* child : children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    // isVisibleTo ignores whether the area itself is on screen; isVisible would report no cells
    // while a parent is hidden.
    if (widget != nullptr && widget != m_scrollBar && widget->isVisibleTo(this)) {
      return true;
    }
  }
  return false;
}

void ThumbArea::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (hasVisibleCells()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect area = cellArea();
  const QPointF centre = area.center();

  // A simple picture-frame glyph above the hint.
  const QRectF glyph(centre.x() - 44, centre.y() - 92, 88, 66);
  QColor ink = palette().color(QPalette::PlaceholderText);
  painter.setPen(QPen(ink, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(glyph, 8, 8);
  QPainterPath mountains;
  mountains.moveTo(glyph.left() + 10, glyph.bottom() - 10);
  mountains.lineTo(glyph.left() + 34, glyph.top() + 30);
  mountains.lineTo(glyph.left() + 50, glyph.bottom() - 24);
  mountains.lineTo(glyph.left() + 60, glyph.top() + 40);
  mountains.lineTo(glyph.right() - 10, glyph.bottom() - 10);
  painter.drawPath(mountains);
  painter.drawEllipse(QPointF(glyph.right() - 22, glyph.top() + 18), 6, 6);

  QFont title = font();
  // font().pixelSize() is -1 for a font set in points, so QFontInfo supplies the real size; 15
  // pixels give a title of 24.
  title.setPixelSize(qRound(QFontInfo(font()).pixelSize() * 1.6));
  painter.setFont(title);
  painter.setPen(ink);
  // Offsets from the centre keep the parts apart: the glyph ends 26 above it, the title spans 12
  // above to 24 below, and the hint starts 26 below.
  const QRectF titleRect(area.left(), centre.y() - 12, area.width(), 36);
  painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, MainText::kNoPhotos);
  painter.setFont(font());
  const QRectF hintRect(area.left(), centre.y() + 26, area.width(), 24);
  painter.drawText(hintRect, Qt::AlignHCenter | Qt::AlignVCenter, MainText::kNoPhotosHint);
}
