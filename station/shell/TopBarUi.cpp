#include "shell/TopBarUi.h"

#include "shell/MainWindowTexts.h"
#include "shell/UiFactory.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kBarHeight = 35;
constexpr int kButtonWidth = 130;
} // namespace

void TopBarUi::setup(QWidget* parent) {
  using namespace UiFactory;
  pnlTootle = panel(parent, QStringLiteral("pnlTootle"));
  pnlTootle->setFixedHeight(kBarHeight);

  imgIcon = label(pnlTootle, QStringLiteral("imgIcon"), {});
  imgIcon->setFixedSize(24, 24);
  imgIcon->setScaledContents(true);
  lblCaption = label(pnlTootle, QStringLiteral("lblCaption"), MainText::kDefaultCaption);

  btnFolder = button(pnlTootle, QStringLiteral("btnFolder"), MainText::kFolder, kButtonWidth);
  btnFolder->hide();
  btnThridProgram = button(pnlTootle, QStringLiteral("btnThridProgram"), MainText::kThridProgram, kButtonWidth);
  btnSet = button(pnlTootle, QStringLiteral("btnSet"), MainText::kSet, kButtonWidth);
  btnNetState = button(pnlTootle, QStringLiteral("btnNetState"), MainText::kNetState, kButtonWidth);
  btnLogin = button(pnlTootle, QStringLiteral("btnLogin"), MainText::kLogin, kButtonWidth);
  btnExitWindows = button(pnlTootle, QStringLiteral("btnExitWindows"), MainText::kExitWindows, kButtonWidth);
  for (QPushButton* b : {btnFolder, btnThridProgram, btnSet, btnNetState, btnLogin, btnExitWindows}) {
    b->setFixedHeight(kBarHeight);
    setRole(b, "topbar");
  }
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
}
