#pragma once

#include "TColorTemplate.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <tl/expected.hpp>

#include <functional>

// The program's one picture decoder: photos for printing, previews, uploads and thumbnails,
// frames and QR pictures all come through here, so that every picture is read the same way:
// the file is read whole (and closed at once), decoded from memory under one allocation
// limit, with the camera's EXIF orientation applied. Thread-safe; call from any thread.

struct ImageLoadError {
  enum class Kind {
    CannotOpen,  // missing, unreadable or too large a file
    CannotDecode // read, but not a picture we can decode (corrupt, truncated, too many pixels)
  };
  Kind kind = Kind::CannotDecode;
  QString reason;
};

template <typename T>
using ImageResult = tl::expected<T, ImageLoadError>;

// Largest decoded picture: 256 MB, i.e. 64 megapixels of 32-bit pixels. A 50-megapixel
// camera photo fits; a forged header claiming billions of pixels is refused before any
// memory is taken.
inline constexpr int kDecodeAllocationLimitMegabytes = 256;
// Largest file read into memory.
inline constexpr qint64 kMaxPictureFileBytes = qint64{512} * 1024 * 1024;

// Sets the decoder's allocation limit. Call once at start; the decoders also make sure it
// is set before their first use.
void InitialiseImageDecoding();

// Decodes a picture in any supported format (JPEG, PNG, BMP, TIFF, ...), keeping its alpha.
[[nodiscard]] ImageResult<QImage> DecodeImageFile(const QString& path);

// Decodes at reduced size for thumbnails: the result fits within `bounds` (never enlarged),
// decoded directly at that size where the format allows (JPEG DCT scaling), so photos too
// large for a full decode still give thumbnails.
[[nodiscard]] ImageResult<QImage> DecodeImageFileScaled(const QString& path, QSize bounds);

// Decodes at percent % of the picture's width and height (each rounded, as the camera's
// orientation shows them), directly at that size where the format allows (JPEG DCT scaling
// does the bulk of the reduction). 100 or less than 1 decodes at full size.
[[nodiscard]] ImageResult<QImage> DecodeImageBytesPercent(const QByteArray& bytes, int percent, const QString& name);

// A picture file's bytes, read whole, for a caller that keeps them as well as decoding them
// (photo import stores and thumbnails the same bytes). Missing, unreadable, empty and too
// large files fail as they do for the decoders.
[[nodiscard]] ImageResult<QByteArray> ReadImageFile(const QString& path);

// DecodeImageFileScaled for bytes already read; name appears in the reasons.
[[nodiscard]] ImageResult<QImage> DecodeImageBytesScaled(const QByteArray& bytes, QSize bounds, const QString& name);

// The size a picture has once decoded upright (EXIF orientation applied), read from its
// header without decoding the pixels: what a reduced-size decode stands for.
[[nodiscard]] ImageResult<QSize> UprightImageSize(const QByteArray& bytes, const QString& name);

// A photo prepared for printing: decoded, turned by the job's rotation (90 or -270: a quarter
// turn clockwise; 180 or -180: half a turn; 270 or -90: three quarters; anything else: none),
// the colour template applied when one is given, as a 24-bit (RGB32) bitmap.
[[nodiscard]] ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation,
                                                    const TColorTemplate* colorTemplate);
// The same with a template index into the process-wide list; -1 or an index outside the
// list means no template.
[[nodiscard]] ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, int colorTemplateIndex);

// The pixels a use of a photo needs, given the photo's full size as it stands after the job's
// rotation (photo units); an empty size asks for the whole photo.
using PhotoPixelsNeeded = std::function<QSize(QSize photoUnits)>;

// LoadPhotoForPrint decoding only as many pixels as `needed` asks for: a JPEG is decoded at the
// smallest DCT scale (1/2, 1/4, 1/8) that still covers them and scaled smoothly to cover them
// exactly, keeping its proportions; rotation and colour template then work on the fewer pixels.
// The result remembers the full size it stands for (PhotoUnits), so that everything placed on it
// in photo units (text, margins, QR code) lands where it would on the whole photo.
[[nodiscard]] ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation,
                                                    const TColorTemplate* colorTemplate,
                                                    const PhotoPixelsNeeded& needed);
[[nodiscard]] ImageResult<QImage> LoadPhotoForPrint(const QString& path, int rotation, int colorTemplateIndex,
                                                    const PhotoPixelsNeeded& needed);

// The full size, upright and turned, that a loaded photo's pixels stand for: its own size
// unless it was decoded smaller.
[[nodiscard]] QSize PhotoUnits(const QImage& photo);
// Forgets the full size: the pixels are all there is (a composed or scaled result).
void ClearPhotoUnits(QImage& photo);
