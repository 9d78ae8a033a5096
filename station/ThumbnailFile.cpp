/*
 * Works out a thumbnail's scale and size, makes the image and saves it as a JPEG. CreateThumbnail
 * takes the photo's size from the header if it can, so that the decoder can be asked for the small
 * size directly; otherwise it decodes the whole photo and shrinks it. Both ways use the same
 * geometry functions, and the result is returned only after the file is in place.
 */
#include "ThumbnailFile.h"

#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// The photo's size as the decoder will deliver it: the header's size, turned when the
// EXIF orientation swaps the axes. Reads the header only.
QSize shownSize(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid()) {
    return {};
  }
  // QImageReader::size() ignores the orientation. The Rotate90 bit is also set in the 270 degree
  // and mirrored quarter turns, so a 4000 x 3000 header turned either way gives 3000 x 4000.
  return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
}

} // namespace

QSize ThumbnailSize(QSize photoSize, double scale) {
  const auto side = [scale](int length) {
    // At least one pixel per side: a length of 3 at scale 0.05 is 0.15, which rounds to 0 and
    // becomes 1.
    return qMax(1, static_cast<int>(roundHalfEven(static_cast<double>(length) * scale)));
  };
  return {side(photoSize.width()), side(photoSize.height())};
}

ThumbnailResult ThumbnailGeometry(QSize photoSize, QSize cellSize) {
  ThumbnailResult result;
  if (photoSize.isEmpty()) {
    return result;
  }
  if (cellSize.isEmpty()) {
    result.scale = kDefaultThumbScale;
  } else {
    const QRect fitted = FitIntoBoxInt(photoSize.width(), photoSize.height(), cellSize.width(), cellSize.height());
    // The width alone sets the scale. A 4000 x 3000 photo fitted 200 wide gets 0.05, and
    // ThumbnailSize turns that into 200 x 150.
    result.scale = static_cast<double>(fitted.width()) / photoSize.width();
  }
  return result;
}

ImageResult<ThumbnailResult> CreateThumbnail(const QString& photoPath, const QString& thumbPath, QSize cellSize) {
  QSize photoSize = shownSize(photoPath);
  ThumbnailResult result;
  QImage image;
  if (photoSize.isEmpty()) {
    // A format that cannot tell its size up front: decode it whole once.
    auto decoded = DecodeImageFile(photoPath);
    if (!decoded) {
      return tl::unexpected(decoded.error());
    }
    photoSize = decoded->size();
    result = ThumbnailGeometry(photoSize, cellSize);
    image = decoded->scaled(ThumbnailSize(photoSize, result.scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } else {
    result = ThumbnailGeometry(photoSize, cellSize);
    const QSize target = ThumbnailSize(photoSize, result.scale);
    auto decoded = DecodeImageFileScaled(photoPath, target);
    if (!decoded) {
      return tl::unexpected(decoded.error());
    }
    image = std::move(*decoded);
    // A decoder may deliver another size than asked for; the image must match the scale that is
    // returned.
    if (image.size() != target) {
      image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  }
  image.convertTo(QImage::Format_RGB32);

  // QSaveFile writes to a temporary file, and commit() puts it in place of the old one. If the
  // write fails, commit() is not reached and the old thumbnail stays.
  QSaveFile file(thumbPath);
  if (!file.open(QIODevice::WriteOnly)) {
    return tl::unexpected(ImageLoadError{ImageLoadError::Kind::CannotOpen,
                                         QStringLiteral("%1: %2").arg(thumbPath, file.errorString())});
  }
  QImageWriter writer(&file, "jpeg");
  if (!writer.write(image) || !file.commit()) {
    return tl::unexpected(ImageLoadError{ImageLoadError::Kind::CannotOpen,
                                         QStringLiteral("%1: %2").arg(thumbPath, writer.errorString())});
  }
  result.image = std::move(image);
  return result;
}
