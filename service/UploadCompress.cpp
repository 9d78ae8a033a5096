#include "UploadCompress.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "JpegWriter.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "RoundHalfEven.h"
#include "UploadTask.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <deque>
#include <mutex>
#include <optional>

namespace {

// The colour templates an upload may name: the list's indexes, at most 255.
constexpr int kMaxColorIndex = 255;

// A frame as it is drawn: turned to the photo's orientation and stretched to the canvas.
struct PreparedFrame {
  QString path;
  QDateTime modified;
  QSize canvas;
  QImage image; // premultiplied ARGB of the canvas size
};

// The last frames prepared. A station puts the same few frames on many photos, and decoding
// and stretching a frame costs about as much as the photo itself. Owned by this file and
// guarded by frameCacheLock; the transfer thread and benchmarks use it.
constexpr int kPreparedFrames = 2;
std::mutex frameCacheLock;
std::deque<PreparedFrame> frameCache;

std::optional<QImage> preparedFrame(const QString& path, QSize canvas, bool landscapePhoto) {
  const QDateTime modified = QFileInfo(path).lastModified();
  {
    const std::lock_guard<std::mutex> lock(frameCacheLock);
    for (const PreparedFrame& entry : frameCache) {
      if (entry.path == path && entry.modified == modified && entry.canvas == canvas) {
        return entry.image;
      }
    }
  }
  // The frame is stretched over the canvas anyway: decoding it at about that size is enough.
  auto frame = DecodeImageFileScaled(path, canvas.expandedTo(canvas.transposed()));
  if (!frame) {
    return std::nullopt;
  }
  if (IsLandscape(frame->size()) != landscapePhoto) {
    *frame = frame->transformed(QTransform().rotate(90.0));
  }
  QImage stretched = frame->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                         .scaled(canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const std::lock_guard<std::mutex> lock(frameCacheLock);
  frameCache.push_front({path, modified, canvas, stretched});
  while (frameCache.size() > size_t(kPreparedFrames)) {
    frameCache.pop_back();
  }
  return stretched;
}

QImage framed(const QImage& photo, const UploadTask& task) {
  if (task.Frame.isEmpty() || !QFileInfo(task.Frame).isFile()) {
    return photo;
  }
  const QSize canvasSize = task.ThreeQuarter != 0 ? ThreeQuarterCanvas(photo.size()) : photo.size();
  const std::optional<QImage> frame = preparedFrame(task.Frame, canvasSize, IsLandscape(photo.size()));
  if (!frame) {
    return photo;
  }
  QImage canvas = photo;
  if (canvasSize != photo.size()) {
    canvas = QImage(canvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
  }
  QPainter painter(&canvas);
  if (canvasSize != photo.size()) {
    painter.drawImage(QPoint(0, 0), photo);
  }
  painter.drawImage(QPoint(0, 0), *frame);
  painter.end();
  return canvas;
}

} // namespace

QSize ThreeQuarterCanvas(QSize photo) {
  if (IsLandscape(photo)) {
    return {photo.width() + int(roundHalfEven(0.33 * photo.width())), photo.height()};
  }
  return {photo.width(), photo.height() + int(roundHalfEven(0.33 * photo.height()))};
}

tl::expected<QImage, QString> PrepareUploadPicture(const QByteArray& stored, const UploadTask& task) {
  auto scaled = DecodeImageBytesPercent(stored, task.Scale, task.FileName);
  if (!scaled) {
    return tl::unexpected(scaled.error().reason);
  }
  QImage picture = scaled->convertToFormat(QImage::Format_RGB32);
  if (task.Process == 0) {
    return picture;
  }
  picture = framed(picture, task);
  if (task.ColorIndex >= 0 && task.ColorIndex <= kMaxColorIndex) {
    if (std::optional<TColorTemplate> colorTemplate = ColorTemplates().at(task.ColorIndex)) {
      ApplyColorTemplate(picture, *colorTemplate);
    }
  }
  return picture;
}

tl::expected<QByteArray, QString> CompressForUpload(const QByteArray& stored, const UploadTask& task) {
  auto picture = PrepareUploadPicture(stored, task);
  if (!picture) {
    return tl::unexpected(picture.error());
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (auto written = EncodeJpeg(buffer, *picture, -1); !written) {
    return tl::unexpected(written.error());
  }
  return encoded;
}
