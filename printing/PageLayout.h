#pragma once

#include "BitmapDrawing.h"

#include <QPoint>
#include <QRectF>
#include <QSize>

// The page composer's arithmetic, kept apart from the drawing so it can be checked with
// plain numbers. Sizes are in photo pixels unless they say page.

enum class ComposerKind { Single, Combined };

// Horizontal and vertical text margins from the TextLeftMargins and TextBottomMargins
// settings. The two composers read the settings differently: the combined one 5 pixels per
// unit, the single one 50 pixels per whole ten units.
[[nodiscard]] QPoint TextMargins(ComposerKind kind, int textLeftMargins, int textBottomMargins);

// The photo box of the 4 x 8 sheet: the page with its long side cut to three quarters.
[[nodiscard]] QSize FourByEightPhotoBox(QSize page);

// The photo's size as it will stand on the page: turned when its orientation differs from
// the page's.
[[nodiscard]] QSize SizeAsOnPage(QSize photo, QSize page);

// Photo pixels hidden at each side by fill mode, in the photo's own orientation (horizontal,
// vertical). Fit mode hides nothing.
[[nodiscard]] QPoint CropOffsets(QSize photo, QSize page, int printMode);

// Where the (already turned) photo goes on the page: fitted (print mode 0) or covering it.
[[nodiscard]] QRectF PlacementOnPage(QSize photo, QSize page, int printMode);
[[nodiscard]] DeviceRect ToDeviceRect(const QRectF& placement);

// A frame is turned when it stands across the photo: a landscape photo with a frame taller
// than wide, or a portrait (not square) photo with a frame wider than tall.
[[nodiscard]] bool FrameNeedsTurn(QSize photo, QSize frame);

// The QR square: side min(photo sides) x fraction of the paper x QrcodeScale / 100, its right
// edge `textLeft` from the photo's right, its bottom 20 pixels above the text reference.
[[nodiscard]] QRectF QrCodeSquare(QSize photo, int paperIndex, int qrcodeScale, double textLeft,
                                  const QRectF& textReference);

// The photo pixels a sheet needs at most: the device rectangle the photo (photoUnits,
// standing as taken) is sent to on a page of `page` pixels, in the photo's own orientation;
// on 4 x 8 paper its size in the photo box, rounded up. Never more than the photo has.
[[nodiscard]] QSize PhotoPixelsForPage(QSize photoUnits, QSize page, int paperIndex, int printMode);
