/*
 * Builds one printed page with libvips: the photo is scaled to its box, then frame, texts and QR
 * picture are drawn on it, and the result is turned, flattened onto white and padded to the page.
 * libvips evaluates lazily, so most calls only extend a pipeline, and the pixels are computed when
 * they are written to memory at the end. Intermediate images belong to a holder that lives for one
 * call, while decoded and scaled frames stay with the object for later sheets. Each failing step
 * returns the libvips message.
 */
#include "VipsSheet.h"

#include <QHash>

#include <vips/vips.h>

#include <vector>

namespace {

// Owns the images of one sheet; libvips images are reference counted GObjects.
class Images {
public:
  Images() = default;
  // A copy would release the same references a second time.
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;
  ~Images() {
    for (VipsImage* image : m_owned) {
      g_object_unref(image);
    }
  }
  // Takes over the caller's reference and hands the pointer back. Null passes through unrecorded,
  // so a call can be wrapped first and tested afterwards.
  VipsImage* keep(VipsImage* image) {
    if (image) {
      m_owned.push_back(image);
    }
    return image;
  }

private:
  std::vector<VipsImage*> m_owned;
};

// libvips appends to its error buffer, so it is emptied after reading; otherwise the next message
// would still carry this one.
QString vipsError() {
  const QString reason = QString::fromUtf8(vips_error_buffer()).trimmed();
  vips_error_clear();
  return reason;
}

// A square counts as upright, on both sides of each comparison below.
bool landscape(int width, int height) { return height < width; }

VipsArrayDouble* white() {
  static const double values[3] = {255, 255, 255};
  static VipsArrayDouble* const array = vips_array_double_new(values, 3); // kept for the run
  return array;
}

// A text line as an RGBA overlay in the given colour.
VipsImage* textOverlay(Images& images, const QString& text, int emPixels, const double colour[3]) {
  VipsImage* mask = nullptr;
  // 72 dpi: one point is one pixel, so the font size is the em size in page pixels.
  const QByteArray font = QStringLiteral("Sans Bold %1").arg(emPixels).toUtf8();
  if (vips_text(&mask, text.toUtf8().constData(), "font", font.constData(), "dpi", 72, nullptr) != 0) {
    return nullptr;
  }
  images.keep(mask);
  VipsImage* paint = images.keep(vips_image_new_from_image(mask, colour, 3));
  VipsImage* coloured = nullptr;
  if (!paint || vips_bandjoin2(paint, mask, &coloured, nullptr) != 0) {
    return nullptr;
  }
  images.keep(coloured);
  VipsImage* tagged = nullptr;
  // The plain image took its interpretation from the mask; the sRGB tag makes the compositor read
  // the bands as colour and alpha.
  if (vips_copy(coloured, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
    return nullptr;
  }
  return images.keep(tagged);
}

// On success *base points to the new image; on failure it is unchanged. The former base stays with
// the holder.
bool over(Images& images, VipsImage** base, VipsImage* overlay, int x, int y) {
  VipsImage* out = nullptr;
  if (vips_composite2(*base, overlay, &out, VIPS_BLEND_MODE_OVER, "x", x, "y", y, nullptr) != 0) {
    return false;
  }
  *base = images.keep(out);
  return true;
}

} // namespace

struct VipsSheet::Frames {
  VipsImage* decoded = nullptr;
  QString path;
  // Key and value example: "1|3000|2000" is the frame turned by 90 degrees and scaled to
  // 3000x2000. The map owns one reference to each image.
  QHash<QString, VipsImage*> scaled; // "turned|w|h"
  ~Frames() {
    for (VipsImage* image : scaled) {
      g_object_unref(image);
    }
    if (decoded) {
      g_object_unref(decoded);
    }
  }
};

// The cache setting below applies to the whole process, not just to this object.
VipsSheet::VipsSheet() : m_frames(std::make_unique<Frames>()) {
  if (VIPS_INIT("ortivo-bench") != 0) {
    vips_error_clear();
  }
  // Every sheet reads its photo again, as the station does; no operation is served from a cache.
  vips_cache_set_max(0);
}

// Defined here, where Frames is complete, because the unique_ptr needs the full type to delete it.
VipsSheet::~VipsSheet() = default;

// An empty result means success. pageMade must not be null and is written only then.
std::optional<QString> VipsSheet::make(const Sheet& sheet, QSize* pageMade) {
  Images images;
  VipsImage* header = images.keep(vips_image_new_from_file(sheet.photoPath.toUtf8().constData(), nullptr));
  if (!header) {
    return vipsError();
  }
  int width = vips_image_get_width(header);
  int height = vips_image_get_height(header);
  // Some EXIF orientations swap the sides: a photo stored as 6000x4000 may be meant as 4000x6000.
  // vips_thumbnail applies that turn itself, so the comparison with the page needs the swapped
  // sizes too.
  if (vips_image_get_orientation_swap(header)) {
    std::swap(width, height);
  }
  const QSize page = sheet.page;
  // The long side is cut to three quarters: a 2400x1200 page leaves 1800x1200 for the photo, a
  // 1200x2400 page 1200x1800.
  const QSize box = sheet.fourByEight ? (landscape(page.width(), page.height())
                                             ? QSize(qRound(0.75 * page.width()), page.height())
                                             : QSize(page.width(), qRound(0.75 * page.height())))
                                      : page;
  // The photo stands as taken until everything is drawn on it, then turns to the page.
  const bool turn = !sheet.fourByEight && landscape(width, height) != landscape(page.width(), page.height());
  // An upright photo for a 3000x2000 page is made as 2000x3000, and the turn at the end brings it
  // to the page's size.
  const QSize target = turn ? box.transposed() : box;

  VipsImage* photo = nullptr;
  const QByteArray path = sheet.photoPath.toUtf8();
  // With a 6000x4000 photo and a 3000x2400 target, filling scales to 3600x2400 and crops 300
  // columns from each side, while fitting gives 3000x2000 and leaves a margin for later.
  const int status = sheet.fill ? vips_thumbnail(path.constData(), &photo, target.width(), "height", target.height(),
                                                 "crop", VIPS_INTERESTING_CENTRE, nullptr)
                                : vips_thumbnail(path.constData(), &photo, target.width(), "height", target.height(),
                                                 nullptr);
  if (status != 0) {
    return vipsError();
  }
  images.keep(photo);
  if (sheet.fourByEight) {
    VipsImage* placed = nullptr;
    // The photo goes to the top left and the remaining quarter turns white. From here on the image
    // has the page's size, so frame and texts are placed on the whole page.
    if (vips_embed(photo, &placed, 0, 0, page.width(), page.height(), "extend", VIPS_EXTEND_BACKGROUND, "background",
                   white(), nullptr) != 0) {
      return vipsError();
    }
    photo = images.keep(placed);
  }
  const int photoWidth = vips_image_get_width(photo);
  const int photoHeight = vips_image_get_height(photo);

  if (!sheet.framePath.isEmpty()) {
    if (m_frames->path != sheet.framePath) {
      VipsImage* decoded = vips_image_new_from_file(sheet.framePath.toUtf8().constData(), nullptr);
      if (!decoded) {
        return vipsError();
      }
      // Forces the decoding now and keeps the pixels, so later sheets with the same frame path do
      // not read the file again.
      VipsImage* inMemory = vips_image_copy_memory(decoded);
      g_object_unref(decoded);
      if (!inMemory) {
        return vipsError();
      }
      m_frames->decoded = inMemory;
      m_frames->path = sheet.framePath;
    }
    const int frameWidth = vips_image_get_width(m_frames->decoded);
    const int frameHeight = vips_image_get_height(m_frames->decoded);
    const bool frameTurns = landscape(photoWidth, photoHeight) != landscape(frameWidth, frameHeight);
    const QString key = QStringLiteral("%1|%2|%3").arg(frameTurns).arg(photoWidth).arg(photoHeight);
    VipsImage* frame = m_frames->scaled.value(key);
    if (!frame) {
      Images steps;
      VipsImage* source = m_frames->decoded;
      if (frameTurns) {
        VipsImage* turned = nullptr;
        if (vips_rot(source, &turned, VIPS_ANGLE_D90, nullptr) != 0) {
          return vipsError();
        }
        source = steps.keep(turned);
      }
      VipsImage* resized = nullptr;
      // Width and height are scaled separately so that the frame covers the photo exactly:
      // 3000x2000 onto 2400x1800 uses 0.8 and 0.9.
      if (vips_resize(source, &resized, double(photoWidth) / vips_image_get_width(source), "vscale",
                      double(photoHeight) / vips_image_get_height(source), nullptr) != 0) {
        return vipsError();
      }
      steps.keep(resized);
      // The pixel copy no longer depends on the steps, which are released at the end of this
      // block.
      frame = vips_image_copy_memory(resized);
      if (!frame) {
        return vipsError();
      }
      m_frames->scaled.insert(key, frame);
    }
    if (!over(images, &photo, frame, 0, 0)) {
      return vipsError();
    }
  }

  // The date and the number along the bottom, the info line above them.
  const double green[3] = {0, 200, 0};
  const int em = 45;
  int textTop = photoHeight - 100;
  const int left = 50;
  for (int line = 0; line < sheet.texts.size(); ++line) {
    VipsImage* text = textOverlay(images, sheet.texts[line], em, green);
    if (!text) {
      return vipsError();
    }
    const int x = line == 1 ? photoWidth - left - vips_image_get_width(text) : left;
    const int y = line == 2 ? textTop - 20 - vips_image_get_height(text) : textTop;
    if (line == 2) {
      textTop = y;
    }
    if (!over(images, &photo, text, std::max(0, x), std::max(0, y))) {
      return vipsError();
    }
  }

  if (!sheet.qrPath.isEmpty()) {
    VipsImage* qr = images.keep(vips_image_new_from_file(sheet.qrPath.toUtf8().constData(), nullptr));
    if (!qr) {
      return vipsError();
    }
    // A fraction of 0.18 of a 3000x2000 photo gives a side of 360. At least one pixel is kept, as
    // a scale of zero cannot be resized to.
    const int side = std::max(1, int(std::min(photoWidth, photoHeight) * sheet.qrFraction));
    VipsImage* resized = nullptr;
    if (vips_resize(qr, &resized, double(side) / vips_image_get_width(qr), "vscale",
                    double(side) / vips_image_get_height(qr), nullptr) != 0) {
      return vipsError();
    }
    images.keep(resized);
    if (!over(images, &photo, resized, photoWidth - left - side, std::max(0, textTop - 20 - side))) {
      return vipsError();
    }
  }

  if (turn) {
    VipsImage* turned = nullptr;
    if (vips_rot(photo, &turned, VIPS_ANGLE_D90, nullptr) != 0) {
      return vipsError();
    }
    photo = images.keep(turned);
  }
  VipsImage* flat = nullptr;
  // Compositing leaves an alpha band. It is removed before the padding, whose background has three
  // values, one per colour band.
  if (vips_image_hasalpha(photo)) {
    if (vips_flatten(photo, &flat, "background", white(), nullptr) != 0) {
      return vipsError();
    }
    photo = images.keep(flat);
  }
  if (!sheet.fill && !sheet.fourByEight) {
    VipsImage* placed = nullptr;
    // Centres the fitted photo, after the turn so that both sizes have the same orientation:
    // 3000x2000 on a 3000x2400 page gets 200 white rows above and below.
    const int x = (page.width() - vips_image_get_width(photo)) / 2;
    const int y = (page.height() - vips_image_get_height(photo)) / 2;
    if (vips_embed(photo, &placed, x, y, page.width(), page.height(), "extend", VIPS_EXTEND_BACKGROUND, "background",
                   white(), nullptr) != 0) {
      return vipsError();
    }
    photo = images.keep(placed);
  }
  VipsImage* bytes = nullptr;
  if (vips_cast(photo, &bytes, VIPS_FORMAT_UCHAR, nullptr) != 0) {
    return vipsError();
  }
  images.keep(bytes);
  size_t size = 0;
  // This runs the pipeline, so a photo that fails to decode may be noticed only here. The buffer
  // is then freed, as the caller wants just the page's size.
  void* pixels = vips_image_write_to_memory(bytes, &size);
  if (!pixels) {
    return vipsError();
  }
  *pageMade = QSize(vips_image_get_width(bytes), vips_image_get_height(bytes));
  g_free(pixels);
  return std::nullopt;
}
