/*
 * Draws a histogram with five draggable markers and turns pointer positions into colour levels.
 * Marker positions are computed from m_levels whenever they are needed, so painting and hit
 * testing agree. A press picks a marker, moves and the release pass through dragTo, and dragTo
 * stores the value, repaints and emits the signal.
 */
#include "LevelsHistogram.h"

#include "RoundHalfEven.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHistogramHeight = 100;
constexpr int kInputRow = kHistogramHeight + 8;
constexpr int kOutputRow = kHistogramHeight + 26;

} // namespace

namespace LevelMarkers {

int valueX(int value) { return value + 4; }

// Gamma runs from 9.99 at the left to 0.01 at the right, with a separate linear scale for each
// side of 1.0. For shadow 0, highlight 255 and gamma 5, h is 127.5 and x is 6 + 71 = 77.
int midtonesX(int shadow, int highlight, double gamma) {
  const double h = (highlight - shadow) / 2.0;
  const int x = gamma >= 1.0 ? shadow + 6 + int(roundHalfEven((9.99 - gamma) / 8.99 * h))
                             : int(roundHalfEven(h + h * (1.0 - gamma) / 0.99 + shadow + 4));
  // Kept between the other two input markers with 2 pixels to spare.
  return std::clamp(x, valueX(shadow) + 2, std::max(valueX(shadow) + 2, valueX(highlight) - 2));
}

// Reverses midtonesX to within a pixel's precision: x 77 over 0 to 255 gives 4.98, not exactly 5.
// The result has two decimals and stays within 0.01 to 9.99.
double gammaAt(int x, int shadow, int highlight) {
  const double h = (highlight - shadow) / 2.0;
  // Without a span between shadow and highlight the divisions below would be by zero, so gamma is
  // neutral.
  if (h <= 0) {
    return 1.0;
  }
  const double g = x - shadow - 4 <= h ? 9.99 - (x - 6 - shadow) / h * 8.99 : 1.0 - ((x - 2 - shadow) - h) / h * 0.99;
  return std::clamp(std::round(g * 100.0) / 100.0, 0.01, 9.99);
}

} // namespace LevelMarkers

LevelsHistogram::LevelsHistogram(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imgHistogram"));
  // 256 values plus 4 pixels on each side make the width of 264.
  setFixedSize(264, kOutputRow + 12);
}

void LevelsHistogram::setHistogram(const std::array<qint64, 256>& bins) {
  m_bins = bins;
  update();
}

// Emits no levelsChanged, so an owner can push levels in without getting its own change back.
void LevelsHistogram::setLevels(const ColorLevels& levels) {
  m_levels = levels;
  update();
}

QPoint LevelsHistogram::markerPosition(int marker) const {
  using namespace LevelMarkers;
  switch (marker) {
  case 0: return {valueX(m_levels.Shadow), kInputRow};
  case 1: return {midtonesX(m_levels.Shadow, m_levels.Highlight, m_levels.Midtones), kInputRow};
  case 2: return {valueX(m_levels.Highlight), kInputRow};
  case 3: return {valueX(m_levels.OutShadow), kOutputRow};
  default: return {valueX(m_levels.OutHighlight), kOutputRow};
  }
}

void LevelsHistogram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // At least 1, so an empty histogram does not divide by zero. The tallest bin fills the height:
  // 50 with a top of 200 draws 25 pixels.
  const qint64 top = std::max<qint64>(1, *std::max_element(m_bins.begin(), m_bins.end()));
  painter.setPen(QColor(60, 60, 60));
  for (int v = 0; v < 256; ++v) {
    const int height = int(m_bins[size_t(v)] * kHistogramHeight / top);
    painter.drawLine(v + 4, kHistogramHeight, v + 4, kHistogramHeight - height);
  }
  painter.setPen(Qt::gray);
  painter.drawRect(3, 0, 257, kHistogramHeight);
  const QColor fills[] = {Qt::black, Qt::gray, Qt::white, Qt::black, Qt::white};
  painter.setRenderHint(QPainter::Antialiasing);
  for (int marker = 0; marker < 5; ++marker) {
    const QPoint at = markerPosition(marker);
    const QPolygon triangle({at + QPoint(0, -6), at + QPoint(-5, 4), at + QPoint(5, 4)});
    painter.setPen(Qt::black);
    painter.setBrush(fills[marker]);
    painter.drawPolygon(triangle);
  }
}

void LevelsHistogram::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  int best = -1;
  // A marker is taken only below a distance of 8, with vertical offset counting half: 4 across and
  // 6 down is 7 and hits. On a tie the lower marker number wins.
  int bestDistance = 8;
  for (int marker = 0; marker < 5; ++marker) {
    const QPoint diff = markerPosition(marker) - at;
    const int distance = std::abs(diff.x()) + std::abs(diff.y()) / 2;
    if (distance < bestDistance) {
      best = marker;
      bestDistance = distance;
    }
  }
  m_dragged = best;
}

void LevelsHistogram::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragged >= 0) {
    dragTo(event->position().toPoint().x());
  }
}

void LevelsHistogram::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragged >= 0) {
    // The release is applied too, so a click without a move still brings the marker to the
    // pointer.
    dragTo(event->position().toPoint().x());
  }
  m_dragged = -1;
}

void LevelsHistogram::dragTo(int x) {
  const int value = std::clamp(x - 4, 0, 255);
  ColorLevels& l = m_levels;
  switch (m_dragged) {
  // Shadow and highlight stay at least 2 apart: with highlight 100, dragging shadow to value 146
  // stores 98.
  case 0: l.Shadow = std::min(value, l.Highlight - 2); break;
  // Takes the raw x because gammaAt does its own offset and clamping.
  case 1: l.Midtones = float(LevelMarkers::gammaAt(x, l.Shadow, l.Highlight)); break;
  case 2: l.Highlight = std::max(value, l.Shadow + 2); break;
  case 3: l.OutShadow = value; break;
  default: l.OutHighlight = value; break;
  }
  update();
  Q_EMIT levelsChanged(m_levels);
}
