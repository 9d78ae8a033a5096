/*
 * Chains making and saving: the first failure ends it and returns its text, a save error with the
 * thumbnail's path in front, and success hands back what make produced.
 */
#include "pages/ThumbnailFile.h"

tl::expected<PhotoThumbnail::Thumbnail, QString> CreateThumbnail(const QString& photoPath, const QString& thumbPath,
                                                                QSize cellSize) {
  auto made = PhotoThumbnail::make(photoPath, cellSize);
  if (!made) {
    return tl::unexpected(made.error());
  }
  if (auto saved = PhotoThumbnail::save(made->image, thumbPath); !saved) {
    return tl::unexpected(QStringLiteral("%1: %2").arg(thumbPath, saved.error()));
  }
  return made;
}
