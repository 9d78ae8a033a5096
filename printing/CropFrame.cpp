/*
 * Computes the crop frame from its first placement through resizing and moving, and rates the
 * resulting print quality. CropPaperPixels supplies the paper size that both InitialCropRect and
 * CropQualityFor take, and the initial frame then serves as the unit and upper limit for
 * ResizedCrop. No state is kept, so the caller holds the current and initial frames.
 */
#include "CropFrame.h"

#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <algorithm>
#include <cmath>

QSize CropPaperPixels(int paperIndex, QSize photo, bool turned) {
  const PaperPixelSize paper = PaperPixels300[static_cast<std::size_t>(IsValidPaperIndex(paperIndex) ? paperIndex : 0)];
  // For sides of 1200 and 1800, a landscape photo gets 1800 x 1200, and turning the frame gives
  // 1200 x 1800.
  QSize pixels = IsLandscape(photo) ? QSize(paper.longSide, paper.shortSide) : QSize(paper.shortSide, paper.longSide);
  return turned ? pixels.transposed() : pixels;
}

QRectF InitialCropRect(QSize photo, QSizeF displayed, QSize paperPixels) {
  const QRectF cover = CoverBox(photo.width(), photo.height(), paperPixels.width(), paperPixels.height());
  // The part of the covering photo that lands on the paper: the paper's proportion, give or
  // take the pixel CoverBox adds.
  const double windowWidth = cover.width() - 2 * std::abs(cover.x());
  // The overhang is the same on both sides, hence twice the offset: a cover 1350 high at y = -75
  // leaves a window of 1200.
  const double windowHeight = cover.height() - 2 * std::abs(cover.y());
  return FitIntoBox(static_cast<int>(roundHalfEven(windowWidth)), static_cast<int>(roundHalfEven(windowHeight)),
                    displayed.width(), displayed.height());
}

CropQuality CropQualityFor(QSize paperPixels, double displayScale, QSizeF crop) {
  // Scaling brings the paper's pixels into screen units, like crop. Paper 1200 x 1800 at scale
  // 0.25 needs 300 x 450, so a 330 x 495 frame is Fair because 360 exceeds 330.
  const double a = paperPixels.width() * displayScale;
  const double b = paperPixels.height() * displayScale;
  if (a > crop.width() || b > crop.height()) {
    return CropQuality::Poor;
  }
  if (a * 1.2 > crop.width() || b * 1.2 > crop.height()) {
    return CropQuality::Fair;
  }
  return CropQuality::Good;
}

std::optional<QRectF> ResizedCrop(const QRectF& current, const QRectF& initial, int step, QSizeF displayed) {
  // Steps are a share of the initial size, so they do not compound: 400 shrinks to 380, then 360.
  const double width = std::min(current.width() + step * initial.width() * 0.05, initial.width());
  const double height = std::min(current.height() + step * initial.height() * 0.05, initial.height());
  if (width < 100 || height < 100) {
    return std::nullopt;
  }
  double x = std::max(0.0, current.x() - (width - current.width()) / 2);
  double y = std::max(0.0, current.y() - (height - current.height()) / 2);
  // Pulling the frame back keeps x at zero or above only while the initial frame fits the
  // displayed photo.
  if (x + width > displayed.width()) {
    x = displayed.width() - width;
  }
  if (y + height > displayed.height()) {
    y = displayed.height() - height;
  }
  return QRectF(x, y, width, height);
}

QRectF MovedCrop(const QRectF& current, QPointF topLeft, QSizeF displayed) {
  // The inner max keeps the upper bound from going below zero when the frame is larger than the
  // photo; std::clamp requires ordered bounds.
  const double x = std::clamp(topLeft.x(), 0.0, std::max(0.0, displayed.width() - current.width()));
  const double y = std::clamp(topLeft.y(), 0.0, std::max(0.0, displayed.height() - current.height()));
  return {x, y, current.width(), current.height()};
}
