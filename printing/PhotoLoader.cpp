#include "PhotoLoader.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "JpegScaledDecoder.h"
#include "LargePicture.h"
#include "PhotoGeometry.h"
#include "RoundHalfEven.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>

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

// The EXIF turn as Qt's reader applies it: mirror and flip first, then a quarter turn clockwise.
QImage oriented(QImage image, QImageIOHandler::Transformations transformation) {
  const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
  const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
  if (mirror || flip) {
    image = std::move(image).mirrored(mirror, flip);
  }
  if (swapsAxes(transformation)) {
    image = image.transformed(QTransform().rotate(90));
  }
  return image;
}

// Page composition waits for its photo; the other decodes run beside other work.
int decodeBandsForPages() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)); }

// The last step from the M/8 decode to the exact size. Qt's smooth scaling averages areas, which a
// large reduction needs; the step after an M/8 decode is mostly small (3750 to 3492 pixels for
// A4), where bilinear filtering loses nothing, and drawing into a picture that takes huge pages
// spares the page faults of Qt's fresh result (as much CPU as the scaling itself here).
QImage scaledDown(const QImage& image, QSize size) {
  constexpr double kBilinearFrom = 0.75;
  const double ratio = std::min(double(size.width()) / image.width(), double(size.height()) / image.height());
  if (image.format() != QImage::Format_RGB32 || ratio < kBilinearFrom) {
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QImage target = NewLargePicture(size, QImage::Format_RGB32);
  if (target.isNull()) {
    return target;
  }
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(0, 0), size), image);
  return target;
}

// A JPEG to be decoded smaller than it is goes through libjpeg's M/8 scaling, which covers any
// size at a fraction of a full decode (Qt's reader only knows 1/2, 1/4, 1/8); the rest of the
// reduction is Qt's smooth scaling, as in Qt's reader. Empty when this path does not take the
// file (not a JPEG, or a colour space left to Qt's reader).
std::optional<ImageResult<QImage>> decodeJpegScaled(const QByteArray& bytes, const QString& path, QSize rawOutput,
                                                    QImageIOHandler::Transformations transformation, int bands) {
  if (!bytes.startsWith("\xFF\xD8")) {
    return std::nullopt;
  }
  JpegScaledDecode decoded =
      DecodeJpegCovering(bytes, rawOutput, qint64{kDecodeAllocationLimitMegabytes} * 1024 * 1024, bands);
  if (decoded.status == JpegScaledDecode::Status::NotHandled) {
    return std::nullopt;
  }
  if (decoded.status == JpegScaledDecode::Status::Failed) {
    return tl::unexpected(cannotDecode(path, QStringLiteral("图片无法解码：") + decoded.reason));
  }
  QImage image = std::move(decoded.image);
  if (image.size() != rawOutput) {
    image = scaledDown(image, rawOutput);
  }
  return oriented(std::move(image), transformation);
}

