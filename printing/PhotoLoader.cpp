#include "PhotoLoader.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <mutex>

namespace {

ImageLoadError cannotOpen(const QString& path, const QString& why) {
  return {ImageLoadError::Kind::CannotOpen, QStringLiteral("%1: %2").arg(path, why)};
}

ImageLoadError cannotDecode(const QString& path, const QString& why) {
  return {ImageLoadError::Kind::CannotDecode, QStringLiteral("%1: %2").arg(path, why)};
}

ImageResult<QByteArray> readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return tl::unexpected(cannotOpen(path, file.errorString()));
  }
  if (file.size() > kMaxPictureFileBytes) {
    return tl::unexpected(cannotOpen(path, QStringLiteral("file of %1 bytes is too large").arg(file.size())));
  }
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("empty file")));
  }
  return bytes;
}

// Qt's JPEG decoder fills a cut-off file with grey and reports success; a print of half a
// photo must not go out, so a JPEG whose last scan never reaches its end marker is refused.
// Markers cannot occur inside entropy-coded data, so no end marker after the last
// start-of-scan means the data stops in the middle of a scan.
bool isTruncatedJpeg(const QByteArray& bytes) {
  if (!bytes.startsWith("\xFF\xD8")) {
    return false;
  }
  // A whole photo ends with its end marker, perhaps followed by some padding: answered from
  // the tail, so a photo of many megabytes is not searched byte by byte.
  constexpr qsizetype kTail = 64 * 1024;
  const QByteArrayView tail = QByteArrayView(bytes).sliced(std::max<qsizetype>(0, bytes.size() - kTail));
  const qsizetype tailEnd = tail.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
  if (tailEnd >= 0 && tail.sliced(tailEnd).indexOf(QByteArrayView("\xFF\xDA", 2)) < 0) {
    return false;
  }
  const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
  if (lastScan < 0) {
    return false; // no image data at all: the decoder reports that itself
  }
  return bytes.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan) < 0;
}

bool swapsAxes(QImageIOHandler::Transformations transformation) {
  return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// path names the picture in reasons only.
// percent > 0: that share of the picture's width and height (each rounded), decoded at that size.
ImageResult<QImage> decodeBytes(QByteArray bytes, const QString& path, const QSize& bounds, int percent = 0) {
  InitialiseImageDecoding();
  if (bytes.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("empty file")));
  }
  if (isTruncatedJpeg(bytes)) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("the JPEG data is cut off")));
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("not a picture that can be decoded")));
  }
  // Formats that cannot tell their size before decoding are decoded whole and scaled after.
  const QSize size = reader.size();
  bool scaleAfterwards = false;
  if (size.isValid()) {
    QSize outputSize = size;
    if (percent > 0 && percent != 100) {
      outputSize = QSize(int(qMax(1L, roundHalfEven(size.width() * percent / 100.0))),
                         int(qMax(1L, roundHalfEven(size.height() * percent / 100.0))));
      reader.setScaledSize(outputSize);
    } else if (bounds.isValid()) {
      // The reader scales before it applies the EXIF turn, so the bounds turn with it.
      const QSize rawBounds = swapsAxes(reader.transformation()) ? bounds.transposed() : bounds;
      if (size.width() > rawBounds.width() || size.height() > rawBounds.height()) {
        outputSize = size.scaled(rawBounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(outputSize);
      }
    }
    const qint64 outputBytes = qint64{outputSize.width()} * outputSize.height() * 4;
    if (outputBytes > qint64{kDecodeAllocationLimitMegabytes} * 1024 * 1024) {
      return tl::unexpected(cannotDecode(
          path, QStringLiteral("%1 x %2 pixels exceed the decoding limit").arg(size.width()).arg(size.height())));
    }
  } else {
    scaleAfterwards = bounds.isValid();
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    return tl::unexpected(cannotDecode(path, reader.errorString()));
  }
  if (scaleAfterwards && (image.width() > bounds.width() || image.height() > bounds.height())) {
    image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

ImageResult<QImage> decode(const QString& path, const QSize& bounds) {
  auto bytes = readWhole(path);
  if (!bytes) {
    return tl::unexpected(bytes.error());
  }
  return decodeBytes(std::move(*bytes), path, bounds);
}

} // namespace

void InitialiseImageDecoding() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(kDecodeAllocationLimitMegabytes); });
}

ImageResult<QImage> DecodeImageFile(const QString& path) { return decode(path, QSize()); }

ImageResult<QImage> DecodeImageBytesPercent(const QByteArray& bytes, int percent, const QString& name) {
  return decodeBytes(bytes, name, QSize(), percent);
}

ImageResult<QImage> DecodeImageFileScaled(const QString& path, QSize bounds) {
  if (!bounds.isValid() || bounds.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("empty thumbnail size")));
  }
  return decode(path, bounds);
}

ImageResult<QByteArray> ReadImageFile(const QString& path) { return readWhole(path); }

ImageResult<QImage> DecodeImageBytesScaled(const QByteArray& bytes, QSize bounds, const QString& name) {
  if (!bounds.isValid() || bounds.isEmpty()) {
    return tl::unexpected(cannotDecode(name, QStringLiteral("empty thumbnail size")));
  }
  return decodeBytes(bytes, name, bounds);
}

ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, const TColorTemplate* colorTemplate) {
  auto decoded = DecodeImageFile(path);
  if (!decoded) {
    return decoded;
  }
  QImage photo = std::move(*decoded);
  if (const int quarterTurns = QuarterTurnsFor(rotation); quarterTurns != 0) {
    photo = photo.transformed(QTransform().rotate(90.0 * quarterTurns));
  }
  photo.convertTo(QImage::Format_RGB32);
  if (colorTemplate) {
    TColorTemplate applied = *colorTemplate;
    ApplyColorTemplate(photo, applied);
  }
  return photo;
}

ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, int colorTemplateIndex) {
  const std::optional<TColorTemplate> colorTemplate =
      colorTemplateIndex == -1 ? std::nullopt : ColorTemplates().at(colorTemplateIndex);
  return LoadPhotoForPrint(path, rotation, colorTemplate ? &*colorTemplate : nullptr);
}
