/*
 * Encodes a picture as JPEG with Qt's image writer, into an open device or into a file that
 * replaces its target only on commit.
 */
#include "JpegWriter.h"

#include "RoundHalfEven.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

tl::expected<void, QString> EncodeJpeg(QIODevice& device, const QImage& image, int quality) {
  QImageWriter writer(&device, "jpeg");
  writer.setQuality(quality);
  if (!writer.write(image)) {
    return tl::unexpected(writer.errorString());
  }
  // A full disk may show only when buffered bytes are written out, so files are flushed here;
  // devices that are not files skip this.
  if (auto* file = qobject_cast<QFileDevice*>(&device); file != nullptr && !file->flush()) {
    return tl::unexpected(file->errorString());
  }
  return {};
}

tl::expected<void, QString> WriteJpegFile(const QString& path, const QImage& image, int quality, int dpi) {
  QImage stamped = image;
  if (dpi > 0) {
    // An inch is 0.0254 m, so 300 dpi becomes 11811 dots per metre.
    const int dotsPerMetre = static_cast<int>(roundHalfEven(dpi / 0.0254));
    stamped.setDotsPerMeterX(dotsPerMetre);
    stamped.setDotsPerMeterY(dotsPerMetre);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return tl::unexpected(file.errorString());
  }
  if (auto encoded = EncodeJpeg(file, stamped, quality); !encoded) {
    file.cancelWriting();
    return encoded;
  }
  if (!file.commit()) {
    return tl::unexpected(file.errorString());
  }
  return {};
}
