#include "PhotoLoader.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

ImageLoadError cannotOpen(const QString& path, const QString& why) {
  return {ImageLoadError::Kind::CannotOpen, QStringLiteral("%1: %2").arg(path, why)};
}

ImageLoadError cannotDecode(const QString& path, const QString& why) {
  return {ImageLoadError::Kind::CannotDecode, QStringLiteral("%1: %2").arg(path, why)};
}

// Only regular files: a FIFO would block open() and read() for ever, a link to a device
// would read without end. Opened without blocking, checked on the open descriptor (the name
// may be replaced in between), and read up to the size it had then.
ImageResult<QByteArray> readWhole(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return tl::unexpected(cannotOpen(path, QStringLiteral("无法读取文件：") + QString::fromLocal8Bit(std::strerror(errno))));
  }
  const struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    return tl::unexpected(cannotOpen(path, QStringLiteral("无法读取文件：") + QString::fromLocal8Bit(std::strerror(errno))));
  }
  if (!S_ISREG(status.st_mode)) {
    return tl::unexpected(cannotOpen(path, QStringLiteral("不是普通文件")));
  }
  if (status.st_size > kMaxPictureFileBytes) {
    return tl::unexpected(cannotOpen(path, QStringLiteral("文件太大（%1 字节）").arg(status.st_size)));
  }
  if (status.st_size == 0) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("文件是空的")));
  }
  // One byte more than the size: a file still growing is noticed rather than cut.
  QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return tl::unexpected(cannotOpen(path, QStringLiteral("无法读取文件：") + QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (got == 0) {
      break;
    }
    filled += got;
  }
  if (filled > status.st_size) {
    return tl::unexpected(cannotOpen(path, QStringLiteral("文件还在写入")));
  }
  bytes.truncate(filled);
  if (bytes.isEmpty()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("文件是空的")));
  }
  return bytes;
}

// Qt's JPEG decoder fills a cut-off file with grey and reports success; a print of half a
// photo must not go out, so a JPEG whose image never reaches its end marker is refused. The
// end is found by walking the image's segments and scans, so whatever follows the end marker
// (the video of a motion photo, another JPEG) is never taken for image data.
bool isTruncatedJpeg(const QByteArray& bytes) {
  if (!bytes.startsWith("\xFF\xD8")) {
    return false;
  }
  const auto byteAt = [&bytes](qsizetype index) { return static_cast<unsigned char>(bytes.at(index)); };
  qsizetype pos = 2;
  bool sawScan = false;
  while (pos + 1 < bytes.size()) {
    if (byteAt(pos) != 0xFF) {
      return sawScan; // not a marker where one must be: the decoder judges the rest
    }
    const unsigned char marker = byteAt(pos + 1);
    if (marker == 0xFF) {
      ++pos; // fill byte
      continue;
    }
    if (marker == 0xD9) {
      return false; // the end of the image
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2; // markers without a length
      continue;
    }
    if (pos + 3 >= bytes.size()) {
      return true;
    }
    const qsizetype length = (qsizetype{byteAt(pos + 2)} << 8) | byteAt(pos + 3);
    pos += 2 + length;
    if (marker != 0xDA) {
      continue;
    }
    sawScan = true;
    // Entropy-coded data: a marker is 0xFF followed by neither 0x00 (a stuffed byte) nor a
    // restart marker.
    while (true) {
      pos = bytes.indexOf('\xFF', pos);
      if (pos < 0 || pos + 1 >= bytes.size()) {
        return true;
      }
      const unsigned char next = byteAt(pos + 1);
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
        pos += next == 0xFF ? 1 : 2;
        continue;
      }
      break;
    }
  }
  return sawScan; // the data stops before the end marker
}

bool swapsAxes(QImageIOHandler::Transformations transformation) {
  return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// path names the picture in reasons only.
// percent > 0: that share of the picture's width and height (each rounded), decoded at that size.
ImageResult<QImage> decodeBytes(QByteArray bytes, const QString& path, const QSize& bounds, int percent = 0) {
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
    return tl::unexpected(cannotDecode(path, QStringLiteral("不是可识别的图片")));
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
          path, QStringLiteral("图片 %1 x %2 像素，超出解码上限").arg(size.width()).arg(size.height())));
    }
  } else {
    scaleAfterwards = bounds.isValid();
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("图片无法解码：") + reader.errorString()));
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
