/*
 * Drives the whole station window at two screen sizes, from an empty photo list to printed pages.
 * The fixture fills a temporary folder with a script and points the configuration at it before the
 * window is built, since the window works from that loaded state. The test then imports generated
 * photos, selects two, changes them through the side panel and prints through the package picker.
 * The picker blocks the click that opens it, so its handler is armed beforehand and passes its
 * findings back through references. Import and printing finish later, so the test waits on their
 * state before checking results.
 */
#include "ConfigStore.h"
#include "ImportInfo.h"
#include "ModalDialogs.h"
#include "NameTables.h"
#include "PhotoList.h"
#include "PagesFixture.h"
#include "ScriptedPrompter.h"
#include "StationTestSupport.h"
#include "WaitUntil.h"
#include "import/ImportController.h"
#include "pages/ThumbnailPages.h"
#include "printflow/PrintFlow.h"
#include "printflow/TfrmSelPrintPackage.h"
#include "shell/StationSkin.h"
#include "shell/TfrmMain.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// The station as a new user meets it: the demo program folder of scripts/run, photos
// imported, one photo framed and tinted, and the print packages offered. Pictures of the
// window at the common screen sizes go to the build folder's screenshots.
namespace {

class DemoWindow : public StationTest, public ::testing::WithParamInterface<QSize> {
protected:
  // The script has to finish before the two loads, because the store paths name files inside the
  // folder it fills. If it fails or needs more than 60 seconds, the assertion ends the setup;
  // googletest then skips the test body but still runs TearDown.
  void SetUp() override {
    StationTest::SetUp();
    QProcess make;
    make.start(QStringLiteral(ORTIVO_SOURCE_DIR "/scripts/make-demo-home"), {m_dir.path()});
    ASSERT_TRUE(make.waitForFinished(60'000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    InstallConfigStorePaths(ConfigStorePaths{home(QStringLiteral("config.dat")), home(QStringLiteral("registry.ini"))});
    LoadConfig();
    LoadAccount();
  }

  void TearDown() override {
    {
      // The photo and batch lists outlive the fixture, so photos left here would break the count
      // check at the next screen size. The inner block releases the lock before the base class
      // tears down.
      QMutexLocker lock(&PhotoLibraryLock());
      PhotoList().clear();
      ImportBatches().clear();
    }
    StationTest::TearDown();
  }

  [[nodiscard]] QString home(const QString& name = {}) const { return m_dir.filePath(name); }

  // Grabs the package dialog when it opens, draws it into the window's picture where it
  // stands, and chooses the first package.
  void offerPackages(TfrmMain& window, QPixmap& shot, QStringList& offered, QRect& placed) {
    // The handler runs only once the dialog is open, after this method has returned, so the
    // captured references must belong to a caller that is still waiting then.
    WhenModalOpens<TfrmSelPrintPackage>([&window, &shot, &offered, &placed](TfrmSelPrintPackage& dialog) {
      QTreeWidget* list = dialog.list();
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        offered.append(list->topLevelItem(i)->text(0));
      }
      // The position is converted to window coordinates so that it serves both for painting into
      // the window's picture and for the caller's bounds check.
      placed = QRect(window.mapFromGlobal(dialog.frameGeometry().topLeft()), dialog.frameGeometry().size());
      // Grabbing the window leaves out the dialog, a top-level widget of its own, so the dialog is
      // grabbed separately and painted on top.
      shot = window.grab();
      QPainter painter(&shot);
      painter.drawPixmap(placed.topLeft(), dialog.grab());
      painter.end();
      list->setCurrentItem(list->topLevelItem(0));
      // This click ends the dialog and lets the blocked print click return, so the pictures and
      // the package names must be collected before it.
      dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
  }
};

TEST_P(DemoWindow, AfterAnImportFramesSchemesAndPackagesAreOffered) {
  const QSize screen = GetParam();
  QStringList photos;
  for (int i = 0; i < 7; ++i) {
    QDir().mkpath(home(QStringLiteral("camera")));
    const QString path = home(QStringLiteral("camera/IMG_%1.JPG").arg(4810 + i));
    // Photos 2 and 5 of the seven come out upright and the rest lying, so the import meets both
    // orientations. The files are named IMG_4810 to IMG_4816.
    ASSERT_TRUE(ScenicPicture(i % 3 == 2 ? QSize(800, 1200) : QSize(1200, 800), i * 47).save(path, "JPG"));
    photos.append(path);
  }

  StationSkin::apply(*qApp);
  ScriptedPrompter prompter;
  MainWindowOptions options;
  options.prompter = &prompter;
  options.trayAvailable = [] { return false; };
  TfrmMain window(options);
  window.hooks().showRegisterHint = [] { return false; };
  window.FormCreate();
  window.resize(screen);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.pages().rebuildGrid();
  window.import().importFiles(photos, QFileInfo(photos.first()).absolutePath());
  // The import goes on after importFiles returns; the count is compared only when it is no longer
  // busy, and it must match exactly, so a skipped or doubled photo fails.
  ASSERT_TRUE(waitUntil([&] { return !window.import().importBusy(); }, 120'000));
  ASSERT_EQ(PhotoList().size(), photos.size());

  const RightPanelUi& right = window.ui().right;
  ASSERT_TRUE(right.frameImages[0]->isVisible()) << "the demo's frames are in their strip";
  EXPECT_FALSE(right.frameImages[0]->pixmap().isNull());
  ASSERT_TRUE(right.colorButtons[0]->isVisible()) << "the demo's colour schemes are in their strip";
  EXPECT_EQ(right.colorButtons[0]->text(), QStringLiteral("明亮清新"));

  // Two photos chosen; the first framed and tinted as an operator would.
  PageController& pages = window.pages().pages();
  // The loop below uses cells 0 and 1, so a layout with fewer than two cells must stop the test
  // here.
  ASSERT_GE(pages.grid().cells().size(), 2) << "layout " << ClientConfig().Layout;
  for (int cell : {0, 1}) {
    ASSERT_NE(pages.grid().cellAt(cell), nullptr) << cell;
    auto* picture = pages.grid().cellAt(cell)->findChild<QLabel*>(QStringLiteral("imgThumb"));
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
  }
  QTest::mouseClick(right.frameImages[0], Qt::LeftButton);
  right.colorButtons[1]->click();
  // Both photos are selected by now, and the checks read different ones: the frame name from photo
  // 0 and the scheme index from photo 1. The colour click therefore has to reach past the first
  // photo.
  EXPECT_FALSE(PhotoList().at(0)->FrameName.isEmpty());
  EXPECT_EQ(PhotoList().at(1)->ColorIndex, 1);

  QPixmap offeredShot;
  QStringList offered;
  QRect packagesAt;
  offerPackages(window, offeredShot, offered, packagesAt);
  right.btnPrintSelect->click();
  EXPECT_EQ(offered, QStringList({QStringLiteral("家庭套餐"), QStringLiteral("情侣套餐")}));
  ASSERT_FALSE(offeredShot.isNull());
  // The picker's rectangle is relative to the window, which was resized to the screen size, so the
  // comparison starts at (0, 0) wherever the window stands.
  EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(packagesAt)) << "the picker stays on the screen";
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
  EXPECT_TRUE(offeredShot.save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/demo-after-import-%1.png").arg(size)));

  // The chosen photos in the task list, then printed on the demo's virtual printers.
  ASSERT_TRUE(waitUntil([&] { return right.lvPrintTask->model()->rowCount() > 0; }, 30'000));
  QApplication::processEvents();
  EXPECT_TRUE(window.grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/demo-printing-%1.png").arg(size)));
  ASSERT_TRUE(waitUntil([&] { return window.printFlow().queue().TaskCount() == 0; }, 60'000));
  // The output folder is named after the paper with its spaces removed, so the name from the table
  // is stripped the same way before looking for PNG files.
  const QString paper = QString(PaperSizeNames.at(PhotoList().at(0)->Paper)).remove(u' ');
  EXPECT_FALSE(QDir(home(QStringLiteral("virtual-output/") + paper)).entryList({QStringLiteral("*.png")}).isEmpty())
      << paper.toStdString();
  window.FormDestroy();
}

INSTANTIATE_TEST_SUITE_P(StationScreens, DemoWindow, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const auto& info) {
                           // The sizes become readable suffixes such as 1366x768; googletest
                           // accepts only letters, digits and underscores here, and each suffix
                           // must be unique.
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
