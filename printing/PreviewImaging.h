#pragma once

#include "PhotoLoader.h"
#include "TColorTemplate.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

#include <tl/expected.hpp>

// The pictures of the preview window. What is shown is made at screen size: the photo is
// decoded at reduced size and turned, the colour template and the frame are applied at that
// size. The full-size photo is decoded only to crop it. Pure functions over their arguments;
// any thread (the window renders on a worker).

struct PreviewSource {
  QString photoPath;
  int rotation = 0; // degrees, as stored with the photo
  std::optional<TColorTemplate> colorTemplate;
  QImage frame;     // the frame picture, unturned, any size; null: no frame
  QSize viewSize;   // the area the photo is shown in
};

struct PreviewPicture {
  QImage picture;   // RGB32, the size of `displayed`
  QSize photoSize;  // the whole photo's size once turned
  QRectF displayed; // the photo fitted into the view (only ever shrunk), centred
};

// The photo as it will print (turned, colour template, frame stretched over it and turned
// across when the photo and the frame stand differently), made at the size it is shown.
[[nodiscard]] ImageResult<PreviewPicture> RenderPreview(const PreviewSource& source);

// Draws the frame over the whole photo, turned a quarter when it stands across the photo.
void LayFrameOver(QImage& photo, const QImage& frame);

// The photo's own pixels under a crop frame given in displayed coordinates: the region
// scaled by photo width / displayed width, rounded to whole pixels and kept on the photo.
[[nodiscard]] QImage CropPhotoPixels(const QImage& photo, const QRectF& crop, double displayedWidth);

// Cuts the stored photo to the crop frame: the photo is decoded whole and upright, turned by
// its rotation, cut (no colour template, no frame: those stay attributes of the photo and
// are applied once, when it prints) and written over the file as a JPEG without an
// orientation tag, through a temporary file so a failure leaves the old photo whole. The
// photo's rotation is to be reset to 0 afterwards. Returns the new photo size.
[[nodiscard]] tl::expected<QSize, QString> CommitCrop(const QString& photoPath, int rotation, const QRectF& crop,
                                                      double displayedWidth);

// JPEG quality of a cropped photo: as high as photos converted at import.
inline constexpr int kCroppedPhotoQuality = 95;
