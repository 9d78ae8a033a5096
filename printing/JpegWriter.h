#pragma once

#include <QString>

#include <tl/expected.hpp>

class QImage;
class QIODevice;

// The station's one way of writing JPEG: imported photos, thumbnails and exported sheets.
// Pure functions over their arguments; any thread.

// Encodes the image into an open device and flushes it. quality -1 takes the encoder's default.
[[nodiscard]] tl::expected<void, QString> EncodeJpeg(QIODevice& device, const QImage& image, int quality);

// Writes a whole JPEG file: a temporary file beside it, renamed over the old one only once
// complete, so a reader never sees half a picture. dpi > 0 goes into the file's resolution.
[[nodiscard]] tl::expected<void, QString> WriteJpegFile(const QString& path, const QImage& image, int quality,
                                                        int dpi = 0);
