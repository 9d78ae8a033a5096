#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// The preview's crop frame: a rectangle of the chosen paper's proportion over the photo as
// displayed, in screen pixels relative to the displayed photo's top-left corner. Pure
// functions; any thread.

// How well the photo pixels under the frame serve the print.
enum class CropQuality { Good = 0, Fair = 1, Poor = 2 };

// The print's pixels (width, height) for the paper in the photo's orientation: long side
// across for a landscape photo, exchanged when the frame is turned. An unknown paper index
// takes 4 x 6.
[[nodiscard]] QSize CropPaperPixels(int paperIndex, QSize photo, bool turned);

// The largest frame of the paper's proportion that the displayed photo holds (never larger
// than the paper's own pixels), centred on it.
[[nodiscard]] QRectF InitialCropRect(QSize photo, QSizeF displayed, QSize paperPixels);

// Poor when the frame covers fewer photo pixels than the print needs on either side, fair
// when fewer than 1.2 times as many, good otherwise. displayScale = displayed / photo width.
[[nodiscard]] CropQuality CropQualityFor(QSize paperPixels, double displayScale, QSizeF crop);

// The frame grown (step +1) or shrunk (-1) by 5% of the initial size, never beyond the
// initial size, about its centre and kept on the displayed photo. nullopt when a side would
// fall below 100 screen pixels: the frame then stays as it is.
[[nodiscard]] std::optional<QRectF> ResizedCrop(const QRectF& current, const QRectF& initial, int step,
                                                QSizeF displayed);

// The frame moved to topLeft, kept inside the displayed photo.
[[nodiscard]] QRectF MovedCrop(const QRectF& current, QPointF topLeft, QSizeF displayed);
