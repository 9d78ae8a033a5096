/*
 * Builds a real TfrmMain, shows it at a fixed size and drives it with key presses, a wheel event
 * and button clicks. Effects are then read from the page state, the controls and the cells. Photos
 * live in the process-wide PhotoList, so a test first appends records and writes their pictures,
 * then asks the page controller, or the import bridge, to bring counts, pages and cells up to
 * date. The layout has to be configured before the window exists, and the grid is built again once
 * the window is exposed.
 */
#include "PagesFixture.h"
#include "ScriptedPrompter.h"
#include "shell/StationSkin.h"
#include "StationTestSupport.h"
#include "pages/PagesImportBridge.h"
#include "shell/ThumbArea.h"
#include "shell/TfrmMain.h"

#include <QApplication>
#include <QWheelEvent>

// The thumbnail pages as wired into the main window: its controls, keys, wheel and the
// import's page refresh.
namespace {

class MainWindowPages : public StationTest {
protected:
  void SetUp() override {
    StationTest::SetUp();
    // Set before the window is constructed, so its grid is made for eight cells.
    EditClientConfig([](TClientConfig& c) { c.Layout = 8; });
    MainWindowOptions options;
    options.prompter = &m_prompter;
    // Answers no whatever the desktop offers, so a run does not depend on the machine having a
    // tray.
    options.trayAvailable = [] { return false; };
    window = std::make_unique<TfrmMain>(options);
    window->FormCreate();
    window->resize(1920, 1080);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Done after the resize and the exposure, when the thumbnail area has its real size to divide
    // into cells.
    window->hooks().rebuildGrid();
  }

  // The window goes first, while the records its cells refer to still exist. The list is shared by
  // the process, so photos left in it would turn up in the next test.
  void TearDown() override {
    window->FormDestroy();
    window.reset();
    PhotoList().clear();
    StationTest::TearDown();
  }

  // Numbering starts at 1 on each call, so a second call adds new records for the same file names
  // and writes those files again. ThumbName is set but no thumbnail is written. Every fourth
  // picture is upright: i = 3, 7, 11 and so on.
  void addPhotos(int count) {
    const QString folder = m_dir.filePath(QStringLiteral("Photo/ABCD26121400001"));
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
      auto photo = std::make_unique<PhotoRecord>();
      photo->FileName = folder + QStringLiteral("/dabcd%1.jpg").arg(i + 1, 8, 10, QLatin1Char('0'));
      photo->ThumbName = folder + QStringLiteral("/dabcd%1_t.jpg").arg(i + 1, 8, 10, QLatin1Char('0'));
      photo->Copies = 1;
      ScenicPicture(i % 4 == 3 ? QSize(600, 800) : QSize(800, 600), i * 41).save(photo->FileName, "JPG");
      PhotoList().append(std::move(photo));
    }
  }

  [[nodiscard]] PageController& pages() { return window->pages().pages(); }

