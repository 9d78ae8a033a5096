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

// i x x with x = C / 255 (C < 0) or C / (255 - C) (0 < C < 255) is a fraction whose halves
// must round to even; a double of 55 / 200 is a hair under 0.275, so 20 x x would round to 5.
ChannelTable contrastTable(int contrast) {
  contrast = std::max(contrast, -255);
  const std::int64_t denominator = contrast < 0 ? 255 : 255 - contrast;
  ChannelTable table{};
  for (std::int64_t i = 0; i < 256; ++i) {
    std::int64_t shift = 0;
    if (contrast >= 255) {
      shift = i == 0 ? 255 : i * contrast;
    } else {
      shift = roundHalfEvenRatio(i * contrast, denominator);
    }
    table[static_cast<std::size_t>(i)] = clampToByte(static_cast<long>(std::min<std::int64_t>(i + shift, 255)));
  }
  return table;
}

ChannelTable gammaTable(float gamma) {
  ChannelTable table{};
  const double exponent = 1.0 / gamma;
  for (int i = 0; i < 256; ++i) {
    double value = std::pow((i + 0.5) / 256.0, exponent) * 256.0 - 0.5;
    // A gamma such as 9/8 makes an entry an exact half (entry 0: 2^-8 x 256 - 0.5), which the
    // power computes a few ulps off. A true value that is no half lies much further from one
    // than this window, so a value inside it is a half and goes to the even neighbour.
    if (const double half = std::floor(value) + 0.5; std::abs(value - half) < 1e-9) {
      value = half;
    }
    // Any positive gamma stays within 0..255; clamping keeps a nonsensical negative one
    // from producing noise.
    table[static_cast<std::size_t>(i)] = clampToByte(roundHalfEven(std::clamp(value, -1.0, 256.0)));
  }
  return table;
}

struct HueSaturation {
  bool hue = false;
  bool saturation = false;
  int hueDegrees = 0;   // H, reduced to less than a turn
  int S = 0;
};

// Round to nearest, ties to even, for |value| < 2^22: adding and removing 1.5 x 2^23 leaves
// the rounding to the default rounding mode. Much faster than nearbyint, a library call here;
// strict floating-point semantics (no -ffast-math) keep the pair from being folded away.
inline float roundFloat(float value) {
  constexpr float kMagic = 12582912.0f;
  const float shifted = value + kMagic;
  return shifted - kMagic;
}

// Pixels go through the hue and saturation step in blocks held as separate channel arrays,
// and the step is written without data-dependent branches, so that the compiler can run it
// on four or eight pixels at a time.
constexpr int kBlockPixels = 64;

struct PixelBlock {
  alignas(32) float r[kBlockPixels];
  alignas(32) float g[kBlockPixels];
  alignas(32) float b[kBlockPixels];
};

// The step is worked out in whole numbers held in floats: every input is a whole channel value,
// the hue shift is a whole number of degrees, so every intermediate below is an integer under
// 2^24 (the largest, a channel in sixtieths times the saturation factor's parts, is about
// 1.2e7), which floats hold and add, subtract and multiply exactly. The one division at the end
// is correctly rounded, so an exact half stays an exact half and goes to the even neighbour; any
// other result lies at least 1/30600 from a half, far more than a float's error near 255. The
// results are thus exactly those of the rule, ties included, at the speed of vector code.
//
// Channels are kept in sixtieths of a level: the hue formula divides by 6 sextants and the
// spread d, and h x 60 d is a whole number for whole-degree shifts.
//
// The sextant table (which channel takes the maximum, the minimum or the value between) is one
// formula per channel: a channel lies weight(n + h) x 60 d below the maximum, with n = 5 for red,
// 3 for green and 1 for blue, k taken modulo 6 and weight(k) = clamp(min(k, 4 - k), 0, 1). In
// units of 60 d: weight = clamp(min(x, 4 hD - x), 0, hD) with x = hN + n hD modulo 6 hD.
inline float sextantDrop(float hN, float n, float hD) {
  float x = hN + n * hD;
  x = x >= 6.0f * hD ? x - 6.0f * hD : x;
  return std::clamp(std::min(x, 4.0f * hD - x), 0.0f, hD);
}

