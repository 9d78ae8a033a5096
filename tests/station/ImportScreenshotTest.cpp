/*
 * Runs one whole import through a real TfrmMain and grabs the window when it is done. The window's
 * control pointers are copied into a PagesUi, ThumbnailPages works on those and on the shared
 * PhotoList(), and a PagesImportBridge hands the pages to the window's import controller. In the
 * other direction the pages ask about a running import through two hooks. Window, pages and bridge
 * are built in that order and destroyed in reverse, so each can point at the ones before it.
 */
#include "FtpInfo.h"
#include "ImportController.h"
#include "ImportTestSupport.h"
#include "ImportWorkerFlag.h"
#include "PageController.h"
#include "PagesImportBridge.h"
#include "PagesUi.h"
#include "StationSkin.h"
#include "StationStatusBar.h"
#include "TfrmMain.h"
#include "ThumbArea.h"
#include "ThumbnailPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>

// The main window after an import, as the operator sees it: the photos' thumbnails on the
// first page and the batch in the status bar. The pages are put into the window here as the
// station's start-up puts them. Set ORTIVO_IMPORT_IMAGES to a folder of photos (the bench
// images) to import those; otherwise a few generated photos are imported. The picture goes
// to the build folder's screenshots.
namespace {

// Copies the pointers as they stand at the call, while the controls stay with the window. The test
// calls it after FormCreate(), and the window has to outlive whatever uses the result.
PagesUi pagesUiOf(TfrmMain& window) {
  MainWindowUi& ui = window.ui();
  PagesUi pages;
  pages.window = &window;
  pages.pnlList = ui.thumbs.pnlList;
  pages.sScrollBar = ui.thumbs.sScrollBar;
  pages.pnlGroupBtton = ui.thumbs.pnlGroupBtton;
  pages.btnAll = ui.thumbs.btnAll;
  pages.btnAddGroup = ui.thumbs.btnAddGroup;
  pages.btnDelGroup = ui.thumbs.btnDelGroup;
  pages.pnlPage = ui.thumbs.pnlPage;
  pages.btnSelectAll = ui.thumbs.btnSelectAll;
  pages.btnPrevPage = ui.thumbs.btnPrevPage;
  pages.btnNext = ui.thumbs.btnNext;
  pages.btnLRotate = ui.thumbs.btnLRotate;
  pages.btnRRotate = ui.thumbs.btnRRotate;
  pages.btnAddToGroup = ui.thumbs.btnAddToGroup;
  pages.btnDelete = ui.thumbs.btnDelete;
  pages.btnSearch = ui.thumbs.btnSearch;
  pages.btnPrintThumb = ui.thumbs.btnPrintThumb;
  pages.pnlFrame = ui.right.pnlFrame;
  pages.frameImages = ui.right.frameImages;
  pages.btnPrevFrame = ui.right.btnPrevFrame;
  pages.btnNextFrame = ui.right.btnNextFrame;
  pages.pnlAdjust = ui.right.pnlAdjust;
  pages.colorButtons = ui.right.colorButtons;
  pages.btnColorPrev = ui.right.btnColorPrev;
  pages.btnColorNext = ui.right.btnColorNext;
  pages.lblColorTemplate = ui.right.lblColorTemplate;
  pages.btnReset = ui.right.btnReset;
  // Both lists run in one order, so index 3 is contrast in each. Reorder them together.
  pages.trackBars = {ui.right.tckbrRed, ui.right.tckbrGreen, ui.right.tckbrBlue, ui.right.tckbrConstrast,
                     ui.right.tckbrBrightness};
  pages.trackLabels = {ui.right.lblR, ui.right.lblG, ui.right.lblB, ui.right.lblConstrast, ui.right.lblBrightness};
  pages.layoutButtons = ui.right.layoutButtons;
  pages.chkPrintQrcode = ui.right.chkPrintQrcode;
  pages.pnlPrintAll = ui.right.pnlPrintAll;
  pages.btnPrintCurrentPage = ui.right.btnPrintCurrentPage;
  pages.btnPrintSelect = ui.right.btnPrintSelect;
  pages.btnPrintBookMark = ui.right.btnPrintBookMark;
  pages.pbOfflineData = ui.pbOfflineData;
  pages.pbFTPTrans = ui.right.pbFTPTrans;
  return pages;
}

// A given folder with no matching file yields an empty list, not the generated photos, and the
// test then stops at its emptiness check.
QStringList sourcePhotos(const QString& generatedFolder) {
  const QString given = qEnvironmentVariable("ORTIVO_IMPORT_IMAGES");
  if (!given.isEmpty()) {
    QStringList photos;
    for (const QString& name : QDir(given).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
      if (name != QStringLiteral("tiny.jpg") && name != QStringLiteral("qr.jpg")) {
        photos.append(QDir(given).filePath(name));
      }
    }
    return photos;
  }
  QStringList photos;
  for (int i = 0; i < 6; ++i) {
    const QString path = generatedFolder + QStringLiteral("/IMG_%1.JPG").arg(i + 1);
    // Even values of i give 600 x 400 and odd ones 400 x 600, so the cells have to fit landscape
    // and portrait photos.
    QImage image = TestPictures::photo(i % 2 ? 400 : 600, i % 2 ? 600 : 400);
    image.invertPixels(i % 3 ? QImage::InvertRgb : QImage::InvertRgba);
    TestPictures::write(path, TestPictures::jpegBytes(image));
    photos.append(path);
  }
  return photos;
}

class ImportScreenshot : public ImportTestHome {};

TEST_F(ImportScreenshot, MainWindowAfterAnImport) {
  // A registered station, so no first-show dialog waits for an answer; the log upload at the
  // end meets a closed port at once.
  EditClientConfig([](TClientConfig& config) {
    // Nine photos to a page; the page count expected below divides by the same 9.
    config.Layout = 9;
    config.Registered = true;
  });
  FtpInfo().host = QStringLiteral("127.0.0.1");
  FtpInfo().port = 1;
  const QStringList photos = sourcePhotos(folder(QStringLiteral("camera")));
  ASSERT_FALSE(photos.isEmpty());

  StationSkin::apply(*qApp);
  TfrmMain window;
  window.FormCreate();
  window.resize(1362, 851);
  window.show();
  ThumbnailPages pages(pagesUiOf(window), PhotoList());
  // The hooks are in place before start(). This one holds the window by reference and reads the
  // flag afresh at each call.
  pages.hooks().importBusy = [&window] { return window.state().importBusy; };
  pages.hooks().importWorkerAlive = [] { return ImportWorkerAlive(); };
  pages.start();
  pages.rebuildGrid();
  PagesImportBridge bridge(pages);
  window.import().setPages(&bridge);

  window.import().importFiles(photos, QFileInfo(photos.first()).absolutePath());
  // The import goes on after importFiles() returns, so the counts below mean nothing until it is
  // no longer busy. The limit is two minutes.
  ASSERT_TRUE(waitUntil([&] { return !window.import().importBusy(); }, 120'000));
  ASSERT_EQ(PhotoList().size(), photos.size());
  // Rounds up: 6 photos give 14 / 9 = 1 page, 10 would give 18 / 9 = 2.
  EXPECT_EQ(pages.pageCount(), (static_cast<int>(photos.size()) + 8) / 9);
  EXPECT_EQ(window.ui().stsbrInfo->panelText(StatusPanel::PhotoCount),
            QStringLiteral("照片总数：%1").arg(photos.size()));
  QApplication::processEvents();

  const QPixmap shot = window.grab();
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  EXPECT_TRUE(shot.save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/TfrmMain-after-import.png")));
  // The bridge, declared last, is destroyed before the window. Without this call the controller
  // would hold a dangling pointer while the window is torn down.
  window.import().setPages(nullptr);
  window.FormDestroy();
}

} // namespace