  // Declared before the window, so it is destroyed after it: the window was given a pointer to it.
  ScriptedPrompter m_prompter;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowPages, TheGridFillsTheThumbnailAreaAndTheKeysAndWheelPage) {
  ThumbArea* area = window->ui().thumbs.pnlList;
  const QList<TFrameThumb*> cells = area->findChildren<TFrameThumb*>();
  ASSERT_EQ(cells.size(), 8);
  // Eight cells stand in four columns. The bar's width comes off first and the division drops the
  // remainder.
  EXPECT_EQ(window->pages().CellSize().width(), (area->width() - window->ui().thumbs.sScrollBar->width()) / 4);

  addPhotos(20);
  pages().RefreshCommandStates(true, false, true);
  // 20 photos in pages of 8 make 8 + 8 + 4, so three pages, numbered 0 to 2.
  EXPECT_EQ(window->hooks().pageCount(), 3);
  EXPECT_TRUE(cells[0]->isVisible());
  EXPECT_FALSE(cells[0]->picture().isNull()) << "a missing thumbnail is made from the photo";
  EXPECT_TRUE(QFile::exists(PhotoList().at(0)->ThumbName));

  QTest::keyClick(window.get(), Qt::Key_D);
  EXPECT_EQ(pages().state().CurrentPage, 1);
  // One notch towards the user is an angle delta of -120, which turns forward, here from page 1 to
  // 2.
  QWheelEvent wheel(QPointF(50, 50), area->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  EXPECT_EQ(pages().state().CurrentPage, 2);
  QTest::keyClick(window.get(), Qt::Key_A);
  EXPECT_EQ(pages().state().CurrentPage, 1);

  QTest::keyClick(window.get(), Qt::Key_W);
  // W reaches the photos on the other pages too, not just the eight in view.
  EXPECT_EQ(pages().state().SelectedCount, 20);
  EXPECT_EQ(window->ui().right.btnPrintSelect->text(), QStringLiteral("打印选中 (20)"));
  QTest::keyClick(window.get(), Qt::Key_Q);
  EXPECT_EQ(pages().state().SelectedCount, 0);
}

// The Delete key deletes like "删除" but keeps the select-all state, so W after it goes on
// alternating from where it was.
TEST_F(MainWindowPages, TheDeleteKeyKeepsTheSelectAllState) {
  addPhotos(5);
  pages().RefreshCommandStates(true, false, true);
  QTest::keyClick(window.get(), Qt::Key_W);
  ASSERT_TRUE(pages().state().SelectAllState);
  QTest::keyClick(window.get(), Qt::Key_Delete);
  EXPECT_TRUE(PhotoList().isEmpty());
  EXPECT_TRUE(pages().state().SelectAllState);

  addPhotos(2);
  pages().RefreshCommandStates(true, false, true);
  // The kept state makes this W a deselect, so neither of the two new photos gets selected. It
  // also flips the state, which is why the button below selects both.
  QTest::keyClick(window.get(), Qt::Key_W);
  EXPECT_EQ(pages().state().SelectedCount, 0);
  window->ui().thumbs.btnSelectAll->click();
  ASSERT_EQ(pages().state().SelectedCount, 2);
  window->ui().thumbs.btnDelete->click();
  EXPECT_FALSE(pages().state().SelectAllState) << "the button resets it";
}

TEST_F(MainWindowPages, AnEmptyListLeavesNothingToPrintRotateOrDelete) {
  const ThumbListUi& thumbs = window->ui().thumbs;
  const RightPanelUi& right = window->ui().right;
  // The casts give the list one element type; the pointers themselves are of different widget
  // classes.
  for (const QWidget* command : {static_cast<QWidget*>(thumbs.btnDelete), static_cast<QWidget*>(thumbs.btnLRotate),
                                 static_cast<QWidget*>(thumbs.btnRRotate), static_cast<QWidget*>(thumbs.btnPrintThumb),
                                 static_cast<QWidget*>(right.btnPrintCurrentPage),
                                 static_cast<QWidget*>(right.btnPrintSelect), static_cast<QWidget*>(right.pnlAdjust)}) {
    EXPECT_FALSE(command->isEnabled()) << qPrintable(command->objectName());
  }
}

TEST_F(MainWindowPages, ImportRefreshesThePageThroughItsBridge) {
  addPhotos(3);
  pages().RefreshCommandStates(true, false, true);
  IPageRefresh* bridge = window->findChild<PagesImportBridge*>();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->cellSize(), window->pages().CellSize());
  addPhotos(1);
  // No RefreshCommandStates follows the second addPhotos, so the bridge alone has to recount from
  // 3 to 4 and fill the fourth cell.
  bridge->refreshAfterImport(PhotoList().at(3));
  EXPECT_EQ(pages().state().GroupCount, 4);
  TFrameThumb* fourth = pages().grid().cellAt(3);
  EXPECT_TRUE(fourth->isVisible());
  EXPECT_EQ(fourth->photoIndex(), 3);
}

TEST_F(MainWindowPages, Screenshot) {
  StationSkin::apply(*qApp);
  TColorTemplate mono;
  mono.name = QStringLiteral("黑白");
  mono.Saturat = -255;
  // Goes in before any photo refers to it: ColorIndex 0 below is the position in this list.
  ColorTemplates().replaceAll({mono});
  window->pages().reloadColorTemplates();
  addPhotos(8);
  PhotoList().at(1)->Selected = true;
  PhotoList().at(2)->ColorIndex = 0;
  PhotoList().at(5)->Printered = true;
  window->hooks().rebuildGrid();
  pages().RefreshCommandStates(true, false, true);
  QApplication::processEvents();
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  ASSERT_TRUE(window->grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/TfrmMain-pages-1920x1080.png")));
  // The templates are shared by the process like the photo list, and this fixture's TearDown
  // empties only the latter.
  ColorTemplates().clear();
}

} // namespace
