#include "BenchCommands.h"

#include "ClientConfig.h"
#include "ColorTemplateList.h"
#include "pages/PageController.h"
#include "pages/PagesHooks.h"
#include "pages/PagesUi.h"
#include "PhotoList.h"
#include "pages/ThumbCellSize.h"
#include "import/PhotoImportStep.h"
#include "pages/ThumbnailFile.h"
#include "pages/ThumbnailGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

// ortivo-bench pages: fills thumbnail pages from stored thumbnails, every photo with a frame
// and a colour template and crop marks on, as an operator flicking through the day's photos
// sees them. The first page of each layout warms the caches (frames decoded once per cell
// size); the pages after it show photos not seen before, so their thumbnails are decoded
// and every cell is painted.
namespace {

QStringList sourcePhotos(const QDir& dir) {
  QStringList photos;
  for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    if (name != QLatin1String("qr.jpg") && name != QLatin1String("tiny.jpg")) {
      photos.append(dir.filePath(name));
    }
  }
  return photos;
}

TColorTemplate benchTemplate() {
  TColorTemplate t;
  t.name = QStringLiteral("bench");
  t.RGBLevels.Shadow = 8;
  t.RGBLevels.Highlight = 245;
  t.RGBLevels.Midtones = 1.1f;
  t.Hue = 6;
  t.Saturat = 25;
  t.Bright = 8;
  t.Contrast = 12;
  t.Gamma = 1.05f;
  return t;
}

struct Timing {
  double warm = 0;
  QList<double> pages; // wall clock
  QList<double> cpu;   // processor time of all threads
};

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Stores `count` photos (copies of the sources) with thumbnails made once per source for
// the cell size; the photos of a page are different files each, like a real day's photos.
void storePhotos(TPhotoList& list, const QStringList& sources, const QString& folder, QSize cellSize, int count,
                 const QString& framePath) {
  QDir().mkpath(folder);
  QStringList thumbs;
  QList<double> scales;
  for (int i = 0; i < sources.size(); ++i) {
    const QString thumb = QStringLiteral("%1/source%2_t.jpg").arg(folder).arg(i);
    auto made = CreateThumbnail(sources[i], thumb, cellSize);
    thumbs.append(made ? thumb : QString());
    scales.append(made ? made->scale : PhotoImportStep::kScaleWithoutCell);
  }
  for (int n = 0; n < count; ++n) {
    const int s = n % static_cast<int>(sources.size());
    auto photo = std::make_unique<PhotoRecord>();
    photo->FileName = sources[s]; // never read: the thumbnail exists
    photo->ThumbName = QStringLiteral("%1/d%2_t.jpg").arg(folder).arg(n, 8, 10, QLatin1Char('0'));
    QFile::copy(thumbs[s], photo->ThumbName);
    photo->Scale = scales[s];
    photo->Copies = 1;
    photo->Paper = static_cast<quint8>(n % 3 == 0 ? 0 : 2);
    photo->ColorIndex = 0;
    photo->FrameName = framePath;
    list.append(std::move(photo));
  }
}

Timing runLayout(int layout, const QStringList& sources, const QString& home, QSize area, const QString& framePath,
                 int pages) {
  EditClientConfig([layout](TClientConfig& c) {
    c.Layout = static_cast<quint8>(layout);
    c.PrintMode = 1;
    c.ShowCut = true;
    c.ShowPrinted = true;
  });
  QFrame window;
  window.resize(area);
  auto* list = new QFrame(&window);
  list->setGeometry(QRect(QPoint(0, 0), area));
  auto* bar = new QScrollBar(Qt::Vertical, list);
  bar->setGeometry(area.width() - 17, 0, 17, area.height());
  PagesUi ui;
  ui.window = &window;
  ui.pnlList = list;
  ui.sScrollBar = bar;
  PagesHooks hooks;
  TPhotoList photos;
  PageController controller(ui, hooks, photos);
  window.show();
  QApplication::processEvents();
  controller.BuildGrid();
  storePhotos(photos, sources, QStringLiteral("%1/layout%2").arg(home).arg(layout), CurrentCellSize(),
              layout * (pages + 1), framePath);
  controller.RefreshCommandStates(true, false, true);
  QApplication::processEvents();

  Timing timing;
  const auto timedPage = [&](int page, double* cpuMs) {
    timespec cpu0{};
    timespec cpu1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    QElapsedTimer timer;
    timer.start();
    controller.state().CurrentPage = page;
    controller.FillPage(page);
    list->repaint(); // the page on screen, every cell painted
    const double wallMs = timer.nsecsElapsed() / 1e6;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    if (cpuMs != nullptr) {
      *cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    }
    return wallMs;
  };
  // The page filled before the clock starts shows the first photos; page 0 again is the
  // warm-up number (all in memory, nothing painted twice).
  timing.warm = timedPage(0, nullptr);
  for (int page = 1; page <= pages; ++page) {
    double cpu = 0;
    timing.pages.append(timedPage(page, &cpu));
    timing.cpu.append(cpu);
  }
  return timing;
}

} // namespace

int runPagesBench(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    std::fputs("pages: IMAGE_DIR missing\n", stderr);
    return 2;
  }
  const QDir images(arguments.first());
  int pages = 5;
  QSize area(1550, 944); // the thumbnail area of a 1920 x 1080 station
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--pages")) {
      pages = qMax(1, arguments[i + 1].toInt());
    } else if (arguments[i] == QLatin1String("--area")) {
      const QStringList sides = arguments[i + 1].split(u'x');
      if (sides.size() == 2) {
        area = QSize(sides[0].toInt(), sides[1].toInt());
      }
    }
  }
  const QStringList sources = sourcePhotos(images);
  const QString framePath = images.filePath(QStringLiteral("frame.png"));
  if (sources.isEmpty() || !QFile::exists(framePath) || area.isEmpty()) {
    std::fputs("pages: IMAGE_DIR needs photos and frame.png (make-images.sh), --area WxH\n", stderr);
    return 2;
  }
  QTemporaryDir home;
  ColorTemplates().replaceAll({benchTemplate()});

  std::printf("pages: thumbnail area %dx%d, frame + colour template on every photo, crop marks on\n", area.width(),
              area.height());
  std::printf("%-7s %9s %8s %8s %8s %8s %7s\n", "layout", "cell", "warm-up", "median", "worst", "cpu", "target");
  int failures = 0;
  for (const auto& [layout, target] : {std::pair{36, 100.0}, std::pair{9, 30.0}}) {
    const Timing timing = runLayout(layout, sources, home.path(), area, framePath, pages);
    const double worst = *std::max_element(timing.pages.cbegin(), timing.pages.cend());
    const QSize cell = CurrentCellSize();
    std::printf("%-7d %4dx%-4d %8.1f %8.1f %8.1f %8.1f %7.0f%s\n", layout, cell.width(), cell.height(), timing.warm,
                median(timing.pages), worst, median(timing.cpu), target, median(timing.pages) <= target ? "" : "  over");
    failures += median(timing.pages) <= target ? 0 : 1;
  }
  std::printf("times in ms per page (fill + paint), median of %d pages of photos not shown before; cpu: processor\n"
              "time of all threads for a page, which a busy machine does not inflate as much as the clock\n",
              pages);
  return failures == 0 ? 0 : 1;
}
