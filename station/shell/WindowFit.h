#pragma once

#include <QSize>

// The heights and widths of the window's fixed parts for one window size. At the design
// size (1362 x 851) and above, every part keeps its design size and the thumbnail area and
// the print task list take the rest. Below it, the bars and the right panel shrink by the
// window's proportion to the design size, each part keeping its share, so the bottom bars
// and the status bar stay on screen; the scale stops at kMinScale, below which the
// controls could no longer show their text. Pure.
struct WindowFit {
  static constexpr QSize kDesignSize{1362, 851};
  static constexpr double kMinScale = 0.5;

  double scaleX = 1.0;
  double scaleY = 1.0;

  int topBar = 35;           // pnlTootle
  int topButtonWidth = 130;  // its command buttons
  int groupBar = 30;         // pnlGroup
  int commandBar = 35;       // pnlPage
  int progressBar = 12;      // pbOfflineData
  int statusBar = 24;        // stsbrInfo

  int rightWidth = 370;      // pnlRight
  int frameStrip = 225;      // pnlFrame
  int uploadPanel = 93;      // pnlFTP
  int adjustPanel = 191;     // pnlAdjust
  int counters = 35;         // pnlPrintInfo
  int layoutChoice = 30;     // pnlLayout
  int receiptOptions = 30;   // pnltool
  int printBar = 35;         // pnlPrintAll

  // The right panel's fixed parts together; the task list gets what is left of the centre.
  [[nodiscard]] int rightFixedHeight() const {
    return frameStrip + uploadPanel + adjustPanel + counters + layoutChoice + receiptOptions + printBar;
  }
};

[[nodiscard]] WindowFit FitWindow(QSize client);
