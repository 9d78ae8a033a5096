#pragma once

// Photoshop-style levels of one channel (or of all three): input black and white points,
// input gamma (midtones) and output black and white.
struct ColorLevels {
  int Shadow = 0;
  float Midtones = 1.0f; // the editor offers 0.01..9.99; 0 is read as 1.0
  int Highlight = 255;
  int OutShadow = 0;
  int OutHighlight = 255;

  friend bool operator==(const ColorLevels&, const ColorLevels&) = default;
};
