#include "BenchCommands.h"

#include "PhotoLoader.h"
#include "pages/FrameCache.h"
#include "preview/PreviewRenderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

TColorTemplate benchTemplate() {
  TColorTemplate t; // tables and the per-pixel hue step, as a warm scheme would be
  t.RGBLevels = {10, 1.2f, 245, 0, 255};
  t.Bright = 10;
  t.Contrast = 20;
  t.Hue = 15;
  t.Saturat = 30;
  return t;
}

} // namespace

// One preview step per photo, as the window makes it when the operator steps to the next
// photo: decode at reduced size, turn, colour template, frame, at the size shown in a
// 1920 x 1080 view. Against vipsthumbnail --size 1920x1080 on the same photo, timed as a
// process (what a peer program costs) in the same run, alternating photo by photo.
int runPreviewBench(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    std::fputs("preview: IMAGE_DIR missing\n", stderr);
    return 2;
  }
  const QDir images(arguments.first());
  int repeat = 3;
  if (arguments.size() >= 3 && arguments[1] == QLatin1String("--repeat")) {
    repeat = std::max(1, arguments[2].toInt());
  }
  const QStringList photos = images.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
  if (vips.isEmpty()) {
    std::fputs("preview: vipsthumbnail missing (package libvips-tools)\n", stderr);
    return 2;
  }
  QTemporaryDir out;
  FrameCache frames;
  const QString frame = images.filePath(QStringLiteral("frame.png"));
  PreviewRenderer::Request request;
  request.source.rotation = 180;
  request.source.colorTemplate = benchTemplate();
  request.source.viewSize = QSize(1920, 1080);
  request.framePath = QFileInfo::exists(frame) ? frame : QString();
  // The frame is decoded once per view, as in the window; not part of a step.
  (void)frames.decoded(request.framePath, request.source.viewSize);

  std::vector<double> ours;
  std::vector<double> peer;
  std::printf("preview: per photo, median of %d runs, ms\n%-28s %10s %10s %14s %7s\n", repeat, "photo", "size",
              "ours", "vipsthumbnail", "ratio");
  for (const QString& name : photos) {
    const QString path = images.filePath(name);
    request.source.photoPath = path;
    std::vector<double> mine;
    std::vector<double> theirs;
    QSize shown;
    for (int run = 0; run < repeat; ++run) {
      QElapsedTimer timer;
      timer.start();
      const auto result = RenderPreviewRequest(frames, request);
      mine.push_back(timer.nsecsElapsed() / 1e6);
      if (!result) {
        std::printf("%-28s not rendered: %s\n", qPrintable(name), qPrintable(result.error().reason));
        break;
      }
      shown = result->picture.size();
      timer.restart();
      QProcess process;
      process.start(vips, {QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("-o"),
                           out.filePath(QStringLiteral("%s.jpg")), path});
      process.waitForFinished(-1);
      theirs.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (mine.size() != theirs.size() || mine.empty()) {
      continue;
    }
    const double a = median(mine);
    const double b = median(theirs);
    ours.push_back(a);
    peer.push_back(b);
    std::printf("%-28s %4dx%-5d %10.1f %14.1f %7.2f\n", qPrintable(name), shown.width(), shown.height(), a, b, a / b);
  }
  const double a = median(ours);
  const double b = median(peer);
  std::printf("median per step: ours %.1f ms, vipsthumbnail %.1f ms, ratio %.2f (target <= 1.00)\n", a, b,
              b > 0 ? a / b : 0);
  // The peer's time includes starting a process; its fastest photo shows about how much.
  const double start = peer.empty() ? 0 : *std::min_element(peer.begin(), peer.end());
  std::printf("vipsthumbnail's fastest photo %.1f ms (mostly its start-up); without it the ratio would be %.2f\n", start,
              b - start > 0 ? a / (b - start) : 0);
  return 0;
}
