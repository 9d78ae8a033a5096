#pragma once

#include "ColorLevels.h"
#include "TColorTemplate.h"

#include <QImage>

#include <array>
#include <cstdint>

// The colour-adjustment algorithms of the colour templates. Pure functions on pictures in
// memory; safe on any thread as long as the caller owns the picture and the template.

using ChannelTable = std::array<std::uint8_t, 256>;

[[nodiscard]] ChannelTable IdentityChannelTable();

// Applies one levels record to the table in place. Returns false, and leaves the table
// alone, when the record is inactive (identity settings, or a Highlight not above Shadow).
bool AdjustLevelsTable(const ColorLevels& levels, ChannelTable& table);

// Levels, hue/saturation/lightness, contrast and gamma of the template, in that order.
// Pictures in RGB32 or ARGB32 are changed in place; premultiplied pictures are adjusted
// unpremultiplied and keep their format; any other format ends up as RGB32 (or ARGB32 when
// it has alpha). Alpha is never changed. A Gamma of 0 in the template is set to 1.0.
void ApplyColorTemplate(QImage& picture, TColorTemplate& colorTemplate);

// The hue and saturation step for one pixel in whole-number arithmetic, every result rounded
// exactly (halves to even): the rule the fast per-pixel step of ApplyColorTemplate must match.
[[nodiscard]] QRgb ExactHueSaturationPixel(QRgb pixel, int hue, int saturation);
