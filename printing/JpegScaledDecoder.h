#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The JPEG half of the picture decoder (PhotoLoader.h is the one entry point; nothing else
// calls this). Qt's reader only scales JPEGs by 1/2, 1/4 and 1/8, so a page that needs 58 %
// of a photo's width pays for a full decode plus a large smooth scale. libjpeg-turbo's scaled
// IDCT decodes at any M/8, which covers such a page at a fraction of the cost.

struct JpegScaledDecode {
  enum class Status {
    Decoded,    // image holds the picture, raw (EXIF orientation not applied)
    NotHandled, // a JPEG this path leaves to Qt's reader (CMYK and YCCK, where Adobe's
                // inversion and Qt's colour conversion must be matched exactly)
    Failed      // corrupt data or over the byte limit; reason says which
  };
  Status status = Status::Failed;
  QImage image; // RGB32, or Grayscale8 for greyscale JPEGs
  QString reason;
};

// Decodes at the smallest M/8 (M = 1..8) whose result covers `cover` (raw, unturned axes) in
// both directions; an invalid or empty cover decodes at full size. Neither the decoded pixels
// nor libjpeg's working memory (a progressive file keeps every coefficient) may exceed
// maxBytes. `bands` > 1 decodes horizontal bands on that many threads; the pixels are the
// same as with one.
[[nodiscard]] JpegScaledDecode DecodeJpegCovering(const QByteArray& bytes, QSize cover, qint64 maxBytes,
                                                  int bands = 1);

// The M (of M/8) that DecodeJpegCovering picks for a raw size and a cover.
[[nodiscard]] int JpegScaleEighths(QSize raw, QSize cover);
