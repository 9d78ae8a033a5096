#pragma once

#include "import/PhotoThumbnail.h"

#include <QSize>
#include <QString>

#include <tl/expected.hpp>

// Makes a stored photo's thumbnail for a cell (PhotoThumbnail: fitted into the cell, or
// scale 0.2 without one) and saves it as JPEG over thumbPath, which is replaced whole.
// Nothing is written when the photo cannot be read. Any thread.
[[nodiscard]] tl::expected<PhotoThumbnail::Thumbnail, QString> CreateThumbnail(const QString& photoPath,
                                                                              const QString& thumbPath, QSize cellSize);
