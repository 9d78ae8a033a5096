#pragma once

#include "PhotoLoader.h"

#include <QImage>
#include <QSize>
#include <QString>

// Thumbnail files of the photo store: a JPEG beside the photo, whatever its name's
// extension. Pure functions over files; any thread (the import worker, the regeneration
// pool and the UI thread all use them).

struct ThumbnailResult {
  QImage image;       // the thumbnail as saved
  double scale = 0;   // thumbnail width / photo width
};

// Scale used when no cell size is known yet.
inline constexpr double kDefaultThumbScale = 0.2;

// Makes the thumbnail of a photo: with a cell size, the photo fitted into the cell (only
// ever shrunk) and Scale = fitted width / photo width; without one, Scale 0.2. The
// thumbnail is the photo scaled by Scale in both directions (each side rounded), decoded at
// reduced size, and replaces thumbPath whole (an old file is never left half-written). The
// photo's EXIF orientation is honoured. Nothing is written when the photo cannot be read.
[[nodiscard]] ImageResult<ThumbnailResult> CreateThumbnail(const QString& photoPath, const QString& thumbPath,
                                                           QSize cellSize);

// Size of the thumbnail CreateThumbnail makes for a photo of photoSize (as shown, EXIF
// orientation applied), and the scale. Pure.
[[nodiscard]] ThumbnailResult ThumbnailGeometry(QSize photoSize, QSize cellSize);
[[nodiscard]] QSize ThumbnailSize(QSize photoSize, double scale);
