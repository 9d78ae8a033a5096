#pragma once

#include "ColorLevels.h"

#include <QString>

// One named colour correction ("色彩方案"). Photos and print tasks refer to a template by
// its position in the process-wide list (ColorTemplateList), -1 for none.
struct TColorTemplate {
  QString name;
  ColorLevels BlueLevels;
  ColorLevels GreenLevels;
  ColorLevels RedLevels;
  ColorLevels RGBLevels; // applied to all three channels after their own levels
  int Hue = 0;           // degrees
  int Saturat = 0;       // -255..255, larger values are clamped
  int Bright = 0;        // -255..255, larger values are clamped
  int Contrast = 0;      // values below -255 count as -255
  float Gamma = 1.0f;    // 0 means 1.0

  friend bool operator==(const TColorTemplate&, const TColorTemplate&) = default;
};

// Every field except the name back to its default.
void ResetColorTemplate(TColorTemplate& colorTemplate);
