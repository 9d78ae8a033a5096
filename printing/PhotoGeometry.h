#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

// Geometry shared by the page composer, the preview, the thumbnails and the bookmark and
// ID-photo forms. Pure functions; every rounding is half-to-even.

// A rectangle is landscape when it is wider than tall; a square counts as portrait.
[[nodiscard]] constexpr bool IsLandscape(int width, int height) { return height < width; }
[[nodiscard]] constexpr bool IsLandscape(QSize size) { return IsLandscape(size.width(), size.height()); }

// Places a picture in a box, only ever shrinking it (one pixel at a time, keeping the
// aspect), centred. A picture that fits keeps its size. Empty pictures give an empty
// rectangle at the box centre.
[[nodiscard]] QRectF FitIntoBox(int pictureWidth, int pictureHeight, double boxWidth, double boxHeight);
// Whole pixels: the offsets are rounded half-to-even.
[[nodiscard]] QRect FitIntoBoxInt(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// Enlarges a picture (keeping the aspect) until it covers the box: the width starts at the
// box width and grows until the height is strictly greater than the box height, so even a
// picture of the box's own aspect ends one pixel larger. Centred; offsets are zero or negative.
[[nodiscard]] QRectF CoverBox(int pictureWidth, int pictureHeight, double boxWidth, double boxHeight);
// Whole pixels: the offsets are halved truncating toward zero.
[[nodiscard]] QRect CoverBoxInt(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// Quarter turns clockwise (0..3) for a stored angle: 90 or -270 -> 1, 180 or -180 -> 2,
// 270 or -90 -> 3, anything else (0, 360, -360, odd values) -> 0.
[[nodiscard]] int QuarterTurnsFor(int angle);

[[nodiscard]] int InchesToPixels(double inches, int dpi);
[[nodiscard]] int MillimetresToPixels(double millimetres, int dpi);
