/*
 * Builds a column of group bar, thumbnail area and command bar, in which the thumbnail area takes
 * the spare height. setup creates the widgets with Qt parents that own them, so the struct's
 * pointers are plain references into that tree. It ends by calling fit with the default sizes. fit
 * can be repeated for each new window size, but not before setup, since it dereferences the
 * panels.
 */
#include "shell/ThumbListUi.h"

#include "shell/MainWindowTexts.h"
#include "shell/ThumbArea.h"
#include "shell/UiFactory.h"
#include "shell/WindowFit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void ThumbListUi::setup(QWidget* parent) {
  using namespace UiFactory;
  pnlThumbList = panel(parent, QStringLiteral("pnlThumbList"));

  pnlGroup = panel(pnlThumbList, QStringLiteral("pnlGroup"));
  btnAddGroup = button(pnlGroup, QStringLiteral("btnAddGroup"), MainText::kAddGroup, 84);
  btnDelGroup = button(pnlGroup, QStringLiteral("btnDelGroup"), MainText::kDelGroup, 84);
  pnlGroupBtton = panel(pnlGroup, QStringLiteral("pnlGroupBtton"));
  btnAll = button(pnlGroupBtton, QStringLiteral("btnAll"), MainText::kAllPhotos, 84);
  // setChecked has no effect on a button that is not checkable, so the order of these two calls
  // matters.
  btnAll->setCheckable(true);
  btnAll->setChecked(true);
  btnAll->setProperty("Tag", 0);
  setRole(btnAddGroup, "groupbar");
  setRole(btnDelGroup, "groupbar");
  setRole(btnAll, "group");
  auto* groupButtons = new QHBoxLayout(pnlGroupBtton);
  groupButtons->setContentsMargins(0, 0, 0, 0);
  groupButtons->setSpacing(4);
  groupButtons->addWidget(btnAll);
  groupButtons->addStretch(1);
  auto* groupLayout = new QHBoxLayout(pnlGroup);
  groupLayout->setContentsMargins(6, 3, 6, 3);
  groupLayout->setSpacing(4);
  groupLayout->addWidget(btnAddGroup);
  groupLayout->addWidget(btnDelGroup);
  groupLayout->addSpacing(10);
  groupLayout->addWidget(pnlGroupBtton, 1);

  pnlList = new ThumbArea(pnlThumbList);
  // The scroll bar belongs to the ThumbArea; this second pointer is valid as long as pnlList
  // lives.
  sScrollBar = pnlList->scrollBar();

  pnlPage = panel(pnlThumbList, QStringLiteral("pnlPage"));
  btnImport = button(pnlPage, QStringLiteral("btnImport"), MainText::kImport);
  btnSelectAll = button(pnlPage, QStringLiteral("btnSelectAll"), MainText::kSelectAll);
  btnPrevPage = button(pnlPage, QStringLiteral("btnPrevPage"), MainText::kPrevPage);
  btnNext = button(pnlPage, QStringLiteral("btnNext"), MainText::kNextPage);
  btnLRotate = button(pnlPage, QStringLiteral("btnLRotate"), MainText::kRotateLeft);
  btnRRotate = button(pnlPage, QStringLiteral("btnRRotate"), MainText::kRotateRight);
  btnAddToGroup = button(pnlPage, QStringLiteral("btnAddToGroup"), MainText::kAddToGroup);
  btnDelete = button(pnlPage, QStringLiteral("btnDelete"), MainText::kDelete);
  btnSearch = button(pnlPage, QStringLiteral("btnSearch"), MainText::kSearch);
  btnPrintThumb = button(pnlPage, QStringLiteral("btnPrintThumb"), MainText::kPrintThumb);
  // Tag tells the two buttons of a pair apart: 0 and 1 for paging, -1 and 1 for rotating.
  btnPrevPage->setProperty("Tag", 0);
  btnNext->setProperty("Tag", 1);
  btnLRotate->setProperty("Tag", -1);
  btnRRotate->setProperty("Tag", 1);
  btnAddToGroup->hide(); // photos reach a group by dragging
  setRole(btnImport, "primary");
  setRole(btnDelete, "danger");

  // The buttons share the bar's width evenly, whatever the screen size.
  auto* pageLayout = new QHBoxLayout(pnlPage);
  pageLayout->setContentsMargins(6, 3, 6, 3);
  pageLayout->setSpacing(6);
  for (QPushButton* b : {btnImport, btnSelectAll, btnPrevPage, btnNext, btnLRotate, btnRRotate, btnAddToGroup, btnDelete,
                         btnSearch, btnPrintThumb}) {
    // An explicit minimum replaces the one derived from the caption, so the row can shrink: nine
    // visible buttons need 9 * 60 + 8 * 6 + 2 * 6 = 600 pixels. The hidden btnAddToGroup takes
    // neither width nor spacing.
    b->setMinimumWidth(60);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pageLayout->addWidget(b, 1);
  }

  auto* layout = new QVBoxLayout(pnlThumbList);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlGroup);
  layout->addWidget(pnlList, 1);
  layout->addWidget(pnlPage);
  fit(WindowFit{});
}

void ThumbListUi::fit(const WindowFit& sizes) {
  pnlGroup->setFixedHeight(sizes.groupBar);
  pnlPage->setFixedHeight(sizes.commandBar);
}
