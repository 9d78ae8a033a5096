/*
 * Looks photos up by name or number, first among the listed photos and then in the batch folder on
 * disk. A search runs on a worker thread and reports through searchFinished, so the tests start
 * one and wait for the signal before they look at the list. A hit in the list switches to its
 * group and page and selects it; a hit only on disk is appended as a new record, with its
 * thumbnail and printed marker. The dialog at the end merely collects the text and the mode and
 * emits a request.
 */
#include "PagesFixture.h"

#include "pages/TfrmIdSearch.h"
#include "records/LocalRecordDatabase.h"

#include <QDate>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

class PhotoSearching : public PagesFixture {
protected:
  // Runs a search on its worker thread and waits for its end; true when found.
  bool searchFor(const QString& text, int mode) {
    // Connected before the search starts, so that its end cannot be missed.
    QSignalSpy finished(&pages->search(), &PhotoSearch::searchFinished);
    EXPECT_TRUE(pages->search().search(text, mode));
    EXPECT_TRUE(finished.wait(10000));
    // The signal's first argument tells whether a photo was found. After a timeout there is no
    // signal to read, hence the check for empty.
    return !finished.isEmpty() && finished.first().first().toBool();
  }

  // Puts a picture into the batch folder without a list record, so only a search of the store can
  // find it.
  void storeFile(const QString& name, QSize size = {200, 150}) {
    QDir().mkpath(batchFolder());
    EXPECT_TRUE(ScenicPicture(size, 200).save(batchFolder() + QLatin1Char('/') + name, "JPG"));
  }
};

TEST_F(PhotoSearching, APhotoInTheListIsSelectedAndItsGroupAndPageShown) {
  addPhotos(12);
  addPhotos(3, 4);
  // Group 4 needs its button before the search can show that group as checked.
  pages->groups().ensureGroupButton(4);
  showPhotos();
  // Mode 0 looks at source names and mode 1 at the stored file names. The match is photo 13, the
  // second of group 4, so it lands in cell 1.
  EXPECT_TRUE(searchFor(QStringLiteral("img_1014"), 0)) << "source names, without regard to case";
  EXPECT_EQ(state().CurrentGroup, 4);
  EXPECT_TRUE(photos.at(13)->Selected);
  EXPECT_TRUE(pages->groups().buttonFor(4)->isChecked());
  EXPECT_EQ(cell(1)->photoIndex(), 13);

  // Number 11 is photo 10 of the list: page 10 / 8 = 1, cell 10 - 8 = 2.
  EXPECT_TRUE(searchFor(QStringLiteral("00000011"), 1));
  EXPECT_EQ(state().CurrentGroup, 0);
  EXPECT_EQ(state().CurrentPage, 1) << "the page that holds the photo";
  EXPECT_TRUE(cell(2)->isSelected());
  EXPECT_TRUE(photos.at(13)->Selected) << "showing a group for a search keeps selections";
  EXPECT_EQ(ui.sScrollBar->value(), 1);
}

TEST_F(PhotoSearching, APhotoOnlyInTheStoreJoinsTheListWithAThumbnail) {
  addPhotos(2); // dabcd00000001, dabcd00000002
  showPhotos();
  storeFile(QStringLiteral("dabcd00000077_t.jpg"));    // a thumbnail, not a photo
  storeFile(QStringLiteral("dabcd00000077_qrcode.jpg")); // a QR picture
  storeFile(QStringLiteral("dabcd00000077.jpg"));
  // All three files contain 77, so the search has to pass over the thumbnail and the QR picture.
  EXPECT_TRUE(searchFor(QStringLiteral("77"), 1));
  ASSERT_EQ(photos.size(), 3);
  const PhotoRecord* found = photos.at(2);
  EXPECT_EQ(found->FileName, batchFolder() + QStringLiteral("/dabcd00000077.jpg"));
  // The number is read from the file name without its leading zeros.
  EXPECT_EQ(found->ID, 77);
  EXPECT_EQ(found->Folder, QStringLiteral("ABCD26121400001"));
  EXPECT_EQ(found->Copies, 1);
  EXPECT_EQ(found->ColorIndex, -1);
  EXPECT_EQ(found->ThumbName, batchFolder() + QStringLiteral("/dabcd00000077_t.jpg"));
  EXPECT_TRUE(found->Selected);
  EXPECT_EQ(cell(2)->photoIndex(), 2);

  // A photo that is already listed is not loaded a second time, even when the source
  // names do not find it.
  EXPECT_FALSE(searchFor(QStringLiteral("00000077"), 0));
  EXPECT_EQ(photos.size(), 3);
}

