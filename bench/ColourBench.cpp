/*
 * Measures how long the colour adjustment takes on large photos. Each photo is decoded once, then
 * every template variant is applied to fresh copies of it for several passes, and the fastest pass
 * is printed with its throughput. The variants separate the table-based settings from hue, so
 * their costs can be compared.
 */
#include "BenchCommands.h"

#include "ColorAdjustment.h"
#include "PhotoLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Variant {
  const char* name;
  TColorTemplate colorTemplate;
};

// The full variant starts as a copy of the table variant, so the difference between those two
// columns is the cost added by hue and saturation.
std::vector<Variant> variants() {
  TColorTemplate tables; // everything that is a lookup table
  tables.RGBLevels = {10, 1.2f, 245, 0, 255};
  tables.RedLevels.OutHighlight = 250;
  tables.Bright = 10;
  tables.Contrast = 20;
  tables.Gamma = 1.1f;
  TColorTemplate full = tables; // plus the per-pixel hue and saturation
  full.Hue = 15;
  full.Saturat = 30;
  TColorTemplate hueOnly;
  hueOnly.Hue = 15;
  return {{"tables", tables}, {"hue", hueOnly}, {"full", full}};
}

// The best pass: on a shared machine the slower ones measure the neighbours.
double bestOf(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

} // namespace

int runColourBench(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    std::fputs("colour: IMAGE_DIR missing\n", stderr);
    return 2;
  }
  const QDir images(arguments.first());
  int repeat = 5;
  if (arguments.size() >= 3 && arguments[1] == QLatin1String("--repeat")) {
    // Text that is not a number converts to 0 and is raised to 1, so there is at least one pass
    // and bestOf never gets an empty list.
    repeat = std::max(1, arguments[2].toInt());
  }
  QStringList photos;
  for (const QString& name : images.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    const QSize size = QImageReader(images.filePath(name)).size();
    // Only the image header is needed for the size. An unreadable file reports -1 x -1, whose
    // product of 1 falls below the limit; 6000 x 4000 gives 24,000,000 and passes.
    if (qint64{size.width()} * size.height() >= 20'000'000) {
      photos.append(images.filePath(name));
    }
  }
  if (photos.isEmpty()) {
    std::fputs("colour: no photos of 20 megapixels or more\n", stderr);
    return 2;
  }

  const std::vector<Variant> kinds = variants();
  std::printf("colour: best of %d passes per template, ms (megapixels per second)\n", repeat);
  std::printf("%-28s %6s %8s", "photo", "MP", "decode");
  for (const Variant& kind : kinds) {
    std::printf(" %18s", kind.name);
  }
  std::printf("\n");
  for (const QString& path : photos) {
    QElapsedTimer timer;
    timer.start();
    const auto decoded = LoadPhotoForPrint(path, 0, nullptr);
    const double decodeMs = timer.nsecsElapsed() / 1e6;
    if (!decoded) {
      std::printf("%-28s  not loaded: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(decoded.error().reason));
      continue;
    }
    const double megapixels = decoded->width() * double(decoded->height()) / 1e6;
    std::printf("%-28s %6.1f %8.1f", qPrintable(QFileInfo(path).fileName()), megapixels, decodeMs);
    for (const Variant& kind : kinds) {
      std::vector<double> times;
      for (int pass = 0; pass < repeat; ++pass) {
        // The deep copy is made before the clock restarts, so it is not timed, and each pass
        // starts from the unadjusted pixels.
        QImage picture = decoded->copy();
        TColorTemplate colorTemplate = kind.colorTemplate;
        timer.restart();
        ApplyColorTemplate(picture, colorTemplate);
        times.push_back(timer.nsecsElapsed() / 1e6);
      }
      const double ms = bestOf(times);
      // For example, 24 megapixels in 48 ms are 500 megapixels per second.
      std::printf(" %8.1f (%7.1f)", ms, megapixels / (ms / 1000.0));
    }
    std::printf("\n");
  }
  return 0;
}
