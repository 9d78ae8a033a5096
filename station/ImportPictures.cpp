/*
 * Reads pictures through QImageReader in two ways: a probe that looks only at format and size, and
 * a decode that yields the pixels, optionally shrunk to bounds. Decodes work on the whole file in
 * memory, so that a cut-off JPEG is found before the reader sees it. Sizes given and returned are
 * those of the upright picture, after any turn its metadata asks for. Failures come back as error
 * texts.
 */
#include "ImportPictures.h"

#include "RoundHalfEven.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <mutex>

// TODO(issue 6): delegate the decodes to the program's one picture decoder once it is merged.
namespace {

// Shared by the reader's allocation limit and the check in probeReader(), which at 4 bytes a pixel
// lets 8192 x 8192 just pass.
constexpr qint64 kDecodeLimitBytes = qint64{256} * 1024 * 1024;
constexpr qint64 kMaxFileBytes = qint64{512} * 1024 * 1024;

// The limit is one setting for the whole process, so it is set once, whichever thread decodes
// first.
void setAllocationLimit() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(static_cast<int>(kDecodeLimitBytes / (1024 * 1024))); });
}

// A JPEG whose last scan never reaches an end marker is cut off (the decoder would fill the
// rest with grey and call it a success). Markers cannot occur inside entropy-coded data. A
// file that ends with its end marker, give or take some padding, is answered from its tail,
// so whole photos are not searched byte by byte.
bool isTruncatedJpeg(const QByteArray& bytes) {
  if (!bytes.startsWith("\xFF\xD8")) {
    return false;
  }
  constexpr qsizetype kTail = 64 * 1024;
  const qsizetype tailStart = std::max<qsizetype>(0, bytes.size() - kTail);
  const QByteArrayView tail = QByteArrayView(bytes).sliced(tailStart);
  const qsizetype end = tail.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
  // An end marker counts only if no scan starts after it; an embedded preview's marker would
  // otherwise vouch for a main picture that is cut off.
  if (end >= 0 && tail.sliced(end).indexOf(QByteArrayView("\xFF\xDA", 2)) < 0) {
    return false;
  }
  const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
  return lastScan >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan) < 0;
}

tl::expected<QByteArray, QString> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return tl::unexpected(file.errorString());
  }
  if (file.size() > kMaxFileBytes) {
    return tl::unexpected(QStringLiteral("file too large"));
  }
  QByteArray bytes = file.readAll();
  // readAll() returns what it got even when reading fails, so only the error state tells a partial
  // read.
  if (file.error() != QFileDevice::NoError) {
    return tl::unexpected(file.errorString());
  }
  return bytes;
}

// Invalid bounds, as from QSize(), mean full size. Pictures smaller than the bounds are not
// enlarged.
tl::expected<QImage, QString> decode(QByteArray bytes, QSize bounds) {
  setAllocationLimit();
  if (bytes.isEmpty()) {
    return tl::unexpected(QStringLiteral("empty file"));
  }
  if (isTruncatedJpeg(bytes)) {
    return tl::unexpected(QStringLiteral("the JPEG data is cut off"));
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && bounds.isValid()) {
    // Scaling happens before the turn, so the bounds are turned to match. A picture stored as 4000
    // x 3000 and shown upright in 600 x 800 is scaled to 800 x 600 first.
    const QSize raw = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? bounds.transposed()
                                                                                                : bounds;
    if (size.width() > raw.width() || size.height() > raw.height()) {
      // A very thin picture would round to nothing: 10000 x 5 within 100 x 100 gives 100 x 0,
      // raised to 100 x 1.
      reader.setScaledSize(size.scaled(raw, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    return tl::unexpected(reader.errorString());
  }
  // Catches pictures whose size the reader could not tell beforehand.
  if (bounds.isValid() && (image.width() > bounds.width() || image.height() > bounds.height())) {
    image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

tl::expected<ImportPictures::Header, QString> probeReader(QImageReader& reader) {
  reader.setAutoTransform(true);
  const QSize raw = reader.size();
  if (!reader.canRead() || !raw.isValid() || raw.isEmpty()) {
    return tl::unexpected(QStringLiteral("not a picture that can be read"));
  }
  // The product is taken in 64 bits, as 50000 x 50000 already overflows an int.
  if (qint64{raw.width()} * raw.height() * 4 > kDecodeLimitBytes) {
    return tl::unexpected(QStringLiteral("%1 x %2 pixels exceed the decoding limit").arg(raw.width()).arg(raw.height()));
  }
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  return ImportPictures::Header{reader.format(), turned ? raw.transposed() : raw};
}

} // namespace

namespace ImportPictures {

tl::expected<QByteArray, QString> readWhole(const QString& path) { return readFile(path); }

tl::expected<Header, QString> probe(const QByteArray& bytes) {
  QByteArray copy = bytes; // shared, not copied
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return probeReader(reader);
}

tl::expected<Header, QString> probe(const QString& path) {
  QImageReader reader(path);
  return probeReader(reader);
}

tl::expected<QImage, QString> decodeWhole(const QString& path) {
  auto bytes = readFile(path);
  if (!bytes) {
    return tl::unexpected(bytes.error());
  }
  return decode(std::move(*bytes), QSize());
}

tl::expected<QImage, QString> decodeWithin(const QByteArray& bytes, QSize bounds) {
  // decode() would take an invalid size as no limit at all.
  if (!bounds.isValid() || bounds.isEmpty()) {
    return tl::unexpected(QStringLiteral("empty size"));
  }
  return decode(bytes, bounds);
}

// Shrinks a pixel at a time, width first, never enlarging. The other side is computed from the
// original size, so rounding does not add up: 30 x 20 into 20 x 10 passes 20 x 13 and ends at 15 x
// 10.
QSize fitIntoBox(QSize picture, QSize box) {
  const int w0 = picture.width();
  const int h0 = picture.height();
  if (w0 <= 0 || h0 <= 0) {
    return {};
  }
  int w = w0;
  int h = h0;
  while (w > box.width() || h > box.height()) {
    if (w > box.width()) {
      --w;
      h = static_cast<int>(roundHalfEven(double(h0) * w / w0));
    } else {
      w = static_cast<int>(roundHalfEven(double(w0) * (h - 1) / h0));
      --h;
    }
    // Ends the loop for an empty box too, which no positive size would fit.
    if (w <= 0 || h <= 0) {
      break;
    }
  }
  return {w, h};
}

} // namespace ImportPictures
