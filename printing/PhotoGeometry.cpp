/*
 * Centres a picture in a box after searching whole-pixel sizes for one that fits inside it or
 * covers it, and converts print lengths and angles. The two fit functions share a shrinking loop,
 * the two cover functions a growing one. Both loops divide by the picture's sides, so each caller
 * turns away empty pictures first.
 */
#include "PhotoGeometry.h"

#include "RoundHalfEven.h"

#include <algorithm>
#include <cmath>

namespace {

struct Size {
  long width = 0;
  long height = 0;
};

bool isEmpty(int w0, int h0) { return w0 <= 0 || h0 <= 0; }

// Each step derives one side from the original picture, not from the previous step, so rounding
// errors don't add up: 6000 x 4000 in a 3000 x 3000 box ends at 3000 x 2000.
Size fitLoop(int w0, int h0, double boxWidth, double boxHeight) {
  long w = w0;
  long h = h0;
  while (static_cast<double>(w) > boxWidth || static_cast<double>(h) > boxHeight) {
    if (static_cast<double>(w) > boxWidth) {
      --w;
      h = roundHalfEven(static_cast<double>(h0) * static_cast<double>(w) / w0);
    } else {
      // Uses h - 1, the height about to be taken, so it must run before the decrement.
      w = roundHalfEven(static_cast<double>(w0) * static_cast<double>(h - 1) / h0);
      --h;
    }
  }
  return {w, h};
}

Size coverLoop(int w0, int h0, double boxWidth, double boxHeight) {
  const auto heightFor = [&](long w) { return roundHalfEven(static_cast<double>(h0) * static_cast<double>(w) / w0); };
  long w = roundHalfEven(boxWidth);
  // Widths whose exact height stays a whole pixel below the box cannot end the loop; skipping
  // them gives the same result without walking a very wide picture one pixel at a time.
  const double wholeBoxHeight = std::floor(boxHeight);
  if (wholeBoxHeight >= 1.0) {
    // For 300 x 200 over 150 x 100 this gives floor(99 * 300 / 200) = 148, so 150 stays the start;
    // its height 100 is not above 100, and the loop ends at 151 x 101.
    w = std::max(w, static_cast<long>(std::floor((wholeBoxHeight - 1.0) * w0 / h0)));
  }
  long h = heightFor(w);
  while (static_cast<double>(h) <= boxHeight) {
    ++w;
    h = heightFor(w);
  }
  return {w, h};
}

} // namespace

QRectF FitIntoBox(int pictureWidth, int pictureHeight, double boxWidth, double boxHeight) {
  // A negative box would drive the loop to sizes below zero.
  if (isEmpty(pictureWidth, pictureHeight) || boxWidth < 0 || boxHeight < 0) {
    return {boxWidth / 2, boxHeight / 2, 0, 0};
  }
  const Size s = fitLoop(pictureWidth, pictureHeight, boxWidth, boxHeight);
  const auto w = static_cast<double>(s.width);
  const auto h = static_cast<double>(s.height);
  return {(boxWidth - w) / 2, (boxHeight - h) / 2, w, h};
}

QRect FitIntoBoxInt(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  if (isEmpty(pictureWidth, pictureHeight) || boxWidth < 0 || boxHeight < 0) {
    return {boxWidth / 2, boxHeight / 2, 0, 0};
  }
  const Size s = fitLoop(pictureWidth, pictureHeight, boxWidth, boxHeight);
  // An odd leftover goes to the even neighbour: 1 spare pixel gives offset 0, 3 give 2.
  const auto left = roundHalfEven(static_cast<double>(boxWidth - s.width) / 2);
  const auto top = roundHalfEven(static_cast<double>(boxHeight - s.height) / 2);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(s.width), static_cast<int>(s.height)};
}

QRectF CoverBox(int pictureWidth, int pictureHeight, double boxWidth, double boxHeight) {
  if (isEmpty(pictureWidth, pictureHeight)) {
    return {boxWidth / 2, boxHeight / 2, 0, 0};
  }
  const Size s = coverLoop(pictureWidth, pictureHeight, boxWidth, boxHeight);
  const auto w = static_cast<double>(s.width);
  const auto h = static_cast<double>(s.height);
  return {(boxWidth - w) / 2, (boxHeight - h) / 2, w, h};
}

QRect CoverBoxInt(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  if (isEmpty(pictureWidth, pictureHeight)) {
    return {boxWidth / 2, boxHeight / 2, 0, 0};
  }
  const Size s = coverLoop(pictureWidth, pictureHeight, boxWidth, boxHeight);
  // Integer division truncates toward zero, as the thumbnail views expect.
  const long left = (boxWidth - s.width) / 2;
  const long top = (boxHeight - s.height) / 2;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(s.width), static_cast<int>(s.height)};
}

int InchesToPixels(double inches, int dpi) { return static_cast<int>(roundHalfEven(inches * dpi)); }

// An inch is 25.4 mm: 210 mm at 300 dpi is 2480.3, so 2480.
int MillimetresToPixels(double millimetres, int dpi) {
  return static_cast<int>(roundHalfEven(millimetres * dpi / 25.4));
}

// Angles are not reduced modulo 360: 450 gives 0, not 1.
int QuarterTurnsFor(int angle) {
  switch (angle) {
  case 90:
  case -270: return 1;
  case 180:
  case -180: return 2;
  case 270:
  case -90: return 3;
  default: return 0;
  }
}
