/*
 * Tests the size calculation of FitWindow on its own, then shows the whole window at four screen
 * sizes and compares the real widgets with that calculation. Widths follow the screen width
 * against 1362 and heights the screen height against 851, each by itself and capped at the design
 * size. The window test has to apply the skin, create, resize, show and wait for exposure in that
 * order before it measures anything.
 */
#include "shell/StationSkin.h"
#include "shell/StationStatusBar.h"
#include "StationTestSupport.h"
#include "shell/TfrmMain.h"
#include "shell/WindowFit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// The window on the common station screens: at the design size and above every fixed part
// keeps its size; below it the bars and the right panel shrink in proportion, and nothing
// of the bottom bars or the status bar leaves the screen.
namespace {

TEST(WindowFit, DesignSizesFromTheDesignSizeUpAndProportionalBelow) {
  // The scale stops at 1, so larger screens give the same sizes as 1362x851.
  for (const QSize size : {QSize(1362, 851), QSize(1920, 1080), QSize(2560, 1440)}) {
    const WindowFit fit = FitWindow(size);
    EXPECT_EQ(fit.rightWidth, 370);
    EXPECT_EQ(fit.frameStrip, 225);
    EXPECT_EQ(fit.adjustPanel, 191);
    EXPECT_EQ(fit.statusBar, 24);
    EXPECT_EQ(fit.topButtonWidth, 130);
  }

  const WindowFit fit = FitWindow({1366, 768});
  EXPECT_EQ(fit.rightWidth, 370) << "wide enough for the design width";
  EXPECT_NEAR(fit.scaleY, 768.0 / 851, 1e-9);
  // The scale is about 0.9025 and results are cut, not rounded: 225 gives 203.06 and becomes 203,
  // the top bar's 35 gives 31.59 and becomes 31, and 24 gives 21.66 and becomes 21.
  EXPECT_EQ(fit.frameStrip, 203);
  EXPECT_EQ(fit.adjustPanel, 172);
  EXPECT_EQ(fit.topBar, 31);
  EXPECT_EQ(fit.statusBar, 21);

  const WindowFit narrow = FitWindow({1024, 1080});
  // The width shrinks alone: 370 * 1024 / 1362 is 278, while the height of 1080 keeps the frame
  // strip at its full 225.
  EXPECT_EQ(narrow.rightWidth, 370 * 1024 / 1362);
  EXPECT_EQ(narrow.frameStrip, 225);

  // The fixed parts leave the task list its rows on every screen down to half the design.
  for (const QSize size : {QSize(1366, 768), QSize(1280, 720), QSize(1024, 600), QSize(800, 480)}) {
    const WindowFit f = FitWindow(size);
    // What remains between the top bar and the status bar; at 1366x768 that is 768 - 31 - 21 =
    // 716.
    const int centre = size.height() - f.topBar - f.statusBar;
    EXPECT_GE(centre - f.rightFixedHeight(), 48) << size.width() << "x" << size.height();
    EXPECT_GE(centre - f.groupBar - f.commandBar, size.height() / 2) << "the thumbnails keep most of the height";
  }
}

struct ScreenCase {
  QSize size;
};

// GoogleTest finds this through the namespace of ScreenCase, so both must stay in the same one.
// Failures then name the screen, such as 1366x768, and not the raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.size.width() << "x" << c.size.height(); }

class WindowOnScreen : public StationTest, public ::testing::WithParamInterface<ScreenCase> {};

// Every control of the command bar, the print bar, the top bar and the status bar lies
// inside the screen; the print bar's four buttons share its width in one row.
TEST_P(WindowOnScreen, EveryBarControlLiesInsideTheScreen) {
  const QSize screen = GetParam().size;
  // The skin is application-wide and can change the sizes of controls, so it is applied before the
  // window is built.
  StationSkin::apply(*qApp);
  MainWindowOptions options;
  options.trayAvailable = [] { return false; };
  TfrmMain window(options);
  window.FormCreate();
  window.resize(screen);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  // A window whose contents need more room than the screen would grow beyond the size asked for;
  // all later checks rely on this one.
  ASSERT_EQ(window.size(), screen) << "the window takes the screen, not more";

  const MainWindowUi& ui = window.ui();
  const QRect inside(QPoint(0, 0), screen);
  const auto onScreen = [&](const QWidget* control) {
    // A control's own geometry is relative to its parent, so its corner is mapped to the window
    // before it is compared with the screen.
    const QRect placed(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_FALSE(placed.isEmpty()) << control->objectName().toStdString();
    EXPECT_TRUE(inside.contains(placed)) << control->objectName().toStdString() << " at " << placed.x() << ","
                                         << placed.y() << " " << placed.width() << "x" << placed.height();
  };
  // The casts give the three panels one common type, which the list in the loop needs.
  for (QWidget* bar : {static_cast<QWidget*>(ui.thumbs.pnlPage), static_cast<QWidget*>(ui.right.pnlPrintAll),
                       static_cast<QWidget*>(ui.top.pnlTootle)}) {
    onScreen(bar);
    for (const QPushButton* button : bar->findChildren<QPushButton*>()) {
      // Buttons hidden in this state are skipped, since they may have no useful place yet.
      if (button->isVisibleTo(&window)) {
        onScreen(button);
      }
    }
  }
  onScreen(ui.stsbrInfo);
  for (int i = 0; i < kStatusPanelCount; ++i) {
    onScreen(ui.stsbrInfo->panelLabel(static_cast<StatusPanel>(i)));
  }
  EXPECT_EQ(ui.stsbrInfo->geometry().bottom(), screen.height() - 1) << "the status bar closes the window";

  // Integer division can leave up to 3 pixels free at the right end: a bar 370 wide gives four
  // buttons of 92 and 2 pixels over.
  const int share = ui.right.pnlPrintAll->width() / 4;
  int left = 0;
  for (const QPushButton* button : {ui.right.btnPrintAccounts, ui.right.btnPrintCurrentPage,
                                    ui.right.btnPrintBookMark, ui.right.btnPrintSelect}) {
    EXPECT_EQ(button->geometry(), QRect(left, 0, share, ui.right.pnlPrintAll->height()))
        << button->objectName().toStdString();
    left += share;
  }

  // Ties the shown widgets to the calculation, so a part that ignores the computed size fails here
  // even if it lies on the screen.
  const WindowFit fit = FitWindow(screen);
  EXPECT_EQ(ui.right.pnlRight->width(), fit.rightWidth);
  EXPECT_EQ(ui.right.pnlFrame->height(), fit.frameStrip);
  EXPECT_EQ(ui.right.pnlAdjust->height(), fit.adjustPanel);
  EXPECT_EQ(ui.top.btnExitWindows->width(), fit.topButtonWidth);

  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  // The screen size is part of the file name, so the four runs do not overwrite each other's
  // pictures.
  EXPECT_TRUE(window.grab().save(
      QStringLiteral(ORTIVO_SCREENSHOT_DIR "/TfrmMain-%1x%2.png").arg(screen.width()).arg(screen.height())));
  window.FormDestroy();
}

// 1366x768 shrinks in height alone, 1280x720 in both directions, 1920x1080 tests the cap and
// 1362x851 is the design size itself.
INSTANTIATE_TEST_SUITE_P(StationScreens, WindowOnScreen,
                         ::testing::Values(ScreenCase{{1366, 768}}, ScreenCase{{1920, 1080}}, ScreenCase{{1280, 720}},
                                           ScreenCase{{1362, 851}}),
                         [](const auto& info) {
                           // Test names may hold letters, digits and underscores and must be
                           // unique, which "1366x768" satisfies.
                           return std::to_string(info.param.size.width()) + "x" +
                                  std::to_string(info.param.size.height());
                         });

} // namespace
