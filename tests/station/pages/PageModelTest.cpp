/*
 * Checks the paging and grouping rules on plain photo lists, with no widgets involved.
 * ThumbPageModel works on a photo list and a PageState that the test owns, so a test changes
 * either directly and then calls recount and repage, in that order, before it reads pages.
 * GroupModel moves photos between groups by rewriting their Tag and keeps an undo list of where
 * they were.
 */
#include "pages/GroupModel.h"
#include "PhotoList.h"
#include "pages/ThumbPageModel.h"

#include <gtest/gtest.h>

namespace {

// A list of photos whose groups are given by tags, named p0, p1, ...
TPhotoList photosWithTags(const QList<int>& tags) {
  // One photo per tag, so the index in the tags is also the number in the name.
  TPhotoList list;
  for (qsizetype i = 0; i < tags.size(); ++i) {
    auto photo = std::make_unique<PhotoRecord>();
    photo->FileName = QStringLiteral("p%1").arg(i);
    photo->Tag = tags[i];
    photo->Copies = 1;
    list.append(std::move(photo));
  }
  return list;
}

// "p0,p2" for the photos at the indices.
QString namesOf(const TPhotoList& list, const QList<int>& indices) {
  QStringList names;
  for (int i : indices) {
    names.append(list.at(i)->FileName);
  }
  return names.join(u',');
}

TEST(ThumbPageModel, PagesHoldTheGroupsPhotosInListOrder) {
  // Group 0 holds the indices 0, 2, 3, 5 and 6, which two to a page gives three pages, the last
  // with one photo.
  TPhotoList list = photosWithTags({0, 2, 0, 0, 2, 0, 0});
  PageState state;
  state.Layout = 2;
  ThumbPageModel model(list, state);
  model.recount(false);
  model.repage();
  EXPECT_EQ(state.GroupCount, 5);
  EXPECT_EQ(state.PageCount(), 3);
  EXPECT_EQ(namesOf(list, model.pageIndices(0)), QStringLiteral("p0,p2"));
  EXPECT_EQ(namesOf(list, model.pageIndices(1)), QStringLiteral("p3,p5"));
  EXPECT_EQ(namesOf(list, model.pageIndices(2)), QStringLiteral("p6"));
  // A page past the end gives an empty list and is no error.
  EXPECT_TRUE(model.pageIndices(3).isEmpty());

  // Switching the group leaves the counts and pages of the old one behind, so both calls are
  // needed again.
  state.CurrentGroup = 2;
  model.recount(false);
  model.repage();
  EXPECT_EQ(namesOf(list, model.pageIndices(0)), QStringLiteral("p1,p4"));
  // p4 is the next photo of group 2; with none left the result is -1.
  EXPECT_EQ(model.nextGroupPhoto(2), 4);
  EXPECT_EQ(model.nextGroupPhoto(5), -1);
}

TEST(ThumbPageModel, AnEmptyGroupHasNoPageAndPagingIsClamped) {
  TPhotoList list = photosWithTags({0, 0, 0});
  PageState state;
  state.Layout = 2;
  state.CurrentGroup = 5;
  ThumbPageModel model(list, state);
  model.recount(false);
  model.repage();
  EXPECT_EQ(state.PageCount(), 0);
  // False tells the caller that the page did not change.
  EXPECT_FALSE(model.movePage(1));

  state.CurrentGroup = 0;
  model.recount(false);
  model.repage();
  // Three photos make pages 0 and 1, so a step of 5 stops at 1 and one of -9 at 0. Both return
  // true because the page did move.
  EXPECT_TRUE(model.movePage(5));
  EXPECT_EQ(state.CurrentPage, 1);
  EXPECT_TRUE(model.movePage(-9));
  EXPECT_EQ(state.CurrentPage, 0);
}

TEST(ThumbPageModel, CountersAndCommandsStayInsideTheCurrentGroup) {
  TPhotoList list = photosWithTags({0, 1, 0, 1});
  for (int i = 0; i < 4; ++i) {
    list.at(i)->Selected = true;
    list.at(i)->Copies = i + 1;
  }
  PageState state;
  state.Layout = 4;
  ThumbPageModel model(list, state);
  model.recount(false);
  EXPECT_EQ(state.SelectedCount, 2);
  // p0 and p2 carry 1 and 3 copies. p1 and p3 are selected too but belong to group 1, so they are
  // not counted.
  EXPECT_EQ(state.SelectedCopies, 1 + 3);

  model.rotateSelected(1);
  // Paper 3 and 7 copies, for the selected photos of the shown group.
  model.applyToSelected(3, 7);
  EXPECT_EQ(list.at(0)->Angle, 90);
  EXPECT_EQ(list.at(1)->Angle, 0) << "photos of another group are left alone";
  EXPECT_EQ(list.at(2)->Paper, 3);
  EXPECT_EQ(list.at(2)->Copies, 7);
  EXPECT_EQ(list.at(3)->Copies, 4);

  // Frames and colour templates reach the selected photos of every group.
  model.setColorIndexOfSelected(2);
  EXPECT_EQ(list.at(3)->ColorIndex, 2);

  // True clears the selection before counting.
  model.recount(true);
  EXPECT_FALSE(list.at(0)->Selected);
  EXPECT_TRUE(list.at(1)->Selected) << "clearing deselects the shown group only";
}

TEST(ThumbPageModel, RemovingPhotosWalksFromTheEndAndSparesOtherGroups) {
  TPhotoList list = photosWithTags({0, 0, 1, 0});
  list.at(1)->Selected = true;
  list.at(2)->Selected = true;
  list.at(3)->Selected = true;
  PageState state;
  ThumbPageModel model(list, state);
  QStringList seen;
  // Going from the end keeps the lower indices valid while photos are taken out. The callback
  // still gets the whole record, so it can read the file name.
  EXPECT_EQ(model.removeGroupPhotos(true, [&](PhotoRecord& p) { seen.append(p.FileName); }), 2);
  EXPECT_EQ(seen.join(u','), QStringLiteral("p3,p1"));
  // p2 was selected as well, but its group is not the shown one.
  EXPECT_EQ(namesOf(list, {0, 1}), QStringLiteral("p0,p2"));

  // An empty callback is accepted. p0 goes although it is not selected, and p2 of group 1 remains.
  EXPECT_EQ(model.removeGroupPhotos(false, {}), 1) << "the whole group, selected or not";
  EXPECT_EQ(list.size(), 1);
}

TEST(GroupModel, DissolvingAndUndoingBringsThePhotosBack) {
  TPhotoList list = photosWithTags({0, 3, 3, 0});
  list.at(1)->Selected = true;
  GroupModel groups(list);
  QStringList journalled;
  groups.dissolve(3, [&](PhotoRecord& p) { journalled.append(p.FileName); });
  EXPECT_EQ(journalled.join(u','), QStringLiteral("p1,p2"));
  // Tag 0 is where the photos of a dissolved group go.
  EXPECT_EQ(list.at(1)->Tag, 0);
  EXPECT_FALSE(list.at(1)->Selected);
  ASSERT_EQ(groups.GroupUndoList().size(), 2);
  EXPECT_EQ(groups.GroupUndoList()[1].Index, 2);

  // The undo finds photos by their file, so it survives the list changing in between.
  list.removeAt(0);
  // With p0 gone, p1 and p2 sit at 0 and 1, so the indices 1 and 2 noted in the undo list no
  // longer fit. The result is the group that was restored.
  EXPECT_EQ(groups.undo(), std::optional<int>(3));
  EXPECT_EQ(list.at(0)->Tag, 3);
  EXPECT_EQ(list.at(1)->Tag, 3);
  EXPECT_EQ(list.at(2)->Tag, 0);
}

TEST(GroupModel, MovingTakesEverySelectedPhotoAndUndoRestoresTheirOldGroups) {
  TPhotoList list = photosWithTags({0, 1, 0});
  list.at(0)->Selected = true;
  list.at(1)->Selected = true;
  GroupModel groups(list);
  // With nothing to undo the result is empty, which differs from group 0.
  EXPECT_FALSE(groups.undo().has_value());
  groups.moveSelectedTo(2);
  EXPECT_EQ(list.at(0)->Tag, 2);
  EXPECT_EQ(list.at(1)->Tag, 2);
  EXPECT_FALSE(list.at(0)->Selected);
  // p2 is still in group 0, which is not reported as a used group.
  EXPECT_EQ(groups.usedGroups(), (QList<int>{2}));
  // The entries follow list order, p0 from group 0 and then p1 from group 1, so the last one gives
  // 1.
  EXPECT_EQ(groups.undo(), std::optional<int>(1)) << "the old group of the last entry is shown";
  EXPECT_EQ(list.at(0)->Tag, 0);
  EXPECT_EQ(list.at(1)->Tag, 1);

  groups.dissolveAll();
  EXPECT_TRUE(groups.usedGroups().isEmpty());
}

} // namespace
