/*
 * Exercises the thumbnail page commands through PagesFixture, without the main window's keys. A
 * test adds photo records, calls showPhotos to fill the cells, then clicks buttons, pictures and
 * cell controls and compares the records with what the page displays. Commands that leave the
 * page, such as printing, preview, dragging, uploads and bill counts, end in replaceable hooks, so
 * the tests record the calls there. The page state, the photo list and the client configuration
 * are shared by these steps, so the order of adding, showing and clicking matters.
 */
#include "PagesFixture.h"

#include <QLineEdit>
#include <QComboBox>

namespace {

using PageCommands = PagesFixture;

// Reads the edit box of the cell itself, so it proves the display was updated and not just the
// record. The cell must have a child of that name.
QString copiesOf(TFrameThumb* cell) { return cell->findChild<QLineEdit*>(QStringLiteral("edtcopies"))->text(); }

TEST_F(PageCommands, LayoutEightBuildsEightCellsOf244By357LeftOfTheScrollBar) {
  const QList<TFrameThumb*>& cells = controller().grid().cells();
  ASSERT_EQ(cells.size(), 8);
  EXPECT_EQ(pages->CellSize(), QSize(244, 357));
  EXPECT_EQ(cells[5]->objectName(), QStringLiteral("FrameThumb5"));
  // With four columns, cell 5 is in row 1, column 1, so it starts one cell width and one cell
  // height in: x = 244, y = 357.
  EXPECT_EQ(cells[5]->geometry(), QRect(244, 357, 244, 357));
  EXPECT_EQ(cells[0]->paper(), ClientConfig().PrintPage) << "new cells take the configured paper";
}

TEST_F(PageCommands, PagesFillInGroupOrderAndTheButtonsAndBarTurnThem) {
  addPhotos(19);
  showPhotos();
  // 19 photos fill pages of 8, 8 and 3. Pages count from 0, so the bar's maximum is one less than
  // the page count.
  EXPECT_EQ(state().PageCount(), 3);
  EXPECT_EQ(ui.sScrollBar->maximum(), 2);
  EXPECT_EQ(cell(0)->photoIndex(), 0);
  EXPECT_EQ(copiesOf(cell(0)), QStringLiteral("1"));
  EXPECT_EQ(ui.btnPrintCurrentPage->text(), QStringLiteral("打印整页 (8)"));

  ui.btnNext->click();
  ui.btnNext->click();
  EXPECT_EQ(state().CurrentPage, 2);
  EXPECT_EQ(ui.sScrollBar->value(), 2);
  // Page 2 starts at photo 2 * 8 = 16, so its third cell holds photo 18, the last one.
  EXPECT_EQ(cell(2)->photoIndex(), 18);
  // isVisibleTo asks whether the cell would show if the panel did, so the answer does not depend
  // on the window being on screen.
  EXPECT_FALSE(cell(3)->isVisibleTo(ui.pnlList)) << "cells past the last photo are hidden";
  EXPECT_EQ(ui.btnPrintCurrentPage->text(), QStringLiteral("打印整页 (3)"));
  ui.btnNext->click();
  EXPECT_EQ(state().CurrentPage, 2) << "paging stops at the last page";

  // The scroll bar: an arrow click pages, dragging the thumb is undone, a position set by
  // the program shows that page.
  ui.sScrollBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(state().CurrentPage, 1);
  EXPECT_EQ(ui.sScrollBar->value(), 1);
  // Pressing, moving and releasing the slider stands for a mouse drag to page 2. Both the page and
  // the bar must end at 1, so the bar is set back and cannot disagree with the page shown.
  ui.sScrollBar->setSliderDown(true);
  ui.sScrollBar->setSliderPosition(2);
  ui.sScrollBar->setSliderDown(false);
  EXPECT_EQ(state().CurrentPage, 1);
  EXPECT_EQ(ui.sScrollBar->value(), 1);
  ui.sScrollBar->setValue(0);
  EXPECT_EQ(state().CurrentPage, 0);
  EXPECT_EQ(cell(0)->photoIndex(), 0);
}

TEST_F(PageCommands, AnEmptyGroupHasNoPageAndNothingToPrint) {
  addPhotos(3);
  showPhotos();
  pages->groups().addGroup();
  // The three photos stay in group 0, so the new group 1 has none.
  pages->groups().showGroup(1);
  EXPECT_EQ(state().PageCount(), 0);
  EXPECT_EQ(ui.btnPrintCurrentPage->text(), QStringLiteral("打印整页 (0)"));
  EXPECT_FALSE(ui.btnPrintCurrentPage->isEnabled());
  EXPECT_FALSE(cell(0)->isVisibleTo(ui.pnlList));
  ui.btnNext->click(); // nothing to page
  // CurrentPage stays 0 even when PageCount is 0, so a current page number alone does not prove
  // there is a page.
  EXPECT_EQ(state().CurrentPage, 0);
}

TEST_F(PageCommands, ClicksSelectAndShiftClickSelectsTheCellsBetween) {
  addPhotos(8);
  showPhotos();
  clickPicture(2);
  EXPECT_TRUE(photos.at(2)->Selected);
  EXPECT_EQ(state().RangeAnchor, 2);
  // The range runs from the anchor left by the plain click, photo 2, to photo 6 with both ends
  // included: five photos.
  clickPicture(6, Qt::ShiftModifier);
  EXPECT_EQ(selectedIndices(), (QList<int>{2, 3, 4, 5, 6}));
  EXPECT_TRUE(cell(4)->isSelected()) << "the page shows the new selection";
  EXPECT_EQ(ui.btnPrintSelect->text(), QStringLiteral("打印选中 (5)"));
  EXPECT_TRUE(ui.btnDelete->isEnabled());
  EXPECT_TRUE(ui.pnlAdjust->isEnabled());

  clickPicture(2); // a second click deselects and drops the anchor
  EXPECT_FALSE(photos.at(2)->Selected);
  // -1 stands for no anchor.
  EXPECT_EQ(state().RangeAnchor, -1);
}

// The first photo of the day, from the watched folder, shows on the empty grid at once.
TEST_F(PageCommands, AnAddedPhotoShowsOnAnEmptyGrid) {
  showPhotos();
  addPhotos(1);
  // The record must already be in the list, since the call receives only its index.
  pages->photoAdded(0);
  EXPECT_EQ(state().CurrentPage, 0);
  ASSERT_NE(cell(0), nullptr);
  EXPECT_EQ(cell(0)->photoIndex(), 0);
  EXPECT_FALSE(cell(0)->isHidden());
  EXPECT_FALSE(cell(0)->picture().isNull());
}

TEST_F(PageCommands, APhotoWithoutFilesShowsAPlaceholderAndCannotBeSelected) {
  addPhotos(3);
  // The files go before showPhotos, which is when the cells look for their pictures. Photo 1 loses
  // both files and photo 2 just its thumbnail.
  QFile::remove(photos.at(1)->FileName);
  QFile::remove(photos.at(1)->ThumbName);
  QFile::remove(photos.at(2)->ThumbName); // only the thumbnail gone: made again from the photo
  showPhotos();
  EXPECT_FALSE(cell(1)->picture().isNull());
  EXPECT_EQ(cell(1)->photoIndex(), 1) << "the cell keeps its own photo";
  EXPECT_TRUE(QFile::exists(photos.at(2)->ThumbName));
  clickPicture(1);
  // This is the button that raises the copies of a normal cell. For a photo without files it has
  // no effect, so the count stays 1.
  cellChild<QPushButton>(1, "btnnc")->click();
  EXPECT_FALSE(photos.at(1)->Selected);
  EXPECT_EQ(photos.at(1)->Copies, 1);
}

// "+" and "-" are the copies of the cell's own photo: the other selected photos keep theirs.
TEST_F(PageCommands, ChangingTheCopiesOfOneCellChangesOnlyItsPhoto) {
  addPhotos(5);
  showPhotos();
  // Selects three photos, so that a change wrongly spread over the selection would show up in
  // photos 0 and 4.
  for (int i : {0, 2, 4}) {
    clickPicture(i);
  }
  cellChild<QPushButton>(2, "btnnc")->click();
  cellChild<QPushButton>(2, "btnnc")->click();
  EXPECT_EQ(photos.at(2)->Copies, 3);
  EXPECT_EQ(copiesOf(cell(2)), QStringLiteral("3"));
  for (int i : {0, 1, 3, 4}) {
    EXPECT_EQ(photos.at(i)->Copies, 1) << i;
    EXPECT_EQ(copiesOf(cell(i)), QStringLiteral("1")) << i;
  }
  // The button counts copies, not photos: 1 + 3 + 1 for the selected photos 0, 2 and 4.
  EXPECT_EQ(ui.btnPrintSelect->text(), QStringLiteral("打印选中 (5)"));

  // Down to 0 and not below; a photo without copies cannot be printed as a photo.
  for (int i = 0; i < 5; ++i) {
    // The first press takes 1 to 0; the other four must leave it there.
    cellChild<QPushButton>(1, "btnDec")->click();
  }
  EXPECT_EQ(photos.at(1)->Copies, 0);
  EXPECT_FALSE(cellChild<QPushButton>(1, "btnPrint")->isEnabled());
  EXPECT_FALSE(cellChild<QPushButton>(1, "btnReceipt")->isEnabled());
}

TEST_F(PageCommands, PaperChoiceReachesTheSelectedPhotosAndTheExtraCostPicker) {
  addPhotos(3);
  showPhotos();
  clickPicture(0);
  clickPicture(1);
  // With extra cost enabled, a paper choice also asks for cost items.
  EditClientConfig([](TClientConfig& c) { c.EnableExtraCost = true; });
  photos.at(0)->Extracost = {{QStringLiteral("A"), 5, 1}};
  TExtaCostArray preset;
  int asked = 0;
  controller().pickExtraCost = [&](const TExtaCostArray& current, TFrameThumb&) -> std::optional<TExtaCostArray> {
    ++asked;
    preset = current;
    return TExtaCostArray{{QStringLiteral("B"), 2, 1}};
  };
  auto* paper = cellChild<QComboBox>(0, "cbbPaper");
  paper->setCurrentIndex(3);
  // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
  // the signal is raised by hand.
  Q_EMIT paper->activated(3);
  // Two photos are selected but the picker is asked once, and its answer goes to both.
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(preset.size(), 1);
  // The picker starts from the items of the photo whose cell was used, here photo 0.
  EXPECT_EQ(preset[0].name, QStringLiteral("A"));
  for (int i : {0, 1}) {
    EXPECT_EQ(photos.at(i)->Paper, 3) << i;
    ASSERT_EQ(photos.at(i)->Extracost.size(), 1) << i;
    EXPECT_EQ(photos.at(i)->Extracost[0].name, QStringLiteral("B")) << i;
  }
  EXPECT_EQ(photos.at(2)->Paper, 0);

  // Cancelled: the photo keeps its items.
  controller().pickExtraCost = [](const TExtaCostArray&, TFrameThumb&) { return std::optional<TExtaCostArray>(); };
  paper->setCurrentIndex(1);
  Q_EMIT paper->activated(1);
  EXPECT_EQ(photos.at(0)->Extracost[0].name, QStringLiteral("B"));
  // An empty optional cancels only the cost items; the new paper is still applied.
  EXPECT_EQ(photos.at(0)->Paper, 1);
}

TEST_F(PageCommands, SelectAllTogglesTheGroupAndQDeselects) {
  addPhotos(10);
  // The second argument is the group, so photos 10 and 11 belong to group 4.
  addPhotos(2, 4);
  showPhotos();
  ui.btnSelectAll->click();
  // Photos 8 and 9 are on the second page, so the command works on the group and not on the
  // visible cells.
  EXPECT_EQ(selectedIndices(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "only the shown group";
  EXPECT_TRUE(cell(7)->isSelected());
  EXPECT_EQ(ui.btnPrintBookMark->text(), QStringLiteral("打印书签 (10)"));
  ui.btnSelectAll->click();
  EXPECT_TRUE(selectedIndices().isEmpty());
  ui.btnSelectAll->click();
  // Deselecting also resets the toggle. Otherwise the next press would count as the second one and
  // deselect again.
  pages->deselectGroup();
  EXPECT_TRUE(selectedIndices().isEmpty());
  EXPECT_FALSE(ui.btnPrintSelect->isEnabled());
  ui.btnSelectAll->click();
  EXPECT_EQ(selectedIndices().size(), 10) << "after Q the next press selects again";
}

TEST_F(PageCommands, RotatingTurnsTheSelectedPhotosAndTheirPictures) {
  addPhotos(2);
  showPhotos();
  clickPicture(1);
  const QSize before = cell(1)->picture().size();
  QList<int> angles;
  for (int i = 0; i < 5; ++i) {
    ui.btnRRotate->click();
    angles.append(photos.at(1)->Angle);
  }
  // A right turn goes up to 360 before it starts over at 90, so both 0 and 360 occur for an
  // unturned photo. Code that tests for an upright picture has to accept either.
  EXPECT_EQ(angles, (QList<int>{90, 180, 270, 360, 90}));
  EXPECT_EQ(photos.at(0)->Angle, 0);
  const QSize after = cell(1)->picture().size();
  // Five turns leave the angle at 90, which swaps width and height.
  EXPECT_GT(after.height(), after.width()) << "a landscape photo turned a quarter shows upright";
  EXPECT_GT(before.width(), before.height());
  ui.btnLRotate->click();
  // A left turn takes 90 back to 0.
  EXPECT_EQ(photos.at(1)->Angle, 0);
}

TEST_F(PageCommands, DeletingFromThePageLeavesBatchCountsAndBillsAlone) {
  TImportInfo* batch = ImportBatches().add(QStringLiteral("ABCD26121400001"), QStringLiteral("/media/card"));
  batch->ImportCount = batch->LiveCount = 4;
  addPhotos(4);
  showPhotos();
  int billsLowered = 0;
  // Counts the calls, so that the deletions below can be shown to make none.
  pages->hooks().lowerBillPhotoCount = [&](const QString&) { ++billsLowered; };
  QStringList uploaded;
  pages->hooks().uploadRemovedPhoto = [&](PhotoRecord& photo) { uploaded.append(photo.FileName); };
  clickPicture(1);
  clickPicture(3);
  // Read before the deletion, because photo 2 moves to index 1 once photo 1 is gone.
  const QString kept = photos.at(2)->FileName;
  ui.btnDelete->click();
  ASSERT_EQ(photos.size(), 2);
  EXPECT_EQ(photos.at(1)->FileName, kept);
  EXPECT_EQ(uploaded.size(), 2) << "the upload rule for removed photos sees each of them";
  EXPECT_TRUE(QFile::exists(uploaded[0])) << "the files stay in the store";
  // The batch still counts four live photos although two left the list: removing from the page is
  // not taken as losing the photo.
  EXPECT_EQ(batch->LiveCount, 4);
  EXPECT_EQ(billsLowered, 0);
  EXPECT_EQ(state().GroupCount, 2);
  EXPECT_FALSE(cell(2)->isVisibleTo(ui.pnlList));

  pages->deleteGroupPhotos(); // Shift+Delete: the whole group, selected or not
  EXPECT_TRUE(photos.isEmpty());

  // A deletion in the preview does lower them.
  pages->releaseDeletedPhoto(QStringLiteral("ABCD26121400001"));
  // Four photos have left through the page by now, yet the count drops by just one, for this call.
  EXPECT_EQ(batch->LiveCount, 3);
  EXPECT_EQ(billsLowered, 1);
}

TEST_F(PageCommands, TheLayoutCannotChangeWhileAnImportWorkerRuns) {
  addPhotos(3);
  showPhotos();
  bool importing = true;
  // Captures the flag by reference, so changing it later changes the answer without setting the
  // hook again.
  pages->hooks().importWorkerAlive = [&] { return importing; };
  QRadioButton* rb16 = window->findChild<QRadioButton*>(QStringLiteral("rb16"));
  QRadioButton* rb8 = window->findChild<QRadioButton*>(QStringLiteral("rb8"));
  ASSERT_TRUE(rb8->isChecked());
  rb16->click();
  // A click checks a radio button by itself, so the refused change has to put the check back on
  // rb8.
  EXPECT_TRUE(rb8->isChecked());
  EXPECT_FALSE(rb16->isChecked());
  EXPECT_EQ(controller().grid().cells().size(), 8);

  importing = false;
  rb16->click();
  EXPECT_EQ(ClientConfig().Layout, 16);
  EXPECT_EQ(controller().grid().cells().size(), 16);
  // The columns stay at four, so the width is unchanged; twice the rows take the height from 357
  // to 178 in whole pixels.
  EXPECT_EQ(pages->CellSize(), QSize(244, 178));
  EXPECT_TRUE(cell(2)->isVisibleTo(ui.pnlList));
  // Thumbnails are made again in the background, so the file is read only after that work has
  // ended.
  ASSERT_TRUE(waitFor([&] { return !pages->regeneration().busy(); }));
  const QImage thumb(photos.at(0)->ThumbName);
  EXPECT_LE(thumb.width(), 244);
  EXPECT_LE(thumb.height(), 178) << "thumbnails are made again for the new cells";
  // Scale follows the new thumbnail, so it has to be updated whenever the thumbnail's width
  // changes.
  EXPECT_DOUBLE_EQ(photos.at(0)->Scale, static_cast<double>(thumb.width()) / 480);
}

TEST_F(PageCommands, CellButtonsDoubleClickAndDragGoThroughTheirSeams) {
  addPhotos(3);
  showPhotos();
  QList<int> printed;
  // Packs photo and tag into one number: the receipt button of photo 1 gives 1 * 10 + 1 = 11, the
  // print button of photo 2 gives 2 * 10 + 0 = 20.
  pages->hooks().printCell = [&](TFrameThumb& c, int tag) { printed.append(c.photoIndex() * 10 + tag); };
  cellChild<QPushButton>(1, "btnReceipt")->click();
  cellChild<QPushButton>(2, "btnPrint")->click();
  EXPECT_EQ(printed, (QList<int>{11, 20}));

  int previewed = -1;
  pages->hooks().openPreview = [&](int index, const QString& path) {
    previewed = index;
    EXPECT_EQ(path, photos.at(index)->FileName);
    // The 6 comes back as the paper and must reach both the record and the cell's box.
    return PreviewOutcome{true, index, 6};
  };
  QTest::mouseDClick(picture(2), Qt::LeftButton, {}, picture(2)->rect().center());
  EXPECT_EQ(previewed, 2);
  EXPECT_EQ(photos.at(2)->Paper, 6);
  EXPECT_EQ(cellChild<QComboBox>(2, "cbbPaper")->currentIndex(), 6);

  int dragged = -1;
  controller().startDrag = [&](TFrameThumb& c) { dragged = c.photoIndex(); };
  QLabel* image = picture(0);
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(20, 20));
  // Six pixels each way from the press at (20, 20) are too few to start a drag; the next move, 20
  // pixels down, is enough.
  QTest::mouseMove(image, QPoint(26, 26));
  EXPECT_EQ(dragged, -1) << "a small movement is still a click";
  QTest::mouseMove(image, QPoint(20, 40));
  EXPECT_EQ(dragged, 0);
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(20, 40));
  EXPECT_FALSE(photos.at(0)->Selected) << "the release that ends a drag is not a click";
}

} // namespace
