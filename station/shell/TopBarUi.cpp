/*
 * Builds the top bar as one row: icon and title at the left, a stretch, then the command buttons
 * against the right edge. setup creates the widgets and finishes with fit at the default sizes.
 * fit gives the buttons the bar's own height, so they fill it from top to bottom; it needs the
 * pointers that setup fills in.
 */
#include "shell/TopBarUi.h"

#include "shell/MainWindowTexts.h"
#include "shell/UiFactory.h"
#include "shell/WindowFit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void TopBarUi::setup(QWidget* parent) {
  using namespace UiFactory;
  pnlTootle = panel(parent, QStringLiteral("pnlTootle"));

  imgIcon = label(pnlTootle, QStringLiteral("imgIcon"), {});
  imgIcon->setFixedSize(24, 24);
  imgIcon->setScaledContents(true);
  lblCaption = label(pnlTootle, QStringLiteral("lblCaption"), MainText::kDefaultCaption);

  btnFolder = button(pnlTootle, QStringLiteral("btnFolder"), MainText::kFolder);
  btnFolder->hide();
  btnThridProgram = button(pnlTootle, QStringLiteral("btnThridProgram"), MainText::kThridProgram);
  btnSet = button(pnlTootle, QStringLiteral("btnSet"), MainText::kSet);
  btnNetState = button(pnlTootle, QStringLiteral("btnNetState"), MainText::kNetState);
  btnLogin = button(pnlTootle, QStringLiteral("btnLogin"), MainText::kLogin);
  btnExitWindows = button(pnlTootle, QStringLiteral("btnExitWindows"), MainText::kExitWindows);
  for (QPushButton* b : {btnFolder, btnThridProgram, btnSet, btnNetState, btnLogin, btnExitWindows}) {
    setRole(b, "topbar");
  }
  // Replaces the role the loop has just set, so it must stay after the loop.
  setRole(btnExitWindows, "topbar-exit");

  auto* layout = new QHBoxLayout(pnlTootle);
  layout->setContentsMargins(10, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(imgIcon);
  layout->addSpacing(8);
  layout->addWidget(lblCaption);
  layout->addStretch(1);
  for (QPushButton* b : {btnFolder, btnThridProgram, btnSet, btnNetState, btnLogin, btnExitWindows}) {
    layout->addWidget(b);
  }
  fit(WindowFit{});
}

void TopBarUi::fit(const WindowFit& sizes) {
  pnlTootle->setFixedHeight(sizes.topBar);
  for (QPushButton* b : {btnFolder, btnThridProgram, btnSet, btnNetState, btnLogin, btnExitWindows}) {
    // The hidden btnFolder is sized too but takes no room: at 130 each, the other five need 650
    // pixels.
    b->setFixedSize(sizes.topButtonWidth, sizes.topBar);
  }
}
