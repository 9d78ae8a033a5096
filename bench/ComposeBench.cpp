/*
 * Times the making of whole print pages, from photo file to finished page in memory, for each
 * paper size. The station's own loader and composer run against a memory printer; when built in,
 * libvips makes the same sheets as a comparison. Every sheet adds one sample, and each paper size
 * is summed up by medians. The first failed sheet ends the run with exit code 1.
 */
#include "BenchCommands.h"
#include "MemoryPrinterBackend.h"

#include "FramePictureCache.h"
#include "PageComposer.h"
#include "PageLayout.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"
#ifdef ORTIVO_BENCH_VIPS
#include "VipsSheet.h"
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Indexed by the same paper number as PaperDimensions, so both must keep the same order and this
// list must cover every entry there.
const char* const kPaperNames[] = {"4x6", "5x7", "6x8", "6x9", "4x8", "A6", "A5", "A4"};

// Camera-sized photos: the set's pictures of 20 megapixels or more, in name order.
QStringList benchPhotos(const QDir& dir, int count) {
  QStringList photos;
  for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name)) {
    const QString path = dir.filePath(name);
    const auto bytes = ReadImageFile(path);
    // A file that cannot be read becomes an error result, so the test below skips it just like one
    // whose size cannot be determined.
    const auto size = bytes ? UprightImageSize(*bytes, path) : ImageResult<QSize>(tl::unexpected(ImageLoadError{}));
    if (size && qint64{size->width()} * size->height() >= 20'000'000 && photos.size() < count) {
      photos.append(path);
    }
  }
  return photos;
}

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2500.
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Sample {
  double wallMs = 0;
  double cpuMs = 0;
};

// Runs `sheet` and measures it: wall time and the CPU time of the whole process (every thread).
template <typename Sheet>
bool measure(std::vector<Sample>& samples, Sheet&& sheet) {
  QElapsedTimer timer;
  const double cpu = processCpuMs();
  timer.start();
  const bool ok = sheet();
  // The braces evaluate left to right, so the wall time is read before the CPU clock. CPU time can
  // exceed wall time: four threads busy for 10 ms count as about 40 ms. A failed sheet is recorded
  // too; the caller has to act on the returned flag.
  samples.push_back({timer.nsecsElapsed() / 1e6, processCpuMs() - cpu});
  return ok;
}

Sample median(std::vector<Sample> samples) {
  if (samples.empty()) {
    return {};
  }
  const auto middle = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An odd count takes the middle value, an even one the mean of the middle two: 1, 2, 3, 4
    // gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  };
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const Sample& s : samples) {
    wall.push_back(s.wallMs);
    cpu.push_back(s.cpuMs);
  }
  // Wall and CPU medians are found separately, so the two figures may come from different sheets.
  return {middle(wall), middle(cpu)};
}

} // namespace

int runComposeBench(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    std::fputs("compose: IMAGE_DIR missing\n", stderr);
    return 2;
  }
  const QDir images(arguments.first());
  int dpi = 300;
  int repeats = 5;
  int photoCount = 3;
  int printMode = 1;
  QString outFolder;
  QString onlyPaper;
  // Options are read as name and value pairs. A last name without a value is ignored, and an
  // unknown name is skipped together with its value.
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--dpi")) {
      dpi = arguments[i + 1].toInt();
    } else if (arguments[i] == QLatin1String("--repeat")) {
      repeats = arguments[i + 1].toInt();
    } else if (arguments[i] == QLatin1String("--photos")) {
      photoCount = arguments[i + 1].toInt();
    } else if (arguments[i] == QLatin1String("--mode")) {
      printMode = arguments[i + 1] == QLatin1String("fit") ? 0 : 1;
    } else if (arguments[i] == QLatin1String("--out")) {
      outFolder = arguments[i + 1];
    } else if (arguments[i] == QLatin1String("--paper")) {
      onlyPaper = arguments[i + 1];
    }
  }
  const QStringList photos = benchPhotos(images, photoCount);
  // A value that is not a number converts to 0, so a mistyped --dpi or --repeat is caught here,
  // and --photos 0 ends here through the empty list.
  if (photos.isEmpty() || dpi <= 0 || repeats < 1) {
    std::fputs("compose: no photos of 20 megapixels or more (or a bad --dpi / --repeat)\n", stderr);
    return 2;
  }

  QTemporaryDir home;
  const QString qrPath = images.filePath(QStringLiteral("qr.jpg"));
  // The QR picture is placed in a temporary program folder under the name qrcode.bmp; its bytes
  // are copied unchanged. The folder is removed when this function returns.
  const bool haveQr = QFile::exists(qrPath) && QFile::copy(qrPath, home.filePath(QStringLiteral("qrcode.bmp")));
  const QString framePath = images.filePath(QStringLiteral("frame.png"));
  const bool haveFrame = QFile::exists(framePath);
  FramePictureCache frames;
  ComposeEnvironment environment;
  environment.frames = &frames;
  environment.settings.programFolder = home.path() + u'/';
  // The fixed date and greeting appear again in the texts given to libvips below. Change them in
  // both places, or the two sides no longer draw the same sheet.
  environment.settings.printDate = QDate(2016, 5, 8);
  environment.settings.Info = QStringLiteral("欢迎光临");
  environment.settings.PrintMode = printMode;
  environment.settings.PrintInfo = true;
  environment.settings.PrintPhotoID = true;
  environment.settings.PrintQrcode = true;
  // A log callback that does nothing keeps log writing out of the measured times.
  environment.addLog = [](const QString&, const QString&, bool) {};

  std::printf("compose: %s mode, frame %s, QR %s, text on, pages at %d dpi, %lld photos x %d repetitions\n",
              printMode == 0 ? "fit" : "fill", haveFrame ? "yes" : "no", haveQr ? "yes" : "no", dpi,
              static_cast<long long>(photos.size()), repeats);
  std::printf("each sheet: from the photo file to the finished page in memory (decode included)\n");
  std::printf("medians per sheet in ms; cpu = CPU time of all threads; load = the station's part spent decoding\n");
