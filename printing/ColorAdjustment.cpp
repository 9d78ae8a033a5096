#include "ColorAdjustment.h"

#include "RoundHalfEven.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t clampToByte(long value) { return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L)); }

// Per-channel tables for blue, green and red (in the pixel's byte order).
struct ChannelTables {
  ChannelTable blue = IdentityChannelTable();
  ChannelTable green = IdentityChannelTable();
  ChannelTable red = IdentityChannelTable();
};

// table := step after table
void passThrough(ChannelTable& table, const ChannelTable& step) {
  for (auto& entry : table) {
    entry = step[entry];
  }
}

void passThrough(ChannelTables& tables, const ChannelTable& step) {
  passThrough(tables.blue, step);
  passThrough(tables.green, step);
  passThrough(tables.red, step);
}

bool isIdentity(const ChannelTables& tables) {
  const ChannelTable identity = IdentityChannelTable();
  return tables.blue == identity && tables.green == identity && tables.red == identity;
}

ChannelTable lightnessTable(int bright) {
  ChannelTable table{};
  for (int i = 0; i < 256; ++i) {
    // Integer division truncates toward zero, as the formula wants for negative lightness.
    const int shift = (bright * (bright > 0 ? 255 - i : i) + 127) / 255;
    table[static_cast<std::size_t>(i)] = clampToByte(i + shift);
  }
  return table;
}

ChannelTable contrastTable(int contrast) {
  contrast = std::max(contrast, -255);
  double x = contrast;
  if (contrast < 255) {
    x = contrast / 255.0;
    if (contrast > 0) {
      x = 1.0 / (1.0 - x) - 1.0;
    }
  }
  ChannelTable table{};
  for (int i = 0; i < 256; ++i) {
    table[static_cast<std::size_t>(i)] =
        (contrast >= 255 && i == 0) ? std::uint8_t{255} : clampToByte(i + roundHalfEven(i * x));
  }
  return table;
}

ChannelTable gammaTable(float gamma) {
  ChannelTable table{};
  const double exponent = 1.0 / gamma;
  for (int i = 0; i < 256; ++i) {
    const double value = std::pow((i + 0.5) / 256.0, exponent) * 256.0 - 0.5;
    // Any positive gamma stays within 0..255; clamping keeps a nonsensical negative one
    // from producing noise.
    table[static_cast<std::size_t>(i)] = clampToByte(roundHalfEven(std::clamp(value, -1.0, 256.0)));
  }
  return table;
}

struct HueSaturation {
  bool hue = false;
  bool saturation = false;
  float hueSixths = 0;  // H / 60
  int S = 0;
  float sPrime = 0;     // S / 255
};

// One pixel's hue shift and saturation, in single precision.
inline void adjustHueSaturation(float& R, float& G, float& B, const HueSaturation& p) {
  const float mx = std::max({R, G, B});
  const float mn = std::min({R, G, B});
  const float d = mx - mn;
  if (d == 0.0f) {
    return; // grey pixels ignore hue and saturation
  }
  float r = R;
  float g = G;
  float b = B;
  if (p.hue) {
    float h = 0;
    if (mx == R) {
      h = (G - B) / d;
    } else if (mx == G) {
      h = 2.0f + (B - R) / d;
    } else {
      h = 4.0f + (R - G) / d;
    }
    h += p.hueSixths;
    if (h < 0.0f) {
      h += 6.0f;
    } else if (h >= 6.0f) {
      h -= 6.0f;
    }
    const int k = std::clamp(static_cast<int>(std::floor(h)), 0, 5);
    const float f = h - static_cast<float>(k);
    const float t = (k % 2 == 0) ? d * (1.0f - f) : d * f;
    switch (k) {
    case 0: r = mx; g = mx - t; b = mn; break;
    case 1: r = mx - t; g = mx; b = mn; break;
    case 2: r = mn; g = mx; b = mx - t; break;
    case 3: r = mn; g = mx - t; b = mx; break;
    case 4: r = mx - t; g = mn; b = mx; break;
    default: r = mx; g = mn; b = mx - t; break;
    }
  }
  if (p.saturation) {
    const float lm = (mx + mn) / 2.0f;
    float alpha = p.sPrime;
    if (p.S > 0) {
      const float den = lm < 128.0f ? mx + mn : 510.0f - (mx + mn);
      const float s = d / den;
      alpha = (s + p.sPrime >= 1.0f) ? 1.0f / s - 1.0f : 1.0f / (1.0f - p.sPrime) - 1.0f;
    }
    r += (r - lm) * alpha;
    g += (g - lm) * alpha;
    b += (b - lm) * alpha;
  }
  R = r;
  G = g;
  B = b;
}

inline std::uint32_t roundToChannel(float value) {
  return static_cast<std::uint32_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

} // namespace

ChannelTable IdentityChannelTable() {
  ChannelTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<std::uint8_t>(i);
  }
  return table;
}

