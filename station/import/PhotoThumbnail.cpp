/*
 * Makes thumbnails from encoded bytes, a file or a decoded image. Each way takes scale and size
 * from PhotoImportStep, so the same photo and cell give the same dimensions.
 */
#include "import/PhotoThumbnail.h"

#include "import/ImportPictures.h"
#include "import/PhotoImportStep.h"

#include "JpegWriter.h"

namespace PhotoThumbnail {

// The header alone gives the target size, so the decoder can be told how small a picture is
// needed.
tl::expected<Thumbnail, QString> fromBytes(const QByteArray& bytes, QSize cellSize) {
  const auto header = ImportPictures::probe(bytes);
  if (!header) {
    return tl::unexpected(header.error());
  }
  const double scale = PhotoImportStep::thumbnailScale(header->size, cellSize);
  const QSize size = PhotoImportStep::thumbnailSize(header->size, scale);
  auto decoded = ImportPictures::decodeWithin(bytes, size);
  if (!decoded) {
    return tl::unexpected(decoded.error());
  }
  QImage image = std::move(*decoded);
  // The decoder may return another size than asked for; this brings it to the exact one. Ignoring
  // the aspect ratio is right because size already carries it, up to rounding.
  if (image.size() != size) {
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return Thumbnail{std::move(image), scale};
}

tl::expected<Thumbnail, QString> make(const QString& photoPath, QSize cellSize) {
  const auto bytes = ImportPictures::readWhole(photoPath);
  if (!bytes) {
    return tl::unexpected(bytes.error());
  }
  return fromBytes(*bytes, cellSize);
}

// Cannot fail on decoding, since the image is already in memory.
Thumbnail fromImage(const QImage& photo, QSize cellSize) {
  const double scale = PhotoImportStep::thumbnailScale(photo.size(), cellSize);
  const QSize size = PhotoImportStep::thumbnailSize(photo.size(), scale);
  return {photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), scale};
}

tl::expected<void, QString> save(const QImage& thumbnail, const QString& path) {
  return WriteJpegFile(path, thumbnail, -1);
}

} // namespace PhotoThumbnail
