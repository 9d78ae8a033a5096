#include "JpegScaledDecoder.h"

#include "LargePicture.h"

#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct ErrorManager {
  jpeg_error_mgr pub{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX]{};
};

extern "C" void onJpegError(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings (a stray byte before a marker, a restart marker out of place) are not printed to the
// terminal: the decode goes on as Qt's reader does, and a cut-off file is caught before.
extern "C" void onJpegMessage(j_common_ptr) {}

std::uint64_t outputDimension(unsigned int side, int eighths) {
  return (std::uint64_t{side} * static_cast<unsigned>(eighths) + 7) / 8;
}

// One libjpeg decompressor. The caller owns the QImage so that a longjmp out of libjpeg never
// skips a destructor: everything below setjmp is plain data.
struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager error;
};

enum class Step { Ok, NotHandled, Failed };

// Reads the header and sets the scale and output colour space.
Step readHeader(Decompressor& d, const QByteArray& bytes, QSize cover, qint64 maxBytes, int* eighths) {
  d.cinfo.err = jpeg_std_error(&d.error.pub);
  d.error.pub.error_exit = onJpegError;
  d.error.pub.output_message = onJpegMessage;
  if (setjmp(d.error.jump)) {
    return Step::Failed;
  }
  jpeg_create_decompress(&d.cinfo);
  // A progressive file keeps all its coefficients in memory; a forged header must not make
  // libjpeg take gigabytes for them.
  d.cinfo.mem->max_memory_to_use = static_cast<long>(std::min<qint64>(maxBytes, 0x7fffffff));
  jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.cinfo, TRUE);
  if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK) {
    return Step::NotHandled;
  }
  d.cinfo.out_color_space = d.cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  *eighths = JpegScaleEighths(QSize(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height)),
                              cover);
  d.cinfo.scale_num = static_cast<unsigned>(*eighths);
  d.cinfo.scale_denom = 8;
  const std::uint64_t pixels =
      outputDimension(d.cinfo.image_width, *eighths) * outputDimension(d.cinfo.image_height, *eighths);
  if (pixels * 4 > static_cast<std::uint64_t>(maxBytes)) {
    std::snprintf(d.error.message, sizeof d.error.message, "too many pixels");
    return Step::Failed;
  }
  jpeg_calc_output_dimensions(&d.cinfo);
  return Step::Ok;
}

// The rows of the output picture, taken before any band starts: QImage::scanLine() would
// touch the image's shared state from every thread.
struct Rows {
  uchar* base;
  qsizetype stride;
};

// Decodes rows [first, last) of the output. A band after the first skips its leading rows:
// libjpeg then only entropy-decodes them.
bool decodeRows(Decompressor& d, Rows target, unsigned first, unsigned last) {
  if (setjmp(d.error.jump)) {
    return false;
  }
  jpeg_start_decompress(&d.cinfo);
  while (d.cinfo.output_scanline < first) {
    if (jpeg_skip_scanlines(&d.cinfo, first - d.cinfo.output_scanline) == 0) {
      return false;
    }
  }
  JSAMPROW rows[16];
  while (d.cinfo.output_scanline < last) {
    const unsigned count = std::min<unsigned>({16u, last - d.cinfo.output_scanline,
                                               static_cast<unsigned>(d.cinfo.rec_outbuf_height)});
    for (unsigned i = 0; i < count; ++i) {
      rows[i] = target.base + target.stride * static_cast<qsizetype>(d.cinfo.output_scanline + i);
    }
    if (jpeg_read_scanlines(&d.cinfo, rows, count) == 0) {
      return false;
    }
  }
  if (last == d.cinfo.output_height) {
    jpeg_finish_decompress(&d.cinfo);
  } else {
    jpeg_abort_decompress(&d.cinfo);
  }
  return true;
}

QString failure(const Decompressor& d) {
  return QString::fromLatin1(d.error.message[0] != '\0' ? d.error.message : "JPEG decoding failed");
}

struct DecompressorGuard {
  Decompressor& d;
  ~DecompressorGuard() { jpeg_destroy_decompress(&d.cinfo); }
};

} // namespace

int JpegScaleEighths(QSize raw, QSize cover) {
  if (!cover.isValid() || cover.isEmpty() || raw.isEmpty()) {
    return 8;
  }
  for (int eighths = 1; eighths < 8; ++eighths) {
    if (outputDimension(static_cast<unsigned>(raw.width()), eighths) >= static_cast<std::uint64_t>(cover.width()) &&
        outputDimension(static_cast<unsigned>(raw.height()), eighths) >= static_cast<std::uint64_t>(cover.height())) {
      return eighths;
    }
  }
  return 8;
}

JpegScaledDecode DecodeJpegCovering(const QByteArray& bytes, QSize cover, qint64 maxBytes, int bands) {
  JpegScaledDecode result;
  Decompressor first;
  const DecompressorGuard firstGuard{first};
  int eighths = 8;
  switch (readHeader(first, bytes, cover, maxBytes, &eighths)) {
  case Step::NotHandled:
    result.status = JpegScaledDecode::Status::NotHandled;
    return result;
  case Step::Failed:
    result.reason = failure(first);
    return result;
  case Step::Ok:
    break;
  }
  const unsigned height = first.cinfo.output_height;
  const QImage::Format format =
      first.cinfo.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
  QImage image = NewLargePicture(QSize(static_cast<int>(first.cinfo.output_width), static_cast<int>(height)), format);
  if (image.isNull()) {
    result.reason = QStringLiteral("out of memory");
    return result;
  }
  // A progressive file is entropy-decoded whole before its first row comes out, so extra bands
  // would only repeat that work; a small picture is not worth a thread.
  if (first.cinfo.progressive_mode || height < 256) {
    bands = 1;
  }
  bands = std::clamp(bands, 1, 8);
  const Rows target{image.bits(), image.bytesPerLine()};
  std::vector<Decompressor> others(static_cast<std::size_t>(bands - 1));
  bool ok = true;
  for (std::size_t i = 0; i < others.size() && ok; ++i) {
    int sameEighths = 8;
    ok = readHeader(others[i], bytes, cover, maxBytes, &sameEighths) == Step::Ok && sameEighths == eighths;
    if (!ok) {
      result.reason = failure(others[i]);
    }
  }
  if (ok) {
    std::vector<std::thread> threads;
    std::vector<unsigned char> bandOk(others.size(), 0);
    for (std::size_t i = 0; i < others.size(); ++i) {
      const unsigned from = static_cast<unsigned>(std::uint64_t{height} * (i + 1) / static_cast<unsigned>(bands));
      const unsigned to = static_cast<unsigned>(std::uint64_t{height} * (i + 2) / static_cast<unsigned>(bands));
      threads.emplace_back([&, i, from, to] { bandOk[i] = decodeRows(others[i], target, from, to) ? 1 : 0; });
    }
    const unsigned firstEnd = static_cast<unsigned>(std::uint64_t{height} / static_cast<unsigned>(bands));
    ok = decodeRows(first, target, 0, bands == 1 ? height : firstEnd);
    if (!ok) {
      result.reason = failure(first);
    }
    for (std::size_t i = 0; i < threads.size(); ++i) {
      threads[i].join();
      if (ok && !bandOk[i]) {
        ok = false;
        result.reason = failure(others[i]);
      }
    }
  }
  // Never created ones are all zero, which libjpeg's destroy accepts.
  for (Decompressor& other : others) {
    jpeg_destroy_decompress(&other.cinfo);
  }
  if (!ok) {
    return result;
  }
  result.status = JpegScaledDecode::Status::Decoded;
  result.image = std::move(image);
  return result;
}
