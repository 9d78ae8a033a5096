/*
 * Runs the whole path from a double click in the main window's grid to the modal preview and back.
 * The fixture builds a real main window with a scripted prompter, and photos and batches live in
 * program-wide lists. What the preview deletes or changes must show up afterwards in those lists,
 * in the batch count and in the grid cells.
 */
#include "PagesFixture.h"
#include "ScriptedPrompter.h"
#include "StationTestSupport.h"

#include "ImportInfo.h"
#include "preview/PreviewController.h"
#include "preview/TfrmPreview.h"
#include "shell/ThumbArea.h"
#include "shell/TfrmMain.h"

#include <QApplication>
#include <QTimer>

// The preview as the main window opens it: a double click on a thumbnail, modal, and the
// pages' bookkeeping and recount after it closes.
namespace {

class MainWindowPreview : public StationTest {
protected:
  void SetUp() override {
    StationTest::SetUp();
    EditClientConfig([](TClientConfig& c) {
      c.Layout = 8;
      c.EnablePicShow = false;
    });
    MainWindowOptions options;
    options.prompter = &m_prompter;
    options.trayAvailable = [] { return false; };
    window = std::make_unique<TfrmMain>(options);
    window->FormCreate();
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Done once the window is exposed at its final size, so the grid is laid out for the area the
    // test really uses.
    window->hooks().rebuildGrid();
  }

  void TearDown() override {
    // FormDestroy comes before the window is released, and the lists are emptied only when the
    // window is gone. They outlive the fixture, so records left in them would turn up in the next
    // test.
    window->FormDestroy();
    window.reset();
    PhotoList().clear();
    ImportBatches().clear();
    StationTest::TearDown();
  }

  ScriptedPrompter m_prompter;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowPreview, DoubleClickOpensThePhotoAndADeletionInItLeavesTheBatchAndThePages) {
  const QString folder = QStringLiteral("ABCD26121400001");
  QDir().mkpath(m_dir.filePath(QStringLiteral("Photo/") + folder));
  TImportInfo* batch = ImportBatches().add(folder, QStringLiteral("card"));
  for (int i = 0; i < 3; ++i) {
    auto photo = std::make_unique<PhotoRecord>();
    photo->FileName = m_dir.filePath(QStringLiteral("Photo/%1/d%2.jpg").arg(folder).arg(i + 1));
    photo->ThumbName = m_dir.filePath(QStringLiteral("Photo/%1/d%2_t.jpg").arg(folder).arg(i + 1));
    photo->Folder = folder;
    ScenicPicture({800, 600}, i * 60).save(photo->FileName, "JPG");
    PhotoList().append(std::move(photo));
  }
  // The records were appended directly and not imported, so the counts are set by hand; the
  // deletion must then take LiveCount from 3 to 2.
  batch->ImportCount = batch->LiveCount = 3;
  window->pages().pages().RefreshCommandStates(true, false, true);

  auto* preview = window->findChild<TfrmPreview*>();
  ASSERT_NE(preview, nullptr);
  int shownAtOpen = -1;
  // Queued before the double click, because the modal preview blocks that call until it closes.
  // The timer fires inside the preview's own event loop and is what closes it.
  QTimer::singleShot(0, preview, [&] {
    shownAtOpen = preview->controller().photoIndex();
    QTest::keyRelease(preview, Qt::Key_Delete); // the second photo goes; the third is shown
    QTest::keyRelease(preview, Qt::Key_Down);   // and gets 5 x 7
    preview->close();
  });
  TFrameThumb* cell = window->ui().thumbs.pnlList->findChildren<TFrameThumb*>().at(1);
  QLabel* image = cell->findChild<QLabel*>(QStringLiteral("imgThumb"));
  QTest::mouseDClick(image, Qt::LeftButton, {}, image->rect().center());

  EXPECT_EQ(shownAtOpen, 1);
  EXPECT_FALSE(preview->isVisible());
  ASSERT_EQ(PhotoList().size(), 2);
  EXPECT_EQ(batch->LiveCount, 2);
  // The deletion moved the third photo to index 1, and Down took its paper from entry 0 to entry
  // 1.
  EXPECT_EQ(PhotoList().at(1)->Paper, 1);
  EXPECT_TRUE(QFile::exists(PhotoList().at(1)->ThumbName));
  // The page was counted again: the second cell now shows the third photo.
  EXPECT_EQ(cell->photoIndex(), 1);
  EXPECT_EQ(cell->fileName(), PhotoList().at(1)->FileName);
}

} // namespace
