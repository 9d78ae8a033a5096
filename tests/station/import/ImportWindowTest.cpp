#include "FtpInfo.h"
#include "import/ImportController.h"
#include "ImportTestSupport.h"
#include "shell/ShellSequence.h"
#include "shell/TfrmMain.h"
#include "import/WatchedFolderImport.h"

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

} // namespace
