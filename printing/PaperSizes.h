#pragma once

#include <array>

// The eight sheet sizes by paper index, in the order of the paper size names
// ("4 x 6", "5 x 7", "6 x 8", "6 x 9", "4 x 8", "A6", "A5", "A4").
struct PaperDimension {
  float shortSide; // inches
  float longSide;  // inches
};

// Single-precision on purpose: export canvases are sized from exactly these values
// (A4's long side is 11.639).
inline constexpr std::array<PaperDimension, 8> PaperDimensions{{
    {4.0f, 6.0f},
    {5.0f, 7.0f},
    {6.0f, 8.0f},
    {6.0f, 9.0f},
    {4.0f, 8.0f},
    {4.134f, 5.846f},
    {5.846f, 8.268f},
    {8.268f, 11.639f},
}};

// Pixels a print of each paper needs at 300 dpi (short side, long side): what the preview's
// crop frame takes its proportion from and judges the photo's resolution against.
struct PaperPixelSize {
  int shortSide;
  int longSide;
};
inline constexpr std::array<PaperPixelSize, 8> PaperPixels300{{
    {1240, 1844},
    {1548, 2140},
    {1844, 2434},
    {1844, 2740},
    {1240, 2434},
    {1240, 1754},
    {1754, 2480},
    {2480, 3508},
}};

// Side of the printed QR code as a fraction of the photo's short side.
inline constexpr std::array<float, 8> QrCodeFractions{0.18f, 0.15f, 0.14f, 0.10f, 0.18f, 0.18f, 0.14f, 0.25f};

// The 4 x 8 sheet: the photo takes three quarters, text and QR code the rest.
inline constexpr int kPaper4x8 = 4;

[[nodiscard]] constexpr float QrCodeFraction(int paperIndex) {
  return paperIndex >= 0 && paperIndex < static_cast<int>(QrCodeFractions.size())
             ? QrCodeFractions[static_cast<std::size_t>(paperIndex)]
             : 0.18f;
}

[[nodiscard]] constexpr bool IsValidPaperIndex(int paperIndex) {
  return paperIndex >= 0 && paperIndex < static_cast<int>(PaperDimensions.size());
}
