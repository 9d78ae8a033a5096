#include "FtpInfo.h"
#include "import/ImportController.h"
#include "ImportTestSupport.h"
#include "shell/StationSkin.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"
#include "pages/ThumbnailPages.h"

#include <QApplication>
#include <QPixmap>

// The main window after an import, as the operator sees it: the photos' thumbnails on the
// first page and the batch in the status bar. Set ORTIVO_IMPORT_IMAGES to a folder of
// photos (the bench images) to import those; otherwise a few generated photos are imported.
// The picture goes to the build folder's screenshots.
namespace {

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
  window.pages().rebuildGrid();

  window.import().importFiles(photos, QFileInfo(photos.first()).absolutePath());
  ASSERT_TRUE(waitUntil([&] { return !window.import().importBusy(); }, 120'000));
  ASSERT_EQ(PhotoList().size(), photos.size());
  EXPECT_EQ(window.pages().pageCount(), (static_cast<int>(photos.size()) + 8) / 9);
  EXPECT_EQ(window.ui().stsbrInfo->panelText(StatusPanel::PhotoCount),
            QStringLiteral("照片总数：%1").arg(photos.size()));
  QApplication::processEvents();

  const QPixmap shot = window.grab();
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  EXPECT_TRUE(shot.save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/TfrmMain-after-import.png")));
  window.FormDestroy();
}

} // namespace