// Built twice, for the baseline processor and for AVX2 (eight pixels per instruction instead of
// four); the program picks one at start. Both compute exact integers, so both give the same bits.
template <bool Hue, bool Saturation, bool MoreSaturation>
__attribute__((target_clones("avx2", "default"))) void adjustHueSaturation(PixelBlock& block, const HueSaturation& p) {
  // Locals, not loads through p: a load under a condition would stop the vectoriser.
  const float hueDegrees = static_cast<float>(p.hueDegrees);
  const float S = static_cast<float>(p.S);
  for (int i = 0; i < kBlockPixels; ++i) {
    const float R = block.r[i];
    const float G = block.g[i];
    const float B = block.b[i];
    const float mx = std::max(R, std::max(G, B));
    const float mn = std::min(R, std::min(G, B));
    const float d = mx - mn;
    float r = 60.0f * R;
    float g = 60.0f * G;
    float b = 60.0f * B;
    if constexpr (Hue) {
      // h = hN / hD. Grey pixels (d = 0) give hD = 0, every drop clamps to 0 and the pixel stays.
      const float hD = 60.0f * d;
      float hN = mx == R ? 60.0f * (G - B) : (mx == G ? 60.0f * (2.0f * d + B - R) : 60.0f * (4.0f * d + R - G));
      hN += hueDegrees * d;
      // Hue is circular; the shift is less than a turn, so at most two corrections are due.
      hN = hN < 0.0f ? hN + 6.0f * hD : hN;
      hN = hN < 0.0f ? hN + 6.0f * hD : hN;
      hN = hN >= 6.0f * hD ? hN - 6.0f * hD : hN;
      const float top = 60.0f * mx;
      r = top - sextantDrop(hN, 5.0f, hD);
      g = top - sextantDrop(hN, 3.0f, hD);
      b = top - sextantDrop(hN, 1.0f, hD);
    }
    float denominator = 60.0f;
    if constexpr (Saturation) {
      // c + (c - Lm) x alphaN / alphaD with Lm = sum / 2, i.e. 30 sum sixtieths.
      const float sum = mx + mn; // of the input pixel
      const float middle = 30.0f * sum;
      float alphaN = S;
      float alphaD = 255.0f;
      if constexpr (MoreSaturation) {
        // s + S / 255 >= 1 with s = d / den, multiplied out
        const float den = sum < 256.0f ? sum : 510.0f - sum;
        const bool clip = 255.0f * d + S * den >= 255.0f * den;
        alphaN = clip ? den - d : S;
        alphaD = clip ? d : 255.0f - S;
        // Only a grey pixel clips with d = 0; it stays as it is (c - Lm = 0) with any divisor.
        alphaD = alphaD == 0.0f ? 1.0f : alphaD;
      }
      r = r * alphaD + (r - middle) * alphaN;
      g = g * alphaD + (g - middle) * alphaN;
      b = b * alphaD + (b - middle) * alphaN;
      denominator = 60.0f * alphaD;
    }
    block.r[i] = r / denominator;
    block.g[i] = g / denominator;
    block.b[i] = b / denominator;
  }
}

using BlockStep = void (*)(PixelBlock&, const HueSaturation&);

BlockStep blockStepFor(const HueSaturation& p) {
  if (p.hue) {
    if (!p.saturation) {
      return adjustHueSaturation<true, false, false>;
    }
    return p.S > 0 ? adjustHueSaturation<true, true, true> : adjustHueSaturation<true, true, false>;
  }
  return p.S > 0 ? adjustHueSaturation<false, true, true> : adjustHueSaturation<false, true, false>;
}

inline std::int32_t roundToChannel(float value) {
  return static_cast<std::int32_t>(std::clamp(roundFloat(value), 0.0f, 255.0f));
}

// The hue and saturation step in 64-bit whole numbers, one pixel at a time: the plain statement
// of the rule that the vector step above must match.
void exactHueSaturation(std::int64_t R, std::int64_t G, std::int64_t B, const HueSaturation& p,
                        std::int32_t& red, std::int32_t& green, std::int32_t& blue) {
  const std::int64_t mx = std::max(R, std::max(G, B));
  const std::int64_t mn = std::min(R, std::min(G, B));
  const std::int64_t d = mx - mn;
  if (d == 0) {
    red = static_cast<std::int32_t>(R);
    green = static_cast<std::int32_t>(G);
    blue = static_cast<std::int32_t>(B);
    return;
  }
  // Channel values in sixtieths.
  std::int64_t r = 60 * R;
  std::int64_t g = 60 * G;
  std::int64_t b = 60 * B;
  if (p.hue) {
    // h = hN / hD with hD = 60 d.
    const std::int64_t hD = 60 * d;
    std::int64_t hN = mx == R ? 60 * (G - B) : (mx == G ? 60 * (2 * d + B - R) : 60 * (4 * d + R - G));
    hN += p.hueDegrees * d;
    while (hN < 0) {
      hN += 6 * hD;
    }
    if (hN >= 6 * hD) {
      hN -= 6 * hD;
    }
    const std::int64_t k = hN / hD;
    const std::int64_t fN = hN - k * hD;
    const std::int64_t t = k % 2 == 0 ? hD - fN : fN; // d x (1 - f) or d x f, in sixtieths
    const std::int64_t top = 60 * mx;
    const std::int64_t bottom = 60 * mn;
    switch (k) {
    case 0: r = top; g = top - t; b = bottom; break;
    case 1: r = top - t; g = top; b = bottom; break;
    case 2: r = bottom; g = top; b = top - t; break;
    case 3: r = bottom; g = top - t; b = top; break;
    case 4: r = top - t; g = bottom; b = top; break;
    default: r = top; g = bottom; b = top - t; break;
    }
  }
  std::int64_t alphaN = 0;
  std::int64_t alphaD = 1;
  if (p.saturation) {
    const std::int64_t sum = mx + mn;
    if (p.S < 0) {
      alphaN = p.S;
      alphaD = 255;
    } else {
      const std::int64_t den = sum < 256 ? sum : 510 - sum;
      // s + S / 255 >= 1 with s = d / den
      if (255 * d + p.S * den >= 255 * den) {
        alphaN = den - d;
        alphaD = d;
      } else {
        alphaN = p.S;
        alphaD = 255 - p.S;
      }
    }
    // c + (c - Lm) x alpha with Lm = sum / 2 = 30 sum sixtieths
    const std::int64_t middle = 30 * sum;
    r = r * alphaD + (r - middle) * alphaN;
    g = g * alphaD + (g - middle) * alphaN;
    b = b * alphaD + (b - middle) * alphaN;
  }
  const auto channel = [denominator = 60 * alphaD](std::int64_t numerator) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(roundHalfEvenRatio(numerator, denominator), 0, 255));
  };
  red = channel(r);
  green = channel(g);
  blue = channel(b);
}

} // namespace

