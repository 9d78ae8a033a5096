#pragma once

#include <QImage>
#include <QtGlobal>

#include <array>

// The combined histogram the levels editor shows: bin i is the rounded mean of the blue,
// green and red counts of value i.
struct RgbHistogram {
  std::array<qint64, 256> bins{};
  qint64 pixelCount = 0; // width x height
  qint64 sum = 0;        // sum of i x bins[i]
  qint64 mean = 0;       // sum div pixelCount
  int largestBin = 0;    // first index of the largest bin
  int smallestBin = 0;   // first index of the smallest bin
};

[[nodiscard]] RgbHistogram ComputeRgbHistogram(const QImage& picture);
