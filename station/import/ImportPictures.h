#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

// What photo import needs from the program's picture decoding: reading a picture file whole,
// a header probe and the two decodes. Every decode reads the camera's EXIF orientation, so
// sizes and pictures here are upright. Thread-safe; called from the import pool and the UI
// thread.
namespace ImportPictures {

struct Header {
  QByteArray format; // "jpeg", "png", ...
  QSize size;        // upright size in pixels
};

// The file's bytes; fails for a missing or unreadable file and for one too large to be a photo.
[[nodiscard]] tl::expected<QByteArray, QString> readWhole(const QString& path);

// Reads only the header. Fails for data that is empty, not a picture, or larger than the
// decoder will ever decode in full (a forged size): such a photo could never be printed, so
// it is not imported either.
[[nodiscard]] tl::expected<Header, QString> probe(const QByteArray& bytes);

// The whole picture.
[[nodiscard]] tl::expected<QImage, QString> decodeWhole(const QString& path);

// The picture decoded at reduced size (JPEG DCT scaling) so that it fits within bounds.
[[nodiscard]] tl::expected<QImage, QString> decodeWithin(const QByteArray& bytes, QSize bounds);

// Places a picture of the given size in a box, only ever shrinking it, keeping its aspect.
[[nodiscard]] QSize fitIntoBox(QSize picture, QSize box);

} // namespace ImportPictures