// A photo sold before the station restarted comes back from the store with its printed
// marker, from the day's print rows; one printed on another day or never does not.
TEST_F(PhotoSearching, APhotoFoundInTheStoreCarriesItsPrintedMarkerFromThePrintRows) {
  const QString dataFolder = ProgramFolder() + QStringLiteral("data");
  {
    // The inner block closes this database before the same folder is opened again below, as a
    // restart would.
    LocalRecordDatabase before(dataFolder); // the run before the restart
    LocalRecordDatabase::PrintRow row;
    row.FileNo = QStringLiteral("dabcd00000081");
    row.PrintDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(before.recordPrint(row));
    row.FileNo = QStringLiteral("dabcd00000082");
    // The same row is used again with another number and yesterday's date; number 83 gets no row
    // at all.
    row.PrintDate = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(before.recordPrint(row));
  }
  LocalRecordDatabase database(dataFolder);
  // The hook refers to the local database, which therefore has to stay open during the searches.
  pages->search().printedMarkers = [&database](const QStringList& paths) { return database.printedToday(paths); };
  for (const QString& number : {QStringLiteral("81"), QStringLiteral("82"), QStringLiteral("83")}) {
    storeFile(QStringLiteral("dabcd000000%1.jpg").arg(number));
    EXPECT_TRUE(searchFor(number, 1));
  }
  // Each search appends one photo, so the indices 0, 1 and 2 are the numbers 81, 82 and 83.
  ASSERT_EQ(photos.size(), 3);
  EXPECT_TRUE(photos.at(0)->Printered);
  EXPECT_FALSE(photos.at(1)->Printered) << "printed on another day";
  EXPECT_FALSE(photos.at(2)->Printered);
}

TEST_F(PhotoSearching, AFoundPhotoKeepsTheThumbnailTheImportMade) {
  // The import keeps the name prefix's case and the camera's extension in the thumbnail's name.
  storeFile(QStringLiteral("dABCD00000078_t.JPG"));
  storeFile(QStringLiteral("dabcd00000078.jpg"));
  // The thumbnail must be matched without regard to case, or a second one would be made beside it.
  EXPECT_TRUE(searchFor(QStringLiteral("78"), 1));
  ASSERT_EQ(photos.size(), 1);
  EXPECT_EQ(photos.at(0)->ThumbName, batchFolder() + QStringLiteral("/dABCD00000078_t.JPG"));
  EXPECT_FALSE(QFileInfo::exists(batchFolder() + QStringLiteral("/dabcd00000078_t.jpg"))) << "no second thumbnail";
}

TEST_F(PhotoSearching, ANameWithoutMatchChangesNothing) {
  addPhotos(3);
  showPhotos();
  EXPECT_FALSE(searchFor(QStringLiteral("nothing-like-it"), 1));
  EXPECT_EQ(photos.size(), 3);
  EXPECT_TRUE(selectedIndices().isEmpty());
}

TEST_F(PhotoSearching, TheDialogKeepsItsModeAndNeedsANumber) {
  ui.btnSearch->click();
  TfrmIdSearch* dialog = pages->search().dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("编号查找"));
  // The choice goes to the configuration on the click itself, without waiting for OK.
  dialog->findChild<QRadioButton*>(QStringLiteral("rbSearchStored"))->click();
  EXPECT_EQ(ClientConfig().SearchMode, 1);
  EXPECT_TRUE(configDatText().contains(QStringLiteral("SearchMode=1"))) << "saved at once";

  QSignalSpy requests(dialog, &TfrmIdSearch::searchRequested);
  dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  // OK with an empty box sends no request.
  EXPECT_TRUE(requests.isEmpty());
  dialog->edit()->setText(QStringLiteral("0042"));
  QTest::keyClick(dialog->edit(), Qt::Key_Return);
  ASSERT_EQ(requests.size(), 1);
  // The text is passed on as typed, leading zeros included.
  EXPECT_EQ(requests.first().at(0).toString(), QStringLiteral("0042"));
  EXPECT_EQ(requests.first().at(1).toInt(), 1);

  ui.btnSearch->click();
  EXPECT_EQ(pages->search().dialog(), dialog) << "one instance";
  dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  // The dialog is freed some time after the click, so the test polls. The local pointer must not
  // be used from here on.
  EXPECT_TRUE(waitFor([&] { return pages->search().dialog() == nullptr; })) << "closing frees it";
}

} // namespace
