/*
 * Makes the reduced picture the preview shows and cuts the full-size photo when a crop is
 * committed. The preview path reads the file once, takes the upright size from the bytes, fits it
 * into the view, then decodes, turns, colours and frames at that small size. The crop path decodes
 * the whole photo, turns it the same way and scales the crop frame up to photo pixels. Each step
 * that fails returns its error at once.
 */
#include "PreviewImaging.h"

#include "BitmapDrawing.h"
#include "ColorAdjustment.h"
#include "JpegWriter.h"
#include "PageLayout.h"
#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <QPainter>

#include <algorithm>
#include <QTransform>

namespace {

QImage turned(QImage image, int quarterTurns) {
  return quarterTurns == 0 ? image : image.transformed(QTransform().rotate(90.0 * quarterTurns));
}

} // namespace

void LayFrameOver(QImage& photo, const QImage& frame) {
  if (frame.isNull() || photo.isNull()) {
    return;
  }
  // The turn is made on this local image, so the caller's frame keeps its orientation for the next
  // photo.
  QImage standing = frame;
  if (FrameNeedsTurn(photo.size(), frame.size())) {
    RotateBitmap90(standing);
  }
  QPainter painter(&photo);
  DrawBitmapScaled(standing, painter, QRectF(QPointF(0, 0), QSizeF(photo.size())));
}

ImageResult<PreviewPicture> RenderPreview(const PreviewSource& source) {
  auto bytes = ReadImageFile(source.photoPath);
  if (!bytes) {
    return tl::unexpected(bytes.error());
  }
  const auto upright = UprightImageSize(*bytes, source.photoPath);
  if (!upright) {
    return tl::unexpected(upright.error());
  }
  const int quarterTurns = QuarterTurnsFor(source.rotation);
  PreviewPicture result;
  // An odd number of quarter turns swaps the sides: 6000 x 4000 turned once is 4000 x 6000, and
  // the fit must use the turned shape.
  result.photoSize = quarterTurns % 2 == 1 ? upright->transposed() : *upright;
  result.displayed = FitIntoBox(result.photoSize.width(), result.photoSize.height(), source.viewSize.width(),
                                source.viewSize.height());
  // At least one pixel each way, so a very long, thin photo does not round to an empty size.
  const QSize shown(static_cast<int>(std::max(1L, roundHalfEven(result.displayed.width()))),
                    static_cast<int>(std::max(1L, roundHalfEven(result.displayed.height()))));
  // The decoder scales before the turn, so it is asked for the shown size turned back.
  auto decoded = DecodeImageBytesScaled(*bytes, quarterTurns % 2 == 1 ? shown.transposed() : shown, source.photoPath);
  if (!decoded) {
    return tl::unexpected(decoded.error());
  }
  QImage picture = turned(std::move(*decoded), quarterTurns);
  picture.convertTo(QImage::Format_RGB32);
  // The decoded size may differ from the one asked for; the picture must match the rounded
  // displayed size exactly.
  if (picture.size() != shown) {
    picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (source.colorTemplate) {
    TColorTemplate applied = *source.colorTemplate;
    ApplyColorTemplate(picture, applied);
  }
  // The frame goes on after the colour template, so the template changes the photo's colours and
  // not the frame's.
  LayFrameOver(picture, source.frame);
  result.picture = std::move(picture);
  return result;
}

QImage CropPhotoPixels(const QImage& photo, const QRectF& crop, double displayedWidth) {
  if (photo.isNull() || displayedWidth <= 0) {
    return {};
  }
  // A photo 3000 pixels wide shown 600 wide gives s = 5, so a crop at (10, 20) of 100 x 80 becomes
  // (50, 100) of 500 x 400.
  const double s = photo.width() / displayedWidth;
  const QRect region(static_cast<int>(roundHalfEven(s * crop.x())), static_cast<int>(roundHalfEven(s * crop.y())),
                     static_cast<int>(roundHalfEven(s * crop.width())),
                     static_cast<int>(roundHalfEven(s * crop.height())));
  return photo.copy(region.intersected(photo.rect()));
}

tl::expected<QSize, QString> CommitCrop(const QString& photoPath, int rotation, const QRectF& crop,
                                        double displayedWidth) {
  auto decoded = DecodeImageFile(photoPath);
  if (!decoded) {
    return tl::unexpected(decoded.error().reason);
  }
  // The crop frame and displayedWidth refer to the turned photo, so the turn must come before the
  // cut.
  QImage photo = turned(std::move(*decoded), QuarterTurnsFor(rotation));
  photo.convertTo(QImage::Format_RGB32);
  const QImage cut = CropPhotoPixels(photo, crop, displayedWidth);
  if (cut.isNull()) {
    return tl::unexpected(QStringLiteral("%1: the crop frame lies outside the photo").arg(photoPath));
  }
  if (auto written = WriteJpegFile(photoPath, cut, kCroppedPhotoQuality); !written) {
    return tl::unexpected(written.error());
  }
  return cut.size();
}
