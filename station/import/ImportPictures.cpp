/*
 * Reads, probes and decodes pictures and reports each failure as a text. The probe judges a
 * picture by its header alone, so an oversized one is refused before memory is taken for its
 * pixels. Reading and decoding go to the shared loader, whose errors pass through withReason().
 */
#include "import/ImportPictures.h"

#include "PhotoGeometry.h"
#include "PhotoLoader.h"

#include <QBuffer>
#include <QImageReader>

namespace {

tl::expected<ImportPictures::Header, QString> probeReader(QImageReader& reader) {
  reader.setAutoTransform(true);
  const QSize raw = reader.size();
  if (!reader.canRead() || !raw.isValid() || raw.isEmpty()) {
    return tl::unexpected(QStringLiteral("不是可识别的图片"));
  }
  // Counts four bytes per pixel, widened to 64 bits before multiplying so that huge sizes do not
  // overflow: 6000 x 4000 gives 96,000,000 bytes.
  if (qint64{raw.width()} * raw.height() * 4 > qint64{kDecodeAllocationLimitMegabytes} * 1024 * 1024) {
    return tl::unexpected(QStringLiteral("图片 %1 x %2 像素，超出解码上限").arg(raw.width()).arg(raw.height()));
  }
  // size() ignores the auto transform, so a quarter turn is applied by hand: 4000 x 3000 becomes
  // 3000 x 4000. Rotate270 contains the Rotate90 bit and is covered as well.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  return ImportPictures::Header{reader.format(), turned ? raw.transposed() : raw};
}

// The decoder's reason without the picture's name in front: the import logs the name itself.
template <typename T>
tl::expected<T, QString> withReason(ImageResult<T>&& result, const QString& name) {
  if (!result) {
    QString reason = result.error().reason;
    const QString prefix = name + QStringLiteral(": ");
    if (reason.startsWith(prefix)) {
      reason.remove(0, prefix.size());
    }
    return tl::unexpected(reason);
  }
  return std::move(*result);
}

} // namespace

namespace ImportPictures {

tl::expected<QByteArray, QString> readWhole(const QString& path) { return withReason(ReadImageFile(path), path); }

tl::expected<Header, QString> probe(const QByteArray& bytes) {
  QByteArray shared = bytes; // implicitly shared, not copied
  QBuffer buffer(&shared);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return probeReader(reader);
}

tl::expected<QImage, QString> decodeWhole(const QString& path) { return withReason(DecodeImageFile(path), path); }

tl::expected<QImage, QString> decodeWithin(const QByteArray& bytes, QSize bounds) {
  return withReason(DecodeImageBytesScaled(bytes, bounds, QString()), QString());
}

QSize fitIntoBox(QSize picture, QSize box) {
  return FitIntoBoxInt(picture.width(), picture.height(), box.width(), box.height()).size();
}

} // namespace ImportPictures
