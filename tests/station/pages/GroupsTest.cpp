/*
 * Drives the group bar of the photo pages through its buttons, menu, drag and drop, and undo. A
 * photo belongs to the group whose number is in its Tag, and 0 means no group. The tests fill the
 * photo list, make sure the group buttons exist, act on the controls, and then compare the tags
 * with state(), where CurrentGroup, CurrentPage and GroupCount describe the view being shown.
 */
#include "PagesFixture.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace {

using Groups = PagesFixture;

// Drops a dragged thumbnail on a button as a drag would.
void dropThumbnailOn(QPushButton* button) {
  // The data lives on the stack, which is enough because sendEvent() returns only after the button
  // has handled the event.
  QMimeData data;
  data.setData(PageController::kDragMimeType, QByteArray("0"));
  const QPointF at = button->rect().center();
  QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(button, &enter);
  // On failure this leaves only the helper; the calling test goes on and fails at its own checks.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(button, &drop);
}

QStringList captions(GroupController& groups) {
  QStringList texts;
  for (const QPushButton* button : groups.buttons()) {
    texts.append(button->text());
  }
  return texts;
}

TEST_F(Groups, NewGroupsAreNumberedAfterTheLastButtonAndShareTheBar) {
  GroupController& groups = pages->groups();
  ui.btnAddGroup->click();
  ui.btnAddGroup->click();
  EXPECT_EQ(captions(groups), (QStringList{QStringLiteral("全部照片"), QStringLiteral("分组1"), QStringLiteral("分组2")}));
  EXPECT_EQ(groups.buttonFor(2)->property("Tag").toInt(), 2);
  EXPECT_EQ(groups.buttonFor(2)->geometry(), QRect(400, 0, 200, 30)) << "600 wide bar, three buttons";
  // The menu lists the two numbered groups but not the button for all photos.
  EXPECT_EQ(groups.menu()->actions().size(), 2);
}

TEST_F(Groups, DroppingThumbnailsMovesTheSelectedPhotosAndShowsTheGroup) {
  addPhotos(5);
  showPhotos();
  ui.btnAddGroup->click();
  clickPicture(1);
  clickPicture(3);
  dropThumbnailOn(pages->groups().buttonFor(1));
  EXPECT_EQ(state().CurrentGroup, 1);
  EXPECT_EQ(photos.at(1)->Tag, 1);
  EXPECT_EQ(photos.at(3)->Tag, 1);
  EXPECT_TRUE(selectedIndices().isEmpty());
  // The drag data names 0, yet only the selected photos 1 and 3 move. Had photo 0 come along, the
  // count would be 3.
  EXPECT_EQ(state().GroupCount, 2);
  EXPECT_EQ(cell(1)->photoIndex(), 3);
  EXPECT_TRUE(pages->groups().buttonFor(1)->isChecked());
  EXPECT_TRUE(ui.btnDelGroup->isEnabled());

  // The group menu moves the same way.
  ui.btnAll->click();
  clickPicture(0);
  pages->groups().menu()->actions().first()->trigger();
  EXPECT_EQ(photos.at(0)->Tag, 1);
}

TEST_F(Groups, ShowingAGroupDeselectsItsPhotos) {
  addPhotos(2);
  addPhotos(2, 1);
  pages->groups().ensureGroupButton(1);
  // Selected directly, without a click, so that showing the group is the only thing that can clear
  // it.
  photos.at(2)->Selected = true;
  photos.at(0)->Selected = true;
  pages->groups().buttonFor(1)->click();
  EXPECT_EQ(state().CurrentGroup, 1);
  EXPECT_FALSE(photos.at(2)->Selected);
  EXPECT_TRUE(photos.at(0)->Selected) << "photos of other groups keep their selection";
  EXPECT_FALSE(ui.btnAll->isChecked());
}

TEST_F(Groups, ShowingAGroupKeepsThePageWithinTheGroupsPages) {
  addPhotos(20);     // three pages of 8 outside groups
  addPhotos(12, 1);  // two pages in group 1
  pages->groups().ensureGroupButton(1);
  showPhotos();
  // Pages count from 0: the ungrouped photos have pages 0 to 2, group 1 has 0 and 1. Page 1 exists
  // in both, so it survives the switch, while page 2 has to fall back to 1.
  ui.btnNext->click();
  EXPECT_EQ(state().CurrentPage, 1);
  pages->groups().buttonFor(1)->click();
  EXPECT_EQ(state().CurrentPage, 1);
  ui.btnNext->click();
  ui.btnAll->click();
  EXPECT_EQ(state().CurrentPage, 1);
  ui.btnNext->click();
  // Stays on page 2, because the 12 grouped photos are not shown here; all 32 would need a fourth
  // page.
  ui.btnNext->click();
  EXPECT_EQ(state().CurrentPage, 2);
  pages->groups().buttonFor(1)->click();
  EXPECT_EQ(state().CurrentPage, 1) << "the group's last page";
}

TEST_F(Groups, DissolvingAndUndoingBringsBackThePhotosAndTheButton) {
  addPhotos(2);
  addPhotos(3, 2);
  pages->groups().ensureGroupButton(1);
  pages->groups().ensureGroupButton(2);
  QStringList journalled;
  pages->hooks().journalPhoto = [&](const PhotoRecord& photo) { journalled.append(photo.FileName); };
  pages->groups().showGroup(2);
  ui.btnDelGroup->click();
  EXPECT_EQ(journalled.size(), 3);
  EXPECT_EQ(pages->groups().buttonFor(2), nullptr);
  EXPECT_EQ(state().CurrentGroup, 0);
  // The three released photos join the two ungrouped ones.
  EXPECT_EQ(state().GroupCount, 5);
  EXPECT_EQ(pages->groups().menu()->actions().size(), 1);

  pages->undoGroupMoves(); // Ctrl+Z
  // Undo has to restore more than the tags: the button returns in its old place, and the view goes
  // back to the group.
  ASSERT_NE(pages->groups().buttonFor(2), nullptr);
  EXPECT_TRUE(pages->groups().buttonFor(2)->isChecked());
  EXPECT_EQ(state().CurrentGroup, 2);
  EXPECT_EQ(state().GroupCount, 3);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(photos.at(i)->Tag, 2) << i;
  }
  EXPECT_EQ(captions(pages->groups()).join(u','), QStringLiteral("全部照片,分组1,分组2"));

  pages->dissolveGroups(); // Ctrl+D
  EXPECT_EQ(pages->groups().buttons().size(), 1);
  // A lone button gets a width of 105 here and does not take the whole bar.
  EXPECT_EQ(ui.btnAll->geometry(), QRect(0, 0, 105, 30));
  EXPECT_TRUE(pages->groups().menu()->actions().isEmpty());
  EXPECT_EQ(state().GroupCount, 5);
}

} // namespace
