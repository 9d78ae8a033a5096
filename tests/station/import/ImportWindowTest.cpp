#include "FtpInfo.h"
#include "import/ImportController.h"
#include "ImportTestSupport.h"
#include "shell/ShellSequence.h"
#include "shell/TfrmMain.h"
#include "import/ImportTexts.h"
#include "import/WatchedFolderImport.h"
#include "pages/PageController.h"
#include "pages/TFrameThumb.h"
#include "pages/ThumbnailGrid.h"
#include "pages/ThumbnailPages.h"
#include "ScriptedPrompter.h"
#include "shell/ThumbArea.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QImageReader>
#include <QPushButton>
#include <QTest>

// The import as the main window runs it: its reaction to the settings and its place in the
// window's end sequence.
namespace {

class ImportWindow : public ImportTestHome {
protected:
  void SetUp() override {
    ImportTestHome::SetUp();
    // A registered station, so no first-show dialog waits for an answer; the log upload at
    // the end meets a closed port at once.
    EditClientConfig([](TClientConfig& config) { config.Registered = true; });
    FtpInfo().host = QStringLiteral("127.0.0.1");
    FtpInfo().port = 1;
  }
};

TEST_F(ImportWindow, AWatchedFolderTurnedOnInTheSettingsWorksWithoutARestart) {
  TfrmMain window;
  window.FormCreate();
  ASSERT_FALSE(window.import().watchedFolder().isWatching());

  const QString watched = folder(QStringLiteral("watched"));
  EditClientConfig([&](TClientConfig& config) {
    config.MonitorFolder = true;
    config.MonitorMode = 0;
    config.MonitorPath = watched;
  });
  SettingsAccess::notifyClosed(window.hooks().settings, {ClientConfig().Layout, false});
  ASSERT_TRUE(window.import().watchedFolder().isWatching());
  TestPictures::writeJpeg(watched + QStringLiteral("/IMG_7.JPG"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  EXPECT_EQ(PhotoList().at(0)->SourceName, watched + QStringLiteral("/IMG_7.JPG"));

  // Turned off again: the watch ends with the dialog.
  EditClientConfig([](TClientConfig& config) { config.MonitorFolder = false; });
  SettingsAccess::notifyClosed(window.hooks().settings, {ClientConfig().Layout, false});
  EXPECT_FALSE(window.import().watchedFolder().isWatching());
  window.FormDestroy();
}

class NeverActivated final : public QObject {
protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowActivate;
  }
};

// The station as it starts on a kiosk display without a window manager: shown full screen but
// never activated, nothing imported yet. The first photo of the watched folder shows in the
// first cell at once, without pressing "全部照片".
TEST_F(ImportWindow, AWatchedPhotoAppearsOnTheEmptyGridOfAWindowNeverActivated) {
  const QString watched = folder(QStringLiteral("watched"));
  EditClientConfig([&](TClientConfig& config) {
    config.Layout = 9;
    config.MonitorFolder = true;
    config.MonitorMode = 0;
    config.MonitorPath = watched;
  });
  ScriptedPrompter prompter;
  MainWindowOptions options;
  options.prompter = &prompter;
  options.trayAvailable = [] { return false; };
  TfrmMain window(options);
  window.FormCreate();
  // No window manager: the window never hears that it was activated.
  NeverActivated neverActivated;
  window.installEventFilter(&neverActivated);
  window.showOnPrimaryScreen();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  TestPictures::writeJpeg(watched + QStringLiteral("/IMG_1.JPG"));
  ASSERT_TRUE(waitUntil([] { return PhotoList().size() == 1; }));
  const ThumbnailGrid& grid = window.pages().pages().grid();
  const auto shown = [&grid] {
    const TFrameThumb* first = grid.cellAt(0);
    return first != nullptr && first->isVisible() && first->photoIndex() == 0 && !first->picture().isNull();
  };
  EXPECT_TRUE(waitUntil(shown, 5'000)) << "cells: " << grid.cells().size();
  EXPECT_EQ(grid.cells().size(), 9);
  EXPECT_EQ(window.pages().pages().state().CurrentPage, 0);
  EXPECT_TRUE(window.ui().right.btnPrintCurrentPage->isEnabled());
  window.FormDestroy();
}

TEST_F(ImportWindow, TheImportStopsBeforeTheAccountIsSaved) {
  TfrmMain window;
  const QStringList steps = window.destroySteps().describe();
  const auto position = [&](const QString& name) {
    for (int i = 0; i < steps.size(); ++i) {
      if (steps.at(i).endsWith(name)) {
        return i;
      }
    }
    return -1;
  };
  ASSERT_GE(position(QStringLiteral("stop the import")), 0) << qPrintable(steps.join(u'\n'));
  EXPECT_LT(position(QStringLiteral("stop the import")), position(QStringLiteral("save configuration and account")));
  EXPECT_LT(position(QStringLiteral("stop the import")), position(QStringLiteral("free the photo records")));
}

// The import dialog's filter as Qt's own file dialog reads it: each entry lets through the
// files it names, in any letter case, and every pattern names a format the station decodes.
TEST(ImportFilter, EachEntryShowsItsFilesInTheFileDialog) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(ImportText::kImportFilter);
  const QStringList entries = dialog.nameFilters();
  ASSERT_EQ(entries.size(), 6);
  const auto names = [](const char* list) { return QString::fromLatin1(list).split(u','); };
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const auto shown = [&](const QString& entry) {
    dialog.selectNameFilter(entry);
    QStringList names;
    for (const QString& name : {QStringLiteral("IMG_1.JPG"), QStringLiteral("a.jpeg"), QStringLiteral("b.bmp"),
                                QStringLiteral("c.PNG"), QStringLiteral("scan.tif"), QStringLiteral("scan2.TIFF"),
                                QStringLiteral("notes.txt"), QStringLiteral("x.tfii")}) {
      if (QDir::match(model->nameFilters(), name)) {
        names.append(name);
      }
    }
    return names;
  };
  EXPECT_EQ(shown(entries[0]), names("IMG_1.JPG,a.jpeg,b.bmp,c.PNG,scan.tif,scan2.TIFF"));
  EXPECT_EQ(shown(entries[1]), names("IMG_1.JPG"));
  EXPECT_EQ(shown(entries[2]), names("a.jpeg"));
  EXPECT_EQ(shown(entries[3]), names("b.bmp"));
  EXPECT_EQ(shown(entries[4]), names("c.PNG"));
  EXPECT_EQ(shown(entries[5]), names("scan.tif,scan2.TIFF"));

  dialog.selectNameFilter(entries[0]);
  const QList<QByteArray> readable = QImageReader::supportedImageFormats();
  for (const QString& pattern : model->nameFilters()) {
    EXPECT_TRUE(readable.contains(pattern.mid(2).toLatin1())) << pattern.toStdString();
  }
}

} // namespace
