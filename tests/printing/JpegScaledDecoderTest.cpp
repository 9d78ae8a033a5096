#include "JpegScaledDecoder.h"
#include "PhotoLoader.h"
#include "ExifOrientation.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>

namespace {

// A photo-like picture: smooth gradients with fine texture, and a white block in the top-left
// corner that shows which way the picture stands.
QImage scene(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int texture = ((x * 7 + y * 13) % 17) - 8;
      line[x] = qRgb(std::clamp(40 + 150 * x / width + texture, 0, 255), std::clamp(60 + 120 * y / height, 0, 255),
                     std::clamp(200 - 120 * x / width + texture, 0, 255));
    }
  }
  for (int y = 0; y < height / 5; ++y) {
    for (int x = 0; x < width / 5; ++x) {
      image.setPixel(x, y, qRgb(255, 255, 255));
    }
  }
  return image;
}

enum class Kind { Baseline420, Baseline444, Progressive, Greyscale, Cmyk };

const char* kindName(Kind kind) {
  switch (kind) {
  case Kind::Baseline420: return "baseline 4:2:0";
  case Kind::Baseline444: return "baseline 4:4:4";
  case Kind::Progressive: return "progressive";
  case Kind::Greyscale: return "greyscale";
  case Kind::Cmyk: return "Adobe CMYK";
  }
  return "?";
}

// Written through libjpeg itself, to get the layouts cameras and editors write (Qt's writer only
// makes baseline YCbCr).
QByteArray writeJpeg(const QImage& picture, Kind kind) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width());
  cinfo.image_height = static_cast<JDIMENSION>(picture.height());
  cinfo.input_components = kind == Kind::Greyscale ? 1 : (kind == Kind::Cmyk ? 4 : 3);
  cinfo.in_color_space = kind == Kind::Greyscale ? JCS_GRAYSCALE : (kind == Kind::Cmyk ? JCS_CMYK : JCS_RGB);
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  if (kind == Kind::Baseline444) {
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
  }
  if (kind == Kind::Progressive) {
    jpeg_simple_progression(&cinfo);
  }
  if (kind == Kind::Cmyk) {
    cinfo.write_Adobe_marker = TRUE; // Photoshop's inverted CMYK, as Qt's reader expects
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(picture.width()) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(cinfo.next_scanline)));
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = pixels[x];
      unsigned char* out = row.data() + x * cinfo.input_components;
      if (kind == Kind::Greyscale) {
        out[0] = static_cast<unsigned char>(qGray(p));
      } else if (kind == Kind::Cmyk) {
        const int k = 255 - std::max({qRed(p), qGreen(p), qBlue(p)});
        const auto ink = [k](int c) { return k == 255 ? 0 : (255 - c - k) * 255 / (255 - k); };
        // Adobe stores 255 - ink
        out[0] = static_cast<unsigned char>(255 - ink(qRed(p)));
        out[1] = static_cast<unsigned char>(255 - ink(qGreen(p)));
        out[2] = static_cast<unsigned char>(255 - ink(qBlue(p)));
        out[3] = static_cast<unsigned char>(255 - k);
      } else {
        out[0] = static_cast<unsigned char>(qRed(p));
        out[1] = static_cast<unsigned char>(qGreen(p));
        out[2] = static_cast<unsigned char>(qBlue(p));
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&cinfo, &pointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  std::free(buffer);
  return bytes;
}

// What Qt's reader makes of the whole file, upright, scaled smoothly to `size`: the page a
// full decode would have printed from.
QImage wholeDecodeScaled(const QByteArray& bytes, QSize size) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read()
      .convertToFormat(QImage::Format_RGB32)
      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double meanAbsoluteDifference(const QImage& a, const QImage& b) {
  const QImage left = a.convertToFormat(QImage::Format_RGB32);
  const QImage right = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) {
      const QRgb p = left.pixel(x, y);
      const QRgb q = right.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * left.width() * left.height());
}

