#include "PhotoLoader.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "PhotoGeometry.h"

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
    return tl::unexpected(cannotOpen(path, QStringLiteral("文件太大（%1 字节）").arg(file.size())));
  }
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("文件是空的")));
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
ImageResult<QImage> decodeBytes(QByteArray bytes, const QString& path, const QSize& bounds) {
  InitialiseImageDecoding();
  if (bytes.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("文件是空的")));
  }
  if (isTruncatedJpeg(bytes)) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("JPEG 数据不完整")));
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("不是可以解码的图片")));
  }
  // Formats that cannot tell their size before decoding are decoded whole and scaled after.
  const QSize size = reader.size();
  bool scaleAfterwards = false;
  if (size.isValid()) {
    QSize outputSize = size;
    if (bounds.isValid()) {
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
          path, QStringLiteral("%1 x %2 像素超过解码上限").arg(size.width()).arg(size.height())));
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

ImageResult<QImage> DecodeImageFileScaled(const QString& path, QSize bounds) {
  if (!bounds.isValid() || bounds.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("缩略图尺寸为空")));
  }
  return decode(path, bounds);
}

ImageResult<QByteArray> ReadImageFile(const QString& path) { return readWhole(path); }

ImageResult<QImage> DecodeImageBytesScaled(const QByteArray& bytes, QSize bounds, const QString& name) {
  if (!bounds.isValid() || bounds.isEmpty()) {
    return tl::unexpected(cannotDecode(name, QStringLiteral("缩略图尺寸为空")));
  }
  return decodeBytes(bytes, name, bounds);
}

ImageResult<QSize> UprightImageSize(const QByteArray& bytes, const QString& name) {
  InitialiseImageDecoding();
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid()) {
    return tl::unexpected(cannotDecode(name, QStringLiteral("not a picture whose size can be read")));
  }
  return swapsAxes(reader.transformation()) ? size.transposed() : size;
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
