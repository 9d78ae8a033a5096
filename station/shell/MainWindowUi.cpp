#include "shell/MainWindowUi.h"

#include "shell/StationStatusBar.h"
#include "shell/ThumbArea.h"
#include "shell/UiFactory.h"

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
  centre->addWidget(thumbs.pnlThumbList, 1);
  centre->addWidget(right.pnlRight);

  pbOfflineData = new QProgressBar(window);
  pbOfflineData->setObjectName(QStringLiteral("pbOfflineData"));
  pbOfflineData->setFixedHeight(12);
  pbOfflineData->setTextVisible(false);
  pbOfflineData->setRange(0, 100);
  pbOfflineData->setValue(0);
  pbOfflineData->hide();

  stsbrInfo = new StationStatusBar(window);

  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top.pnlTootle);
  layout->addWidget(pnlCentre, 1);
  layout->addWidget(pbOfflineData);
  layout->addWidget(stsbrInfo);

  menus.setup(window);
}
