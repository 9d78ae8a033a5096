#pragma once

#include "pages/ThumbCellPainter.h"

#include <QDateTime>
#include <QString>

#include <optional>

class FrameCache;
class ThumbnailCache;
struct PhotoRecord;

// Everything a cell's picture depends on, copied from the photo record and the grid on
// the UI thread, so the rendering itself can run anywhere. Two equal jobs give the same
// picture, which lets the grid skip cells that already show it.
struct CellRenderJob {
  QString fileName;
  QString thumbName;
  QDateTime thumbModified; // the thumbnail file as it was when the job was made
  int angle = 0;
  ThumbCellInput cell;     // picture left empty: the render loads it
  ThumbCellStyle style;

  [[nodiscard]] bool sameAs(const CellRenderJob& other) const;
};

struct CellRenderResult {
  ThumbCellImage image;
  std::optional<double> newScale; // set when a missing thumbnail was made from the photo
  bool missing = false;           // neither the thumbnail nor the photo could be read
};

// Builds a job for a photo shown in a cell (UI thread: reads the record and the colour
// template list).
[[nodiscard]] CellRenderJob MakeCellRenderJob(const PhotoRecord& photo, QSize fitArea, QSize cellSize,
                                              const ThumbCellStyle& style);

// Loads the thumbnail (making it from the photo when the file is missing or unreadable),
// turns it by the photo's angle and paints the cell. Any thread.
[[nodiscard]] CellRenderResult RenderThumbCell(const CellRenderJob& job, ThumbnailCache& thumbnails,
                                               FrameCache& frames);

// What a cell shows for a photo whose files are both gone.
[[nodiscard]] ThumbCellImage MissingPhotoImage(QSize fitArea, bool selected);
