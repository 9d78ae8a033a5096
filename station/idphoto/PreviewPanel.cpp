/*
 * Shows a page image scaled to the panel and converts positions between the two. A new page and a
 * resize both end in place(), which sets the image label's geometry; toPanel() and toPage() read
 * scale and offset from that geometry.
 */
#include "idphoto/PreviewPanel.h"

#include "PhotoGeometry.h"

#include <QFrame>
#include <QPixmap>

PreviewPanel::PreviewPanel(QWidget* parent)
    : QWidget(parent), m_image(new QLabel(this)), m_frame(new QFrame(this)) {
  m_image->setObjectName(QStringLiteral("imgPreview"));
  m_image->setScaledContents(true);
  m_frame->setObjectName(QStringLiteral("shpFrame"));
  m_frame->setStyleSheet(QStringLiteral("#shpFrame { border: 2px solid red; background: transparent; }"));
  m_frame->hide();
  setMinimumSize(320, 420);
}

void PreviewPanel::showPage(const QImage& page) {
  m_page = page;
  place();
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void PreviewPanel::place() {
  if (m_page.isNull()) {
    m_image->hide();
    m_frame->hide();
    return;
  }
  // The box is 20 pixels smaller each way, and the shift by 10 splits that into equal margins.
  const QRect box = FitIntoBoxInt(m_page.width(), m_page.height(), width() - 20, height() - 20);
  const QRect placed = box.translated(10, 10);
  m_image->setGeometry(placed);
  // Scaled from the kept page each time, so repeated resizing does not add blur. At least 1 x 1 is
  // requested, even in a tiny panel.
  m_image->setPixmap(QPixmap::fromImage(
      m_page.scaled(placed.size().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  m_image->show();
  // Grown by the border's 2 pixels, so the red line runs outside the picture.
  m_frame->setGeometry(placed.adjusted(-2, -2, 2, 2));
  m_frame->show();
  m_frame->raise();
}

QRect PreviewPanel::toPanel(const QRect& pageRect) const {
  if (m_page.isNull() || m_page.width() == 0) {
    return {};
  }
  // The width gives the scale for both axes, which relies on the fit keeping the page's
  // proportions.
  const double scale = static_cast<double>(m_image->width()) / m_page.width();
  return QRectF(m_image->x() + pageRect.x() * scale, m_image->y() + pageRect.y() * scale, pageRect.width() * scale,
                pageRect.height() * scale)
      .toRect();
}

QPoint PreviewPanel::toPage(const QPoint& panelPoint) const {
  if (m_page.isNull() || m_image->width() == 0) {
    return {-1, -1};
  }
  // Not clamped: a point beside the picture gives a position outside the page.
  const double scale = static_cast<double>(m_page.width()) / m_image->width();
  return QPointF((panelPoint.x() - m_image->x()) * scale, (panelPoint.y() - m_image->y()) * scale).toPoint();
}
