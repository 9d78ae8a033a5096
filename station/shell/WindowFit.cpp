/*
 * Turns a client size into the sizes of the window's fixed parts. FitWindow derives one scale per
 * axis, then applies the vertical one to heights and the horizontal one to widths. Fields are
 * scaled in place from their defaults, so each may be scaled just once per call.
 */
#include "shell/WindowFit.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// A height of 425 gives 425 / 851, about 0.499, which is raised to 0.5; 851 and more give 1.0.
double scaleFor(int actual, int design) {
  return std::clamp(static_cast<double>(actual) / design, WindowFit::kMinScale, 1.0);
}

// 35 at a scale of 0.5 gives 17.5 and so 17.
int scaled(int design, double scale) {
  return static_cast<int>(std::floor(design * scale));
}

} // namespace

WindowFit FitWindow(QSize client) {
  WindowFit fit;
  fit.scaleX = scaleFor(client.width(), WindowFit::kDesignSize.width());
  fit.scaleY = scaleFor(client.height(), WindowFit::kDesignSize.height());
  if (fit.scaleX == 1.0 && fit.scaleY == 1.0) {
    return fit;
  }
  const double sx = fit.scaleX;
  const double sy = fit.scaleY;
  // Rounded down, so the shrunken parts never add up to more than the window.
  for (int* height : {&fit.topBar, &fit.groupBar, &fit.commandBar, &fit.progressBar, &fit.statusBar, &fit.frameStrip,
                      &fit.uploadPanel, &fit.adjustPanel, &fit.counters, &fit.layoutChoice, &fit.receiptOptions,
                      &fit.printBar}) {
    *height = scaled(*height, sy);
  }
  fit.rightWidth = scaled(fit.rightWidth, sx);
  fit.topButtonWidth = scaled(fit.topButtonWidth, sx);
  return fit;
}
