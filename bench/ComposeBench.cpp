#include "BenchCommands.h"
#include "MemoryPrinterBackend.h"

#include "PageComposer.h"
#include "PaperSizes.h"
#include "PhotoGeometry.h"
#include "PhotoLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const kPaperNames[] = {"4x6", "5x7", "6x8", "6x9", "4x8", "A6", "A5", "A4"};

QStringList benchPhotos(const QDir& dir) {
  QStringList photos;
  for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name)) {
    if (name != QLatin1String("qr.jpg") && name != QLatin1String("tiny.jpg")) {
      photos.append(dir.filePath(name));
    }
  }
  return photos;
}

} // namespace

int runComposeBench(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    std::fputs("compose: IMAGE_DIR missing\n", stderr);
    return 2;
  }
  const QDir images(arguments.first());
  int dpi = 300;
  QString outFolder;
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--dpi")) {
      dpi = arguments[i + 1].toInt();
    } else if (arguments[i] == QLatin1String("--out")) {
      outFolder = arguments[i + 1];
    }
  }
  const QStringList photos = benchPhotos(images);
  if (photos.isEmpty() || dpi <= 0) {
    std::fputs("compose: no photos (or a bad --dpi)\n", stderr);
    return 2;
  }

  QTemporaryDir home;
  if (QFile::exists(images.filePath(QStringLiteral("qr.jpg")))) {
    QFile::copy(images.filePath(QStringLiteral("qr.jpg")), home.filePath(QStringLiteral("qrcode.bmp")));
  }
  const QString framePath = images.filePath(QStringLiteral("frame.png"));
  ComposeEnvironment environment;
  environment.settings.programFolder = home.path() + u'/';
  environment.settings.Info = QStringLiteral("欢迎光临");

  std::printf("compose: fill mode, frame %s, QR %s, pages at %d dpi; times in ms\n",
              QFile::exists(framePath) ? "yes" : "no",
              QFile::exists(home.filePath(QStringLiteral("qrcode.bmp"))) ? "yes" : "no", dpi);
  std::printf("%-28s %6s %7s", "photo", "MP", "load");
  for (const char* name : kPaperNames) {
    std::printf(" %7s", name);
  }
  std::printf(" %8s\n", "per-sheet");

  std::array<double, 8> paperTotals{};
  double loadTotal = 0;
  for (const QString& path : photos) {
    QElapsedTimer timer;
    timer.start();
    const auto loaded = LoadPhotoForPrint(path, 0, nullptr);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    if (!loaded) {
      std::printf("%-28s  not loaded: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(loaded.error().reason));
      continue;
    }
    loadTotal += loadMs;
    std::printf("%-28s %6.1f %7.1f", qPrintable(QFileInfo(path).fileName()),
                loaded->width() * double(loaded->height()) / 1e6, loadMs);
    double photoTotal = 0;
    for (int paper = 0; paper < static_cast<int>(PaperDimensions.size()); ++paper) {
      const PaperDimension size = PaperDimensions[static_cast<std::size_t>(paper)];
      MemoryPrinterBackend backend(QSize(InchesToPixels(size.shortSide, dpi), InchesToPixels(size.longSide, dpi)), dpi);
      environment.backend = &backend;
      QImage photo = loaded->copy(); // the composer draws on it; keep the copy out of the time
      timer.restart();
      const auto result = ComposeAndPrintSingle(environment, QStringLiteral("Memory"), paper, 1,
                                                QStringLiteral("bench"), framePath, QFileInfo(path).baseName(), photo);
      const double ms = timer.nsecsElapsed() / 1e6;
      if (!result) {
        std::printf("\n  %s failed: %s\n", kPaperNames[paper], qPrintable(result.error()));
        return 1;
      }
      paperTotals[static_cast<std::size_t>(paper)] += ms;
      photoTotal += ms;
      std::printf(" %7.1f", ms);
      if (!outFolder.isEmpty()) {
        backend.lastPage().save(QDir(outFolder).filePath(
            QStringLiteral("%1-%2.jpg").arg(QFileInfo(path).baseName(), QLatin1String(kPaperNames[paper]))));
      }
    }
    std::printf(" %8.1f\n", photoTotal / static_cast<double>(PaperDimensions.size()));
  }
  const double count = photos.size();
  std::printf("%-28s %6s %7.1f", "mean", "", loadTotal / count);
  double all = 0;
  for (double total : paperTotals) {
    std::printf(" %7.1f", total / count);
    all += total;
  }
  std::printf(" %8.1f\n", all / count / static_cast<double>(PaperDimensions.size()));
  return 0;
}
