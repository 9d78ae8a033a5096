/*
 * Splits drawing a cell into a snapshot and a render. The snapshot copies the needed record
 * fields, the colour template and the thumbnail's file time, so the render touches neither the
 * record nor the template list. The render then loads or rebuilds the thumbnail, turns it and
 * hands it to the painter, or falls back to a placeholder.
 */
#include "pages/ThumbCellRender.h"

#include "ColorTemplateList.h"
#include "pages/FrameCache.h"
#include "pages/PageTexts.h"
#include "PhotoGeometry.h"
#include "PhotoRecord.h"
#include "pages/ThumbCellSize.h"
#include "pages/ThumbGeometry.h"
#include "pages/ThumbnailCache.h"
#include "pages/ThumbnailFile.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

// The picture is left out because only the render fills it, in its own copy. The file time stands
// in for it: a thumbnail rewritten under the same name makes the jobs differ.
bool CellRenderJob::sameAs(const CellRenderJob& other) const {
  return fileName == other.fileName && thumbName == other.thumbName && thumbModified == other.thumbModified &&
         angle == other.angle && style == other.style && cell.fitArea == other.cell.fitArea &&
         cell.cellSize == other.cell.cellSize && cell.paperIndex == other.cell.paperIndex &&
         cell.colorTemplate == other.cell.colorTemplate && cell.framePath == other.cell.framePath &&
         cell.printed == other.cell.printed && cell.selected == other.cell.selected;
}

CellRenderJob MakeCellRenderJob(const PhotoRecord& photo, QSize fitArea, QSize cellSize, const ThumbCellStyle& style) {
  CellRenderJob job;
  job.fileName = photo.FileName;
  job.thumbName = photo.ThumbName;
  // A missing file gives an invalid time, so a job made after the thumbnail appears no longer
  // equals this one.
  job.thumbModified = QFileInfo(photo.ThumbName).lastModified();
  job.angle = photo.Angle;
  job.style = style;
  job.cell.fitArea = fitArea;
  job.cell.cellSize = cellSize;
  job.cell.paperIndex = photo.Paper;
  // A negative index means no template, and the optional stays unset.
  if (photo.ColorIndex >= 0) {
    job.cell.colorTemplate = ColorTemplates().at(photo.ColorIndex);
  }
  job.cell.framePath = photo.FrameName;
  job.cell.printed = photo.Printered;
  job.cell.selected = photo.Selected;
  return job;
}

ThumbCellImage MissingPhotoImage(QSize fitArea, bool selected) {
  ThumbCellImage out;
  if (fitArea.isEmpty()) {
    return out;
  }
  // Nine tenths of the fit area, at least 1 pixel each way, centred: 200x100 gives a 180x90 sheet
  // at (10, 5).
  const QSize sheet(qMax(1, fitArea.width() * 9 / 10), qMax(1, fitArea.height() * 9 / 10));
  out.rect = QRect(QPoint((fitArea.width() - sheet.width()) / 2, (fitArea.height() - sheet.height()) / 2), sheet);
  out.bitmap = QImage(sheet, QImage::Format_RGB32);
  out.bitmap.fill(QColor(0xe4, 0xe6, 0xea));
  QPainter painter(&out.bitmap);
  painter.setPen(QColor(0x80, 0x86, 0x90));
  painter.drawText(out.bitmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, PageText::kPhotoMissing);
  if (selected) {
    painter.setPen(QPen(Qt::blue, 8));
    painter.drawRect(out.bitmap.rect().adjusted(4, 4, -4, -4));
  }
  return out;
}

CellRenderResult RenderThumbCell(const CellRenderJob& job, ThumbnailCache& thumbnails, FrameCache& frames) {
  CellRenderResult result;
  QImage picture = thumbnails.load(job.thumbName);
  // A rebuild needs both an existing photo and a thumbnail name to write to; without them, or when
  // it fails, the placeholder below is used.
  if (picture.isNull() && !job.fileName.isEmpty() && QFileInfo::exists(job.fileName) && !job.thumbName.isEmpty()) {
    if (auto made = CreateThumbnail(job.fileName, job.thumbName, job.cell.cellSize)) {
      // The cache was asked for this name before the file was rebuilt, so its entry is dropped;
      // the new image is used directly without reading it back.
      thumbnails.forget(job.thumbName);
      picture = std::move(made->image);
      result.newScale = made->scale;
    }
  }
  if (picture.isNull()) {
    result.missing = true;
    result.image = MissingPhotoImage(job.cell.fitArea, job.cell.selected);
    return result;
  }
  // Turning must come before painting: an odd number of quarter turns swaps width and height, and
  // the painter derives paper orientation and all rectangles from the picture's size.
  if (const int turns = QuarterTurnsFor(job.angle); turns != 0) {
    picture = picture.transformed(QTransform().rotate(90.0 * turns));
  }
  ThumbCellInput input = job.cell;
  input.picture = std::move(picture);
  result.image = PaintThumbCell(input, job.style, frames);
  return result;
}
