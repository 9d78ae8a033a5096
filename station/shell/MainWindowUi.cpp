/*
 * Builds the main window's controls and keeps their sizes in step with the window. setup stacks
 * the top bar, centre row, progress bar and status bar in one vertical layout, then runs a first
 * fit. Later size changes go through fit alone, which needs the pointers that setup fills.
 */
#include "shell/MainWindowUi.h"

#include "shell/StationStatusBar.h"
#include "shell/ThumbArea.h"
#include "shell/UiFactory.h"
#include "shell/WindowFit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

void MainWindowUi::setup(QWidget* window) {
  top.setup(window);

  pnlCentre = UiFactory::panel(window, QStringLiteral("pnlCentre"));
  thumbs.setup(pnlCentre);
  right.setup(pnlCentre);
  auto* centre = new QHBoxLayout(pnlCentre);
  centre->setContentsMargins(0, 0, 0, 0);
  centre->setSpacing(0);
  // Only the thumbnails have a stretch factor, so they take the spare width beside the right
  // panel.
  centre->addWidget(thumbs.pnlThumbList, 1);
  centre->addWidget(right.pnlRight);

  pbOfflineData = new QProgressBar(window);
  pbOfflineData->setObjectName(QStringLiteral("pbOfflineData"));
  pbOfflineData->setTextVisible(false);
  pbOfflineData->setRange(0, 100);
  pbOfflineData->setValue(0);
  // A hidden widget takes no room in the layout.
  pbOfflineData->hide();

  stsbrInfo = new StationStatusBar(window);

  auto* layout = new QVBoxLayout(window);
  // The window takes the screen's size whatever its parts ask for; fit() makes them give way.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top.pnlTootle);
  layout->addWidget(pnlCentre, 1);
  layout->addWidget(pbOfflineData);
  layout->addWidget(stsbrInfo);

  menus.setup(window);
  // Comes last because fit dereferences the bars created above.
  fit(FitWindow(window->size()));
}

void MainWindowUi::fit(const WindowFit& sizes) {
  top.fit(sizes);
  thumbs.fit(sizes);
  right.fit(sizes);
  pbOfflineData->setFixedHeight(sizes.progressBar);
  stsbrInfo->setFixedHeight(sizes.statusBar);
}