struct DecodeCase {
  Kind kind;
  quint16 orientation; // 0: no Exif segment
  QSize needed;        // upright
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << kindName(c.kind) << ", orientation " << c.orientation << ", " << c.needed.width() << "x"
      << c.needed.height();
}

class ReducedJpegDecode : public ::testing::TestWithParam<DecodeCase> {};

// Every layout comes out at exactly the size asked for, turned as the camera says, and looking
// like the whole photo scaled down.
TEST_P(ReducedJpegDecode, MatchesTheWholeDecodeScaledDown) {
  const DecodeCase& c = GetParam();
  QByteArray bytes = writeJpeg(scene(960, 640), c.kind);
  if (c.orientation != 0) {
    bytes = WithExifOrientation(bytes, c.orientation);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();

  const auto photo = LoadPhotoForPrint(path, 0, nullptr, [&c](QSize) { return c.needed; });
  ASSERT_TRUE(photo.has_value()) << photo.error().reason.toStdString();
  ASSERT_EQ(photo->size(), c.needed);
  EXPECT_EQ(photo->format(), QImage::Format_RGB32);
  const QImage reference = wholeDecodeScaled(bytes, c.needed);
  EXPECT_LT(meanAbsoluteDifference(*photo, reference), 2.0);
  // The white corner block lands where the whole decode puts it.
  const int w = c.needed.width();
  const int h = c.needed.height();
  for (const QPoint corner : {QPoint(w / 20, h / 20), QPoint(w - 1 - w / 20, h / 20), QPoint(w / 20, h - 1 - h / 20),
                              QPoint(w - 1 - w / 20, h - 1 - h / 20)}) {
    EXPECT_NEAR(qGray(photo->pixel(corner)), qGray(reference.pixel(corner)), 12) << corner.x() << "," << corner.y();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReducedJpegDecode,
    ::testing::Values(
        // 600 of 960: 5/8 exactly; 700: 6/8 and a smooth step down; 130: 1/8 and a step down
        DecodeCase{Kind::Baseline420, 0, QSize(600, 400)}, DecodeCase{Kind::Baseline420, 0, QSize(700, 467)},
        DecodeCase{Kind::Baseline420, 0, QSize(130, 87)}, DecodeCase{Kind::Baseline444, 0, QSize(700, 467)},
        DecodeCase{Kind::Progressive, 0, QSize(700, 467)}, DecodeCase{Kind::Greyscale, 0, QSize(700, 467)},
        DecodeCase{Kind::Cmyk, 0, QSize(700, 467)}, DecodeCase{Kind::Baseline420, 6, QSize(467, 700)},
        DecodeCase{Kind::Baseline420, 8, QSize(467, 700)}, DecodeCase{Kind::Progressive, 3, QSize(700, 467)},
        DecodeCase{Kind::Baseline420, 2, QSize(700, 467)}, DecodeCase{Kind::Baseline420, 5, QSize(467, 700)}));

TEST(JpegScaleEighths, PicksTheSmallestScaleThatCovers) {
  EXPECT_EQ(JpegScaleEighths(QSize(6000, 4000), QSize(3492, 2328)), 5) << "A4 from a 24-megapixel photo";
  EXPECT_EQ(JpegScaleEighths(QSize(6000, 4000), QSize(3751, 10)), 6);
  EXPECT_EQ(JpegScaleEighths(QSize(6000, 4000), QSize(750, 500)), 1);
  EXPECT_EQ(JpegScaleEighths(QSize(6000, 4000), QSize(6000, 4000)), 8);
  EXPECT_EQ(JpegScaleEighths(QSize(6000, 4000), QSize()), 8) << "no cover: full size";
  EXPECT_EQ(JpegScaleEighths(QSize(7, 5), QSize(1, 1)), 1) << "rounded up, never a pixel short";
}

// Bands decode on several threads; each skips to its first row. The pixels must be those of one
// pass from the top, for every chroma layout (fancy upsampling reads the rows around a band's
// edge) and for heights that do not split evenly.
TEST(DecodeJpegCovering, BandsGiveTheSamePixelsAsOnePass) {
  for (const Kind kind : {Kind::Baseline420, Kind::Baseline444, Kind::Greyscale}) {
    for (const QSize size : {QSize(640, 997), QSize(1200, 800)}) {
      const QByteArray bytes = writeJpeg(scene(size.width(), size.height()), kind);
      for (const QSize cover : {QSize(), QSize(size.width() * 5 / 8, size.height() * 5 / 8)}) {
        const JpegScaledDecode one = DecodeJpegCovering(bytes, cover, qint64{1} << 30, 1);
        ASSERT_EQ(one.status, JpegScaledDecode::Status::Decoded) << one.reason.toStdString();
        for (const int bands : {2, 3}) {
          const JpegScaledDecode several = DecodeJpegCovering(bytes, cover, qint64{1} << 30, bands);
          ASSERT_EQ(several.status, JpegScaledDecode::Status::Decoded) << several.reason.toStdString();
          EXPECT_TRUE(several.image == one.image)
              << kindName(kind) << " " << size.width() << "x" << size.height() << ", " << bands << " bands";
        }
      }
    }
  }
}

TEST(DecodeJpegCovering, HostileFilesFailWithAReasonOrAreLeftToQt) {
  const QByteArray good = writeJpeg(scene(320, 240), Kind::Baseline420);
  EXPECT_EQ(DecodeJpegCovering(writeJpeg(scene(64, 48), Kind::Cmyk), QSize(40, 30), qint64{1} << 30).status,
            JpegScaledDecode::Status::NotHandled);

  // No frame header at all.
  const JpegScaledDecode noFrame = DecodeJpegCovering(QByteArray("\xFF\xD8\xFF\xD9", 4), QSize(10, 10), 1 << 30);
  EXPECT_EQ(noFrame.status, JpegScaledDecode::Status::Failed);
  EXPECT_FALSE(noFrame.reason.isEmpty());

  // Forged frame headers: refused before any pixel memory is taken, and a progressive file,
  // whose coefficients libjpeg keeps whole, cannot make it take gigabytes for them either.
  const auto forged = [](Kind kind, const char* side) {
    QByteArray bytes = writeJpeg(scene(64, 48), kind);
    const qsizetype sof =
        std::max(bytes.indexOf(QByteArray("\xFF\xC0", 2)), bytes.indexOf(QByteArray("\xFF\xC2", 2)));
    EXPECT_GT(sof, 0);
    bytes.replace(sof + 5, 4, QByteArray(side, 2) + QByteArray(side, 2));
    return bytes;
  };
  for (const Kind kind : {Kind::Baseline420, Kind::Progressive}) {
    const JpegScaledDecode huge = DecodeJpegCovering(forged(kind, "\xEA\x60"), QSize(), qint64{256} << 20);
    EXPECT_EQ(huge.status, JpegScaledDecode::Status::Failed) << "60000 x 60000, " << kindName(kind);
  }
  // 20000 x 20000 at 1/8 is only 2500 x 2500 pixels, but 1.2 GB of coefficients.
  const JpegScaledDecode coefficients =
      DecodeJpegCovering(forged(Kind::Progressive, "\x4E\x20"), QSize(2500, 2500), qint64{256} << 20, 2);
  EXPECT_EQ(coefficients.status, JpegScaledDecode::Status::Failed);
  EXPECT_FALSE(coefficients.reason.isEmpty());

  // Scan data overwritten with a marker that cannot appear there.
  QByteArray broken = good;
  const qsizetype sos = broken.indexOf(QByteArray("\xFF\xDA", 2));
  ASSERT_GT(sos, 0);
  broken.replace(sos + 40, 2, QByteArray("\xFF\xC4", 2));
  const JpegScaledDecode damaged = DecodeJpegCovering(broken, QSize(200, 150), qint64{1} << 30, 2);
  EXPECT_NE(damaged.status, JpegScaledDecode::Status::NotHandled);
  if (damaged.status == JpegScaledDecode::Status::Decoded) {
    EXPECT_EQ(damaged.image.size(), QSize(200, 150)) << "libjpeg may carry on past damage, as Qt's reader does";
  }
}

} // namespace
