/*
 * Counts a picture's blue, green and red values and merges them into one histogram with its
 * statistics; a null picture gives all zeros.
 */
#include "RgbHistogram.h"

#include "RoundHalfEven.h"

#include <algorithm>

RgbHistogram ComputeRgbHistogram(const QImage& picture) {
  RgbHistogram result;
  if (picture.isNull()) {
    return result;
  }
  // Both accepted formats hold 32-bit pixels with blue in the lowest byte, as the shifts below
  // require.
  const QImage pixels = (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
  std::array<qint64, 256> blue{};
  std::array<qint64, 256> green{};
  std::array<qint64, 256> red{};
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const quint32 pixel = line[x];
      ++blue[pixel & 0xFFu];
      ++green[(pixel >> 8) & 0xFFu];
      ++red[(pixel >> 16) & 0xFFu];
    }
  }
  for (std::size_t i = 0; i < result.bins.size(); ++i) {
    // Counts 10, 20 and 31 give 61 / 3 = 20.33, stored as 20, so the bins need not add up to
    // pixelCount.
    result.bins[i] = roundHalfEven(static_cast<double>(blue[i] + green[i] + red[i]) / 3.0);
    result.sum += static_cast<qint64>(i) * result.bins[i];
  }
  result.pixelCount = static_cast<qint64>(pixels.width()) * pixels.height();
  // Integer division drops the fraction: 1000 over 300 pixels gives 3.
  result.mean = result.pixelCount > 0 ? result.sum / result.pixelCount : 0;
  result.largestBin = static_cast<int>(std::max_element(result.bins.begin(), result.bins.end()) - result.bins.begin());
  result.smallestBin = static_cast<int>(std::min_element(result.bins.begin(), result.bins.end()) - result.bins.begin());
  return result;
}
