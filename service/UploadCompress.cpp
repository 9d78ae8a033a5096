#include "UploadCompress.h"

#include "ColorAdjustment.h"
#include "ColorTemplateList.h"
#include "JpegWriter.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#include "RoundHalfEven.h"
#include "UploadTask.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

namespace {

// The colour templates an upload may name: the list's indexes, at most 255.
constexpr int kMaxColorIndex = 255;

QImage framed(const QImage& photo, const UploadTask& task) {
  if (task.Frame.isEmpty() || !QFileInfo(task.Frame).isFile()) {
    return photo;
  }
  const QSize canvasSize = task.ThreeQuarter != 0 ? ThreeQuarterCanvas(photo.size()) : photo.size();
  // The frame is stretched over the canvas anyway: decoding it at about that size is enough.
  auto frame = DecodeImageFileScaled(task.Frame, canvasSize.expandedTo(canvasSize.transposed()));
  if (!frame) {
    return photo;
  }
  if (IsLandscape(frame->size()) != IsLandscape(photo.size())) {
    *frame = frame->transformed(QTransform().rotate(90.0), Qt::SmoothTransformation);
  }
  QImage canvas(canvasSize, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QPoint(0, 0), photo);
  painter.drawImage(QRect(QPoint(0, 0), canvasSize), *frame);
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
