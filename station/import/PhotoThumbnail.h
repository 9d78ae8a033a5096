#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

// Thumbnails of stored photos: the photo decoded upright at reduced size (JPEG DCT scaling),
// then scaled smoothly to the photo's size times the thumbnail scale, saved as JPEG at the
// encoder's default quality. Pure over the arguments; any thread.
namespace PhotoThumbnail {

struct Thumbnail {
  QImage image;
  double scale = 0; // thumbnail width / photo width
};

// The thumbnail of a picture file for a cell (invalid cell: scale 0.2).
[[nodiscard]] tl::expected<Thumbnail, QString> make(const QString& photoPath, QSize cellSize);

// The same from the picture file's bytes, already read.
[[nodiscard]] tl::expected<Thumbnail, QString> fromBytes(const QByteArray& bytes, QSize cellSize);

// The thumbnail of a picture already decoded (upright).
[[nodiscard]] Thumbnail fromImage(const QImage& photo, QSize cellSize);

// Writes the thumbnail as JPEG to path through a temporary file, so a reader never sees half
// a thumbnail.
[[nodiscard]] tl::expected<void, QString> save(const QImage& thumbnail, const QString& path);

} // namespace PhotoThumbnail