// path names the picture in reasons only.
// percent > 0: that share of the picture's width and height (each rounded), decoded at that size.
// exact (upright) valid: decoded at exactly that size.
ImageResult<QImage> decodeBytes(QByteArray bytes, const QString& path, const QSize& bounds, int percent = 0,
                                const QSize& exact = QSize()) {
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
  int bands = 1;
  if (size.isValid()) {
    QSize outputSize = size;
    if (exact.isValid() && !exact.isEmpty()) {
      // JPEG: the DCT scale that still covers it, then Qt's smooth scaling to the exact size.
      outputSize = swapsAxes(reader.transformation()) ? exact.transposed() : exact;
      reader.setScaledSize(outputSize);
      bands = decodeBandsForPages();
    } else if (percent > 0 && percent != 100) {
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
    if (outputSize != size) {
      if (auto scaled = decodeJpegScaled(bytes, path, outputSize, reader.transformation(), bands)) {
        return std::move(*scaled);
      }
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

namespace {

// Kept in the picture's text, which Qt carries through copies, conversions, scaling and turns,
// and which no painting looks at.
const QString kPhotoUnitsKey = QStringLiteral("OrtivoPhotoUnits");

// Decoded pixels (upright, before the job's rotation) that cover `needed` (after it), in the
// photo's proportions; an invalid size when the whole photo is wanted anyway.
QSize coveringDecodeSize(QSize upright, int quarterTurns, QSize needed) {
  const QSize units = quarterTurns % 2 != 0 ? upright.transposed() : upright;
  if (!needed.isValid() || needed.isEmpty() || units.isEmpty()) {
    return {};
  }
  const double scale = std::max(double(needed.width()) / units.width(), double(needed.height()) / units.height());
  if (scale >= 1.0) {
    return {};
  }
  // Rounded up: never a pixel short of the box on either side.
  QSize covering(std::min(units.width(), static_cast<int>(std::ceil(units.width() * scale - 1e-9))),
                 std::min(units.height(), static_cast<int>(std::ceil(units.height() * scale - 1e-9))));
  // A box of the photo's proportions up to rounding (a page's device rectangle) is taken
  // exactly, so that its user need not scale the photo a second time.
  if (std::abs(covering.width() - needed.width()) <= 1 && std::abs(covering.height() - needed.height()) <= 1) {
    covering = needed;
  }
  return quarterTurns % 2 != 0 ? covering.transposed() : covering;
}

ImageResult<QImage> prepareForPrint(QImage photo, int quarterTurns, const TColorTemplate* colorTemplate) {
  if (quarterTurns != 0) {
    photo = photo.transformed(QTransform().rotate(90.0 * quarterTurns));
  }
  photo.convertTo(QImage::Format_RGB32);
  if (colorTemplate) {
    TColorTemplate applied = *colorTemplate;
    ApplyColorTemplate(photo, applied);
  }
  return photo;
}

std::optional<TColorTemplate> templateAt(int colorTemplateIndex) {
  return colorTemplateIndex == -1 ? std::nullopt : ColorTemplates().at(colorTemplateIndex);
}

} // namespace

ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, const TColorTemplate* colorTemplate) {
  auto decoded = DecodeImageFile(path);
  if (!decoded) {
    return decoded;
  }
  return prepareForPrint(std::move(*decoded), QuarterTurnsFor(rotation), colorTemplate);
}

ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, int colorTemplateIndex) {
  const std::optional<TColorTemplate> colorTemplate = templateAt(colorTemplateIndex);
  return LoadPhotoForPrint(path, rotation, colorTemplate ? &*colorTemplate : nullptr);
}

ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, const TColorTemplate* colorTemplate,
                                      const PhotoPixelsNeeded& needed) {
  auto bytes = readWhole(path);
  if (!bytes) {
    return tl::unexpected(bytes.error());
  }
  const int quarterTurns = QuarterTurnsFor(rotation);
  QSize decodeSize;
  QSize units;
  if (needed) {
    // A header that tells no size (or a format that cannot scale) is simply decoded whole.
    // A picture too large to decode whole is refused as before, not printed from a reduced
    // decode: a forged header must not pass as a photo.
    const auto upright = UprightImageSize(*bytes, path);
    if (upright && qint64{upright->width()} * upright->height() * 4 <=
                       qint64{kDecodeAllocationLimitMegabytes} * 1024 * 1024) {
      units = quarterTurns % 2 != 0 ? upright->transposed() : *upright;
      decodeSize = coveringDecodeSize(*upright, quarterTurns, needed(units));
    }
  }
  auto decoded = decodeBytes(std::move(*bytes), path, QSize(), 0, decodeSize);
  if (!decoded) {
    return decoded;
  }
  auto prepared = prepareForPrint(std::move(*decoded), quarterTurns, colorTemplate);
  if (prepared && decodeSize.isValid() && prepared->size() != units) {
    prepared->setText(kPhotoUnitsKey, QStringLiteral("%1x%2").arg(units.width()).arg(units.height()));
  }
  return prepared;
}

ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, int colorTemplateIndex,
                                      const PhotoPixelsNeeded& needed) {
  const std::optional<TColorTemplate> colorTemplate = templateAt(colorTemplateIndex);
  return LoadPhotoForPrint(path, rotation, colorTemplate ? &*colorTemplate : nullptr, needed);
}

QSize PhotoUnits(const QImage& photo) {
  const QString text = photo.text(kPhotoUnitsKey);
  if (!text.isEmpty()) {
    const QStringList sides = text.split(u'x');
    bool wide = false;
    bool high = false;
    if (sides.size() == 2) {
      const QSize units(sides[0].toInt(&wide), sides[1].toInt(&high));
      if (wide && high && !units.isEmpty()) {
        return units;
      }
    }
  }
  return photo.size();
}

void ClearPhotoUnits(QImage& photo) {
  if (!photo.text(kPhotoUnitsKey).isEmpty()) {
    photo.setText(kPhotoUnitsKey, QString());
  }
}
