#pragma once

#include "ColorLevels.h"

#include <QWidget>

#include <array>

// Where the five level markers sit under a 256-value histogram and what dragging the
// midtones marker means. x is in widget pixels: a value v sits at v + 4. Pure.
namespace LevelMarkers {
[[nodiscard]] int valueX(int value);
[[nodiscard]] int midtonesX(int shadow, int highlight, double gamma);
[[nodiscard]] double gammaAt(int x, int shadow, int highlight);
} // namespace LevelMarkers

// The histogram of one channel with the input markers (shadow, midtones, highlight) and the
// output markers (output shadow, output highlight) below it. Dragging a marker changes the
// levels and emits levelsChanged. UI thread; owned by the colour page.
class LevelsHistogram final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(LevelsHistogram)

public:
  explicit LevelsHistogram(QWidget* parent = nullptr);

  void setHistogram(const std::array<qint64, 256>& bins);
  void setLevels(const ColorLevels& levels);
  [[nodiscard]] const ColorLevels& levels() const { return m_levels; }
  // Marker n (0 shadow, 1 midtones, 2 highlight, 3 output shadow, 4 output highlight).
  [[nodiscard]] QPoint markerPosition(int marker) const;

Q_SIGNALS:
  void levelsChanged(const ColorLevels& levels);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void dragTo(int x);

  std::array<qint64, 256> m_bins{};
  ColorLevels m_levels;
  int m_dragged = -1;
};
