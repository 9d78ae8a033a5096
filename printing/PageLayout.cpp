/*
 * Computes where a photo and its text margins and QR code go on a page, purely from sizes and
 * settings, with no shared state. FitIntoBox or CoverBox gives a floating-point placement for the
 * print mode, and ToDeviceRect rounds it to whole pixels. PhotoPixelsForPage repeats these steps
 * to predict the size needed, so a change to placement or rounding must reach it too.
 */
#include "PageLayout.h"

#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <algorithm>
#include <cmath>

QPoint TextMargins(ComposerKind kind, int textLeftMargins, int textBottomMargins) {
  if (kind == ComposerKind::Combined) {
    return {5 * textLeftMargins, 5 * textBottomMargins};
  }
  // Integer division truncates toward zero: -15 gives -50, 15 gives 50.
  return {(textLeftMargins / 10) * 50, (textBottomMargins / 10) * 50};
}

QSize FourByEightPhotoBox(QSize page) {
  if (IsLandscape(page)) {
    return {static_cast<int>(roundHalfEven(0.75 * page.width())), page.height()};
  }
  return {page.width(), static_cast<int>(roundHalfEven(0.75 * page.height()))};
}

QSize SizeAsOnPage(QSize photo, QSize page) {
  return IsLandscape(photo) == IsLandscape(page) ? photo : photo.transposed();
}

QPoint CropOffsets(QSize photo, QSize page, int printMode) {
  if (printMode == 0) {
    return {0, 0};
  }
  const QSize onPage = SizeAsOnPage(photo, page);
  const QRectF cover = CoverBox(onPage.width(), onPage.height(), page.width(), page.height());
  if (cover.width() <= 0) {
    return {0, 0};
  }
  // Converts page pixels back to photo pixels: a photo 3000 wide covering 1800 page pixels from x
  // = -150 has a ratio of 1.667, so 250 photo pixels are hidden on the left.
  const double photoPixelsPerPagePixel = onPage.width() / cover.width();
  double horizontal = std::abs(cover.x() * photoPixelsPerPagePixel);
  double vertical = std::abs(cover.y() * photoPixelsPerPagePixel);
  // The offsets were measured on the turned photo, so they are swapped back to the photo's own
  // axes.
  if (IsLandscape(photo) != IsLandscape(page)) {
    std::swap(horizontal, vertical);
  }
  return {static_cast<int>(roundHalfEven(horizontal)), static_cast<int>(roundHalfEven(vertical))};
}

QRectF PlacementOnPage(QSize photo, QSize page, int printMode) {
  return printMode == 0 ? FitIntoBox(photo.width(), photo.height(), page.width(), page.height())
                        : CoverBox(photo.width(), photo.height(), page.width(), page.height());
}

// Rounds the edges, not the width: x 10.4 with width 100.4 gives 10 to 111, which is 101 pixels
// wide, although the width alone would round to 100.
DeviceRect ToDeviceRect(const QRectF& placement) {
  return {static_cast<int>(roundHalfEven(placement.x())), static_cast<int>(roundHalfEven(placement.y())),
          static_cast<int>(roundHalfEven(placement.x() + placement.width())),
          static_cast<int>(roundHalfEven(placement.y() + placement.height()))};
}

bool FrameNeedsTurn(QSize photo, QSize frame) {
  const bool photoLandscape = photo.height() < photo.width();
  const bool photoPortrait = photo.height() > photo.width(); // a square photo never turns its frame
  // Both comparisons are strict, so a square frame is not turned either.
  return (photoLandscape && frame.width() < frame.height()) || (photoPortrait && frame.width() > frame.height());
}

QRectF QrCodeSquare(QSize photo, int paperIndex, int qrcodeScale, double textLeft, const QRectF& textReference) {
  const double side = std::min(photo.width(), photo.height()) * static_cast<double>(QrCodeFraction(paperIndex)) *
                      qrcodeScale / 100.0;
  return {photo.width() - (textLeft + side), textReference.y() - (side + 20), side, side};
}

QSize PhotoPixelsForPage(QSize photoUnits, QSize page, int paperIndex, int printMode) {
  if (photoUnits.isEmpty() || page.isEmpty()) {
    return photoUnits;
  }
  QSize needed;
  bool turned = false;
  if (paperIndex == kPaper4x8) {
    // Drawn into the photo box at its float placement.
    const QRectF placement = PlacementOnPage(photoUnits, FourByEightPhotoBox(page), printMode);
    // Rounded up so that the photo has at least as many pixels as the area it is drawn into.
    needed = QSize(static_cast<int>(std::ceil(placement.width())), static_cast<int>(std::ceil(placement.height())));
  } else {
    // Sent as the device rectangle: a photo of exactly that size is sent without scaling again.
    const QSize onPage = SizeAsOnPage(photoUnits, page);
    const DeviceRect device = ToDeviceRect(PlacementOnPage(onPage, page, printMode));
    needed = QSize(device.right - device.left, device.bottom - device.top);
    turned = onPage != photoUnits;
  }
  // The device size stands like the page: a 3000 x 2000 photo filling a 1200 x 1800 page needs
  // 1800 x 1200 in its own orientation.
  if (turned) {
    needed.transpose();
  }
  return needed.boundedTo(photoUnits);
}