QRgb ExactHueSaturationPixel(QRgb pixel, int hue, int saturation) {
  HueSaturation p;
  p.hueDegrees = hue % 360;
  p.hue = p.hueDegrees != 0;
  p.S = std::clamp(saturation, -255, 255);
  p.saturation = p.S != 0;
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  exactHueSaturation(qRed(pixel), qGreen(pixel), qBlue(pixel), p, red, green, blue);
  return qRgba(red, green, blue, qAlpha(pixel));
}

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
  const std::int64_t inputSpan = std::int64_t{levels.Highlight} - levels.Shadow;
  const std::int64_t outputSpan = std::int64_t{levels.OutHighlight} - levels.OutShadow;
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
  // The input ramp and the output range are fractions of whole numbers and are rounded
  // exactly (40 on a 20..220 ramp is 25.5, which goes to 26). The midtones power of e / 255
  // is never a half: were it a fraction at all, its denominator would divide a power of 255,
  // an odd number, so the double's rounding cannot go the wrong way at a tie.
  const double exponent = 1.0 / midtones;
  for (auto& entry : table) {
    const std::int64_t v = entry;
    const std::int64_t e =
        v <= levels.Shadow ? 0 : std::min<std::int64_t>(255, roundHalfEvenRatio((v - levels.Shadow) * 255, inputSpan));
    const std::int64_t curved =
        midtones == 1.0f ? e : roundHalfEven(std::pow(static_cast<double>(e) / 255.0, exponent) * 255.0);
    const std::int64_t result = roundHalfEvenRatio(curved * outputSpan, 255) + levels.OutShadow;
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
    hs.hueDegrees = t.Hue % 360;
    hs.saturation = S != 0;
    hs.S = S;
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
  if (!perPixel) {
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = line[x];
        line[x] = (pixel & 0xFF000000u) | (std::uint32_t{before.red[(pixel >> 16) & 0xFFu]} << 16) |
                  (std::uint32_t{before.green[(pixel >> 8) & 0xFFu]} << 8) | before.blue[pixel & 0xFFu];
      }
    }
  } else {
    const BlockStep step = blockStepFor(hs);
    PixelBlock block{};
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
      for (int x0 = 0; x0 < width; x0 += kBlockPixels) {
        const int count = std::min(kBlockPixels, width - x0);
        for (int i = 0; i < count; ++i) {
          const std::uint32_t pixel = line[x0 + i];
          block.r[i] = before.red[(pixel >> 16) & 0xFFu];
          block.g[i] = before.green[(pixel >> 8) & 0xFFu];
          block.b[i] = before.blue[pixel & 0xFFu];
        }
        step(block, hs); // a short last block works on leftovers in the tail, which are ignored
        alignas(32) std::int32_t red[kBlockPixels];
        alignas(32) std::int32_t green[kBlockPixels];
        alignas(32) std::int32_t blue[kBlockPixels];
        for (int i = 0; i < kBlockPixels; ++i) {
          red[i] = roundToChannel(block.r[i]);
          green[i] = roundToChannel(block.g[i]);
          blue[i] = roundToChannel(block.b[i]);
        }
        for (int i = 0; i < count; ++i) {
          std::uint32_t& pixel = line[x0 + i];
          pixel = (pixel & 0xFF000000u) | (std::uint32_t{after[static_cast<std::size_t>(red[i])]} << 16) |
                  (std::uint32_t{after[static_cast<std::size_t>(green[i])]} << 8) |
                  after[static_cast<std::size_t>(blue[i])];
        }
      }
    }
  }

  if (original == QImage::Format_ARGB32_Premultiplied) {
    picture.convertTo(original);
  }
}
