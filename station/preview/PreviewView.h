#pragma once

#include "CropFrame.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

// img32Preview: the photo layer (the composed picture in the displayed rectangle, centred in
// the view) and the crop-frame layer (a rectangle inset 3 pixels, pen 6, green, yellow or
// red by quality) over it. It moves the frame with the mouse (kept on the photo) and reports
// the other mouse gestures. UI thread only; owned by the preview form.
class PreviewView final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewView)

public:
  explicit PreviewView(QWidget* parent);

  void setPicture(const QImage& picture, const QRectF& displayed);
  [[nodiscard]] const QImage& picture() const { return m_picture; }
  // The displayed photo's rectangle in view coordinates.
  [[nodiscard]] const QRectF& displayed() const { return m_displayed; }

  // The crop frame, relative to the displayed photo.
  void setCrop(const QRectF& crop, CropQuality quality);
  void setCropVisible(bool visible);
  [[nodiscard]] bool cropVisible() const { return m_cropVisible; }
  [[nodiscard]] const QRectF& crop() const { return m_crop; }
  [[nodiscard]] CropQuality quality() const { return m_quality; }
  [[nodiscard]] static QColor qualityColour(CropQuality quality);

  // The corner where holding the left button closes the preview.
  static constexpr int kExitCorner = 50;

Q_SIGNALS:
  void exitCornerPressed();
  void exitCornerReleased();
  void backgroundClicked();
  void rightClicked(QPoint globalPos);
  void doubleClicked();
  void wheelStep(int step); // +1 next, -1 previous
  void cropMoved(QRectF crop);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  [[nodiscard]] QRectF cropInView() const;

  QImage m_picture;
  QRectF m_displayed;
  QRectF m_crop;
  CropQuality m_quality = CropQuality::Good;
  bool m_cropVisible = false;
  bool m_dragging = false;
  bool m_inCorner = false;
  bool m_backgroundPress = false;
  QPointF m_dragOffset;
};