bool AdjustLevelsTable(const ColorLevels& levels, ChannelTable& table) {
  float midtones = levels.Midtones;
  if (!(midtones > 0.0f) || !std::isfinite(midtones)) {
    midtones = 1.0f; // 0 means "unset"; negative or non-finite values would blow up the curve
  }
  const auto unsignedValue = [](int value) { return static_cast<unsigned>(value); };
  // 64-bit: values read from the file can be anything.
  const long long inputSpan = static_cast<long long>(levels.Highlight) - levels.Shadow;
  const long long outputSpan = static_cast<long long>(levels.OutHighlight) - levels.OutShadow;
  const bool inputChanges = unsignedValue(levels.Highlight) <= 255 && inputSpan >= 2 && inputSpan < 255;
  const bool outputChanges =
      unsignedValue(levels.OutHighlight) <= 255 && unsignedValue(levels.OutShadow) <= 255 && outputSpan < 255;
  const bool midtonesChange = midtones != 1.0f && midtones >= 0.1f && midtones <= 9.99f;
  if (!inputChanges && !outputChanges && !midtonesChange) {
    return false;
  }
  if (inputSpan <= 0) {
    // The ramp would divide by zero or run backwards; the editor never produces this.
    return false;
  }
  const double inputScale = 255.0 / static_cast<double>(inputSpan);
  const double outputScale = static_cast<double>(outputSpan) / 255.0;
  const double exponent = 1.0 / midtones;
  for (auto& entry : table) {
    const double v = entry;
    const long e = v <= levels.Shadow ? 0 : std::min(255L, roundHalfEven((v - levels.Shadow) * inputScale));
    const long curved = roundHalfEven(std::pow(static_cast<double>(e) / 255.0, exponent) * 255.0);
    const long result = roundHalfEven(static_cast<double>(curved) * outputScale + levels.OutShadow);
    entry = static_cast<std::uint8_t>(result & 0xFF);
  }
  return true;
}

void ApplyColorTemplate(QImage& picture, TColorTemplate& colorTemplate) {
  if (colorTemplate.Gamma == 0.0f) {
    colorTemplate.Gamma = 1.0f;
  }
  const TColorTemplate& t = colorTemplate;

  // Everything before the per-pixel hue/saturation step goes into `before`, everything
  // after it into `after` (the same for all three channels), so that the pixels are walked
  // exactly once.
  ChannelTables before;
  ChannelTable after = IdentityChannelTable();

  AdjustLevelsTable(t.BlueLevels, before.blue);
  AdjustLevelsTable(t.GreenLevels, before.green);
  AdjustLevelsTable(t.RedLevels, before.red);
  AdjustLevelsTable(t.RGBLevels, before.blue);
  AdjustLevelsTable(t.RGBLevels, before.green);
  AdjustLevelsTable(t.RGBLevels, before.red);

  HueSaturation hs;
  if (t.Hue != 0 || t.Saturat != 0 || t.Bright != 0) {
    const int S = std::clamp(t.Saturat, -255, 255);
    const int B = std::clamp(t.Bright, -255, 255);
    // Lightness goes before hue/saturation, except with desaturation, where it goes after.
    if (B != 0 && S >= 0) {
      passThrough(before, lightnessTable(B));
    } else if (B != 0) {
      passThrough(after, lightnessTable(B));
    }
    // Shifts of whole turns change nothing; reducing them keeps the single wrap-around valid.
    hs.hue = t.Hue % 360 != 0;
    hs.hueSixths = static_cast<float>(t.Hue % 360) / 60.0f;
    hs.saturation = S != 0;
    hs.S = S;
    hs.sPrime = static_cast<float>(S) / 255.0f;
  }
  if (t.Contrast != 0) {
    passThrough(after, contrastTable(t.Contrast));
  }
  if (std::isfinite(t.Gamma)) {
    passThrough(after, gammaTable(t.Gamma));
  }

  const bool perPixel = hs.hue || hs.saturation;
  if (!perPixel) {
    passThrough(before, after);
  }
  if (!perPixel && isIdentity(before)) {
    return;
  }
  if (picture.isNull()) {
    return;
  }

  const QImage::Format original = picture.format();
  if (original != QImage::Format_RGB32 && original != QImage::Format_ARGB32) {
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  }

  const int width = picture.width();
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = line[x];
      const std::uint32_t alpha = pixel & 0xFF000000u;
      const std::uint8_t b = before.blue[pixel & 0xFFu];
      const std::uint8_t g = before.green[(pixel >> 8) & 0xFFu];
      const std::uint8_t r = before.red[(pixel >> 16) & 0xFFu];
      if (!perPixel) {
        line[x] = alpha | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
        continue;
      }
      float R = r;
      float G = g;
      float B = b;
      adjustHueSaturation(R, G, B, hs);
      const std::uint32_t r2 = after[roundToChannel(R)];
      const std::uint32_t g2 = after[roundToChannel(G)];
      const std::uint32_t b2 = after[roundToChannel(B)];
      line[x] = alpha | (r2 << 16) | (g2 << 8) | b2;
    }
  }

  if (original == QImage::Format_ARGB32_Premultiplied) {
    picture.convertTo(original);
  }
}
