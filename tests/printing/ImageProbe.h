#pragma once

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <functional>

// Helpers for looking at rendered pages: where do pixels of a kind lie?
namespace probe {

using PixelTest = std::function<bool(QRgb)>;

inline bool near(QRgb pixel, QRgb colour, int tolerance = 40) {
  return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

inline PixelTest is(QRgb colour, int tolerance = 40) {
  return [colour, tolerance](QRgb pixel) { return near(pixel, colour, tolerance); };
}

// Bounding box of the matching pixels inside `area` (the whole image when empty); an empty
// rectangle when none match.
inline QRect find(const QImage& image, const PixelTest& test, QRect area = {}) {
  area = area.isEmpty() ? image.rect() : area.intersected(image.rect());
  int left = area.right() + 1;
  int top = area.bottom() + 1;
  int right = area.left() - 1;
  int bottom = area.top() - 1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (test(image.pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool any(const QImage& image, const PixelTest& test, QRect area = {}) { return !find(image, test, area).isEmpty(); }

} // namespace probe
