#pragma once

#include <QFrame>

class QScrollBar;

// The thumbnail area pnlList: thumbnail cells are placed on it by absolute position, and
// the vertical scroll bar sScrollBar stands at its right edge. While no cell is visible it
// shows a short hint on how photos get in. UI thread only.
class ThumbArea final : public QFrame {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ThumbArea)

public:
  explicit ThumbArea(QWidget* parent = nullptr);

  [[nodiscard]] QScrollBar* scrollBar() const { return m_scrollBar; }
  // The part of the area left of the scroll bar, where cells go.
  [[nodiscard]] QRect cellArea() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  [[nodiscard]] bool hasVisibleCells() const;

  QScrollBar* m_scrollBar = nullptr;
};