#ifdef ORTIVO_BENCH_VIPS
  VipsSheet vips;
  std::printf("%-5s %11s %11s %11s %11s %11s %8s\n", "paper", "station", "(cpu)", "(load)", "libvips", "(cpu)",
              "ratio");
#else
  std::printf("%-5s %11s %11s %11s   (libvips not built in: no peer figures)\n", "paper", "station", "(cpu)",
              "(load)");
#endif

  for (int paper = 0; paper < static_cast<int>(PaperDimensions.size()); ++paper) {
    if (!onlyPaper.isEmpty() && onlyPaper != QLatin1String(kPaperNames[paper])) {
      continue;
    }
    const PaperDimension size = PaperDimensions[static_cast<std::size_t>(paper)];
    const QSize page(InchesToPixels(size.shortSide, dpi), InchesToPixels(size.longSide, dpi));
    MemoryPrinterBackend backend(page, dpi);
    // The backend lives for one paper size only, so the environment has to be pointed at the new
    // one before any sheet is composed.
    environment.backend = &backend;
    std::vector<Sample> station;
    std::vector<Sample> peer;
    std::vector<Sample> loading;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      for (const QString& path : photos) {
        QString failure;
        const bool ok = measure(station, [&] {
          ImageResult<QImage> photo;
          // This measurement lies inside the station's, so the load time is a part of the station
          // time and must not be added to it. Its return value is not needed because the photo
          // itself is tested next.
          measure(loading, [&] {
            // The callback tells the loader how many pixels this page and print mode call for,
            // once the photo's own size is known.
            photo = LoadPhotoForPrint(path, 0, nullptr, [&](QSize units) {
              return PhotoPixelsForPage(units, page, paper, printMode);
            });
            return photo.has_value();
          });
          if (!photo) {
            failure = photo.error().reason;
            return false;
          }
          const auto printed = ComposeAndPrintSingle(environment, QStringLiteral("Memory"), paper, 1,
                                                     QStringLiteral("bench"), haveFrame ? framePath : QString(),
                                                     QFileInfo(path).baseName(), *photo);
          if (!printed) {
            failure = printed.error();
          }
          return printed.has_value();
        });
        if (!ok) {
          std::printf("%s: %s failed: %s\n", kPaperNames[paper], qPrintable(path), qPrintable(failure));
          // Stopping here, before the table row is printed, keeps the sample of a failed sheet out
          // of every printed median.
          return 1;
        }
        // Pages are saved in the first repetition only and after the measurement ends, so writing
        // files does not count. Photo "a" on 4x6 becomes "a-4x6.jpg".
        if (repeat == 0 && !outFolder.isEmpty()) {
          backend.lastPage().save(QDir(outFolder).filePath(
              QStringLiteral("%1-%2.jpg").arg(QFileInfo(path).baseName(), QLatin1String(kPaperNames[paper]))));
        }
#ifdef ORTIVO_BENCH_VIPS
        // The sheet gets the same photo, frame, QR picture, page size and fill mode as the
        // station's page, since the ratio only means something for equal work.
        VipsSheet::Sheet sheet;
        sheet.photoPath = path;
        sheet.framePath = haveFrame ? framePath : QString();
        sheet.qrPath = haveQr ? qrPath : QString();
        sheet.page = page;
        sheet.fourByEight = paper == kPaper4x8;
        sheet.fill = printMode == 1;
        sheet.qrFraction = QrCodeFraction(paper);
        sheet.texts = {QStringLiteral("2016-05-08"), QFileInfo(path).baseName(), QStringLiteral("欢迎光临")};
        QSize made;
        std::optional<QString> vipsFailure;
        measure(peer, [&] {
          vipsFailure = vips.make(sheet, &made);
          // make() returns a failure text, so an empty optional means success.
          return !vipsFailure;
        });
        if (vipsFailure) {
          std::printf("%s: libvips failed on %s: %s\n", kPaperNames[paper], qPrintable(path), qPrintable(*vipsFailure));
          return 1;
        }
        // A page of the wrong size is reported but does not stop the run, and its sample still
        // counts.
        if (made != page) {
          std::printf("%s: libvips made %dx%d instead of %dx%d\n", kPaperNames[paper], made.width(), made.height(),
                      page.width(), page.height());
        }
#endif
      }
    }
    // With the defaults, 3 photos times 5 repetitions give 15 samples, and the median is the
    // eighth in sorted order.
    const Sample ours = median(station);
    const Sample load = median(loading);
#ifdef ORTIVO_BENCH_VIPS
    const Sample theirs = median(peer);
    // A ratio above 1 means the station was slower: 120 ms against 100 ms prints 1.20x.
    std::printf("%-5s %11.1f %11.1f %11.1f %11.1f %11.1f %7.2fx\n", kPaperNames[paper], ours.wallMs, ours.cpuMs,
                load.wallMs, theirs.wallMs, theirs.cpuMs, ours.wallMs / theirs.wallMs);
#else
    std::printf("%-5s %11.1f %11.1f %11.1f\n", kPaperNames[paper], ours.wallMs, ours.cpuMs, load.wallMs);
#endif
  }
  std::printf("ratio: station wall time / libvips wall time for the same sheets in this run\n");
  return 0;
}
