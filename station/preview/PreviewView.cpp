/*
 * Draws the picture and crop frame it was last given, and turns raw mouse events into signals. A
 * press decides whether the gesture is an exit-corner hold, a frame drag or a background click and
 * sets a flag for it, on which move and release then act. The frame is stored relative to the
 * displayed photo and shifted into view coordinates for drawing and hit tests.
 */
#include "preview/PreviewView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("img32Preview"));
  // Qt no longer clears the background with this set, so paintEvent must fill the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
}

void PreviewView::setPicture(const QImage& picture, const QRectF& displayed) {
  m_picture = picture;
  m_displayed = displayed;
  update();
}

void PreviewView::setCrop(const QRectF& crop, CropQuality quality) {
  m_crop = crop;
  m_quality = quality;
  update();
}

void PreviewView::setCropVisible(bool visible) {
  m_cropVisible = visible;
  // A drag under way ends here without cropMoved, because release reports the frame only while
  // this flag is set.
  m_dragging = false;
  update();
}

QColor PreviewView::qualityColour(CropQuality quality) {
  switch (quality) {
  case CropQuality::Good:
    return Qt::green;
  case CropQuality::Fair:
    return Qt::yellow;
  case CropQuality::Poor:
    break;
  }
  return Qt::red;
}

QRectF PreviewView::cropInView() const { return m_crop.translated(m_displayed.topLeft()); }

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!m_picture.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_displayed, m_picture);
  }
  if (m_cropVisible && !m_crop.isEmpty()) {
    painter.setPen(QPen(qualityColour(m_quality), 6));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its line, so insetting by half its width keeps the stroke inside the
    // crop area.
    painter.drawRect(cropInView().adjusted(3, 3, -3, -3));
  }
}

void PreviewView::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (event->button() == Qt::RightButton) {
    Q_EMIT rightClicked(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (at.x() < kExitCorner && at.y() < kExitCorner) {
    m_inCorner = true;
    Q_EMIT exitCornerPressed();
    return;
  }
  if (m_cropVisible && cropInView().contains(at)) {
    m_dragging = true;
    m_dragOffset = at - cropInView().topLeft();
    return;
  }
  m_backgroundPress = !m_displayed.contains(at);
}

void PreviewView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) {
    return;
  }
  // With the photo at x 50, the frame at 20 and a press at 80, the offset is 10; moving to 95
  // gives 95 - 10 - 50 = 35.
  const QPointF topLeft = event->position() - m_dragOffset - m_displayed.topLeft();
  m_crop = MovedCrop(m_crop, topLeft, m_displayed.size());
  update();
}

void PreviewView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (m_inCorner) {
    m_inCorner = false;
    Q_EMIT exitCornerReleased();
    return;
  }
  if (m_dragging) {
    m_dragging = false;
    Q_EMIT cropMoved(m_crop);
    return;
  }
  // Press and release must both fall outside the photo, so a drag that starts or ends on it closes
  // nothing.
  if (m_backgroundPress && !m_displayed.contains(event->position())) {
    m_backgroundPress = false;
    Q_EMIT backgroundClicked();
  }
  m_backgroundPress = false;
}

void PreviewView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_cropVisible) {
    Q_EMIT doubleClicked();
  }
}

void PreviewView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0) {
    Q_EMIT wheelStep(delta < 0 ? 1 : -1);
  }
  event->accept();
}
