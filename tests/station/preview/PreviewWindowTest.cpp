/*
 * Tests the preview window through the keys, mouse buttons and wheel an operator uses, with real
 * JPEG files in a temporary program folder. The window works on the fixture's photo list and
 * reports outwards through hooks, which the fixture answers from plain fields and records in
 * lists. Pictures are rendered in the background, so tests wait for the render before they look at
 * the view, while index and record changes can be checked at once. Hooks, group, frames and
 * configuration are set up before a test opens the window.
 */
#include "ConfigTestSupport.h"
#include "OperationLog.h"
#include "PagesFixture.h"
#include "ScriptedPrompter.h"

#include "ClientConfig.h"
#include "ColorTemplateList.h"
#include "JpegWriter.h"
#include "PhotoList.h"
#include "ProgramFolder.h"
#include "preview/PreviewController.h"
#include "preview/PreviewSlideshow.h"
#include "preview/PreviewView.h"
#include "preview/TfrmPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An upper limit and not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 15000;

class PreviewWindow : public ConfigStoreTest {
protected:
  void SetUp() override {
    ConfigStoreTest::SetUp();
    m_oldFolder = ProgramFolder();
    SetProgramFolder(m_dir.path() + QLatin1Char('/'));
    QDir(m_dir.path()).mkpath(QStringLiteral("Photo/20240601"));
    EditClientConfig([](TClientConfig& c) {
      // Keeps the slideshow from starting while other tests wait; the slideshow test turns it on
      // again.
      c.EnablePicShow = false;
      c.PrintMode = 1;
      c.EnableSystemLog = true;
    });
    // The hooks capture the fixture and read its fields when called, so a test can set group and
    // frames after SetUp.
    hooks.currentGroup = [this] { return group; };
    hooks.frameFiles = [this] { return frames; };
    hooks.printPhoto = [this](int index) {
      printed.append(index);
      return true;
    };
    hooks.releaseDeletedPhoto = [this](const QString& folder) { released.append(folder); };
    hooks.photoFileChanged = [this](PhotoRecord& photo) { regenerated.append(photo.FileName); };
    hooks.addLog = [this](const QString& action, const QString& detail, bool success) {
      // One entry reads action|detail|1 or 0, so an empty detail leaves two bars side by side, as
      // in the crop test.
      logs.append(action + u'|' + detail + u'|' + (success ? u'1' : u'0'));
    };
  }

  void TearDown() override {
    // The window was built over photos, hooks and prompter, so it goes before the photo list is
    // emptied.
    preview.reset();
    photos.clear();
    ColorTemplates().clear();
    // A log save asked for by the code under test writes into this home, not the next one.
    FlushLogSaves();
    SetProgramFolder(m_oldFolder);
    ConfigStoreTest::TearDown();
  }

  PhotoRecord* addPhoto(QSize size, int tag = 0, int hue = 0) {
    auto photo = std::make_unique<PhotoRecord>();
    // The file number follows the list size. With three photos, deleting one and adding another
    // would give 0003 again, so tests add their photos before they delete any.
    const int number = photos.size() + 1;
    photo->FileName = path(QStringLiteral("Photo/20240601/%1.jpg").arg(number, 4, 10, QLatin1Char('0')));
    photo->ThumbName = path(QStringLiteral("Photo/20240601/%1_t.jpg").arg(number, 4, 10, QLatin1Char('0')));
    photo->Folder = QStringLiteral("20240601");
    photo->Tag = tag;
    EXPECT_TRUE(WriteJpegFile(photo->FileName, ScenicPicture(size, hue + number * 40), 90).has_value());
    // The thumbnail is a full-size copy; it only has to exist beside the photo.
    QFile(photo->FileName).copy(photo->ThumbName);
    return photos.append(std::move(photo));
  }

  TfrmPreview& openAt(int index, PreviewTimings timings = {}) {
    // The window is built once per test and then reused, so timings count only on the first call;
    // later calls merely reopen it.
    if (!preview) {
      preview = std::make_unique<TfrmPreview>(photos, hooks, prompter, timings);
    }
    preview->open(index);
    // A fixed size makes fixed click positions meaningful, such as the point beside the photo in
    // the closing test.
    preview->setGeometry(0, 0, 1280, 800);
    waitRendered(index);
    return *preview;
  }

  void waitRendered(int index) {
    PreviewController& c = preview->controller();
    // The index alone is not enough: after a change to the same photo it already matches while the
    // new render is still running, so the renderer must be idle as well.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return c.renderedIndex() == index && !c.renderer().busy() && !preview->view()->picture().isNull(); },
        kWaitMs))
        << "photo " << index;
  }

  // The preview acts on key release, and the event is sent to the window itself, whichever child
  // has the focus.
  void release(int key) { QTest::keyRelease(preview.get(), static_cast<Qt::Key>(key)); }

  QColor frameColourOnScreen() {
    const QImage shot = preview->view()->grab().toImage();
    // The crop is measured from the corner of the displayed picture, so it is moved into view
    // coordinates before the grabbed image is sampled, 3 pixels below the middle of its top edge.
    const QRectF crop = preview->view()->crop().translated(preview->view()->displayed().topLeft());
    return shot.pixelColor(QPoint(int(crop.center().x()), int(crop.top()) + 3));
  }

  void screenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
    // The directory is a string literal supplied by the build and joined with the slash at compile
    // time.
    EXPECT_TRUE(widget->grab().save(QStringLiteral(ORTIVO_SCREENSHOT_DIR "/") + name));
  }

  TPhotoList photos;
  PreviewHooks hooks;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmPreview> preview;
  int group = 0;
  QStringList frames;
  QList<int> printed;
  QStringList released;
  QStringList regenerated;
  QStringList logs;
  QString m_oldFolder;
};

TEST_F(PreviewWindow, CropFrameColourTellsWhetherThePhotoHasThePixelsThePrintNeeds) {
  struct Row {
    QSize photo;
    int paper;
    CropQuality quality;
    QColor colour;
    const char* shot;
  };
  // The first two rows share paper 0 and differ only in pixels; the third has another paper, for
  // which 1600 x 1200 is too few.
  const Row rows[] = {{{4000, 2667}, 0, CropQuality::Good, Qt::green, "preview-crop-green.png"},
                      {{2000, 1333}, 0, CropQuality::Fair, Qt::yellow, "preview-crop-yellow.png"},
                      {{1600, 1200}, 2, CropQuality::Poor, Qt::red, "preview-crop-red.png"}};
  for (const Row& row : rows) {
    addPhoto(row.photo)->Paper = static_cast<quint8>(row.paper);
  }
  frames = {path(QStringLiteral("花边.png"))};
  FramePicture({1200, 800}, QColor(200, 30, 120)).save(frames.first());
  for (int i = 0; i < 3; ++i) {
    const Row& row = rows[i];
    openAt(i);
    release(Qt::Key_C);
    ASSERT_TRUE(preview->view()->cropVisible());
    EXPECT_EQ(preview->view()->quality(), row.quality) << row.shot;
    EXPECT_EQ(frameColourOnScreen(), row.colour) << row.shot;
    screenshot(preview.get(), QString::fromLatin1(row.shot));
    preview->close();
  }
}

TEST_F(PreviewWindow, LandscapeFourBySixFrameAndItsTurn) {
  addPhoto({3000, 2000});
  openAt(0);
  release(Qt::Key_C);
  const QRectF crop = preview->view()->crop();
  // 1844 / 1240 is about 1.49 for the frame lying across the photo; after the turn the same
  // numbers give about 0.67.
  EXPECT_NEAR(crop.width() / crop.height(), 1844.0 / 1240.0, 0.01);
  // pmCut's "旋转" turns the frame across.
  preview->findChild<QAction*>(QStringLiteral("mniRotate"))->trigger();
  const QRectF turned = preview->view()->crop();
  EXPECT_NEAR(turned.width() / turned.height(), 1240.0 / 1844.0, 0.01);
  EXPECT_TRUE(preview->controller().cropTurned());

  // Enlarging beyond the initial size leaves it there; shrinking takes 5% of it.
  const QRectF initial = preview->controller().initialCrop();
  release(Qt::Key_Z);
  EXPECT_EQ(preview->view()->crop(), initial);
  release(Qt::Key_X);
  // With an initial width of 1000, X gives 950 around the same centre. The first Z below brings
  // back 1000 and the second must not go beyond it.
  EXPECT_NEAR(preview->view()->crop().width(), initial.width() * 0.95, 1e-6);
  EXPECT_NEAR(preview->view()->crop().center().x(), initial.center().x(), 1e-6);
  release(Qt::Key_Z);
  release(Qt::Key_Z);
  EXPECT_EQ(preview->view()->crop().size(), initial.size());
}

TEST_F(PreviewWindow, RotatingRightFiveTimesWrapsAfterAFullTurn) {
  PhotoRecord* photo = addPhoto({600, 400});
  openAt(0);
  QList<int> angles;
  for (int i = 0; i < 5; ++i) {
    release(Qt::Key_T);
    angles.append(photo->Angle);
  }
  EXPECT_EQ(angles, (QList<int>{90, 180, 270, 360, 90}));
  for (int i = 0; i < 6; ++i) {
    release(Qt::Key_R);
  }
  EXPECT_EQ(photo->Angle, -90); // 90 - 540 passes -360 and wraps to -90
  waitRendered(0);
  // At -90 the 600 x 400 photo stands upright. The angle changes at once but the picture only
  // after the render, hence the wait before this check.
  EXPECT_EQ(preview->view()->picture().height() > preview->view()->picture().width(), true);
}

TEST_F(PreviewWindow, StepsWithinTheGroupAndKeysDuringARenderReachTheLastPhotoAskedFor) {
  group = 1;
  addPhoto({3000, 2000}, 1)->Paper = 2;
  addPhoto({3000, 2000}, 0);
  for (int i = 0; i < 4; ++i) {
    // Papers 3 to 6 go to indices 2 to 5, so the paper expected at index n of this group is n + 1.
    // A paper box that lagged behind the photo would show a different entry.
    addPhoto({3000, 2000}, 1)->Paper = static_cast<quint8>(i + 3);
  }
  openAt(0);
  release(Qt::Key_A); // at the start nothing happens
  EXPECT_EQ(preview->controller().photoIndex(), 0);
  // Three steps at once, most of them while a render runs: none is lost.
  release(Qt::Key_D);
  release(Qt::Key_Right);
  release(Qt::Key_D);
  // Index 1 is skipped, so the three steps run 0, 2, 3, 4.
  EXPECT_EQ(preview->controller().photoIndex(), 4); // photo 1 is in another group
  waitRendered(4);
  EXPECT_EQ(preview->findChild<QComboBox*>(QStringLiteral("cbbPaper"))->currentIndex(), 5);
  // The wheel: down is next, up is previous; the paper follows both ways.
  QWheelEvent down(QPointF(400, 300), QPointF(400, 300), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  // sendEvent delivers directly, so the new index can be checked on the next line. A delta of -120
  // is one notch towards the user.
  QApplication::sendEvent(preview->view(), &down);
  EXPECT_EQ(preview->controller().photoIndex(), 5);
  QTest::keyRelease(preview.get(), Qt::Key_Left);
  QTest::keyRelease(preview.get(), Qt::Key_Left);
  EXPECT_EQ(preview->controller().photoIndex(), 3);
  EXPECT_EQ(preview->findChild<QComboBox*>(QStringLiteral("cbbPaper"))->currentIndex(), 4);
  waitRendered(3);
}

TEST_F(PreviewWindow, MissingOrUndecodablePhotoKeepsThePreviousPicture) {
  addPhoto({800, 600});
  PhotoRecord* missing = addPhoto({800, 600});
  PhotoRecord* broken = addPhoto({800, 600});
  QFile::remove(missing->FileName);
  QFile file(broken->FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // It starts like a JPEG and goes on as text, so recognising the format by its first bytes is not
  // enough to make it readable.
  file.write("\xFF\xD8\xFF\xE0 this is no photo");
  file.close();
  openAt(0);
  // The cache key changes with the picture's content, so an equal key later shows that the picture
  // was not replaced.
  const qint64 shown = preview->view()->picture().cacheKey();
  release(Qt::Key_D);
  EXPECT_EQ(preview->controller().photoIndex(), 1);
  release(Qt::Key_D);
  EXPECT_EQ(preview->controller().photoIndex(), 2);
  // waitRendered would time out here: neither file can be rendered, so the rendered index stays at
  // 0 although the current photo is 2.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->controller().renderer().busy(); }, kWaitMs));
  QTest::qWait(50); // let a delivered result (there must be none) reach the view
  EXPECT_EQ(preview->view()->picture().cacheKey(), shown);
  EXPECT_EQ(preview->controller().renderedIndex(), 0);
}

TEST_F(PreviewWindow, CropCommitCutsThePhotosOwnPixelsAndKeepsTemplateAndFrameAsAttributes) {
  PhotoRecord* photo = addPhoto({3000, 2000});
  photo->Angle = 90;
  // Index 0 refers to the grey template appended below. It must still be set after the cut, while
  // the stored pixels keep their colours.
  photo->ColorIndex = 0;
  photo->FrameName = path(QStringLiteral("frame.png"));
  FramePicture({800, 1200}, Qt::darkRed).save(photo->FrameName);
  TColorTemplate grey;
  grey.Saturat = -100;
  ColorTemplates().append(grey);
  openAt(0);
  release(Qt::Key_C);
  release(Qt::Key_X);
  const QByteArray before = [&] {
    QFile f(photo->FileName);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  // The first double click is declined: the question appears, but the file must stay as it is.
  prompter.answers = {false};
  QTest::mouseDClick(preview->view(), Qt::LeftButton, {}, preview->view()->displayed().center().toPoint());
  ASSERT_EQ(prompter.shown.size(), 1);
  EXPECT_EQ(prompter.shown[0].text, QStringLiteral("裁切后不可复原，确定要裁切吗？"));
  EXPECT_EQ(prompter.shown[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(QFileInfo(photo->FileName).size(), before.size());

  prompter.answers = {true};
  // Crop and scale are read before the cut, since the view shows another picture afterwards.
  const QRectF crop = preview->view()->crop();
  // Turned by 90, the 3000 x 2000 photo is 2000 pixels wide, so s is photo pixels per screen
  // pixel. Shown 500 wide, s would be 4 and a crop 300 wide would be stored as 1200 pixels.
  const double s = 2000.0 / preview->view()->displayed().width(); // the photo stands turned
  QTest::mouseDClick(preview->view(), Qt::LeftButton, {}, preview->view()->displayed().center().toPoint());
  EXPECT_FALSE(preview->view()->cropVisible());
  QImageReader reader(photo->FileName);
  EXPECT_EQ(reader.size(), QSize(qRound(s * crop.width()), qRound(s * crop.height())));
  // The turn now lies in the stored pixels. An orientation mark in the file or an Angle left at 90
  // would turn the photo a second time.
  EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
  EXPECT_EQ(photo->Angle, 0);
  EXPECT_EQ(photo->ColorIndex, 0);
  EXPECT_EQ(photo->FrameName, path(QStringLiteral("frame.png")));
  // No template baked in: the scenic sky keeps its colour.
  const QImage stored(photo->FileName);
  const QColor sky = stored.pixelColor(stored.width() / 2, stored.height() / 2);
  EXPECT_GT(sky.saturation(), 30);
  EXPECT_TRUE(logs.contains(QStringLiteral("裁切照片：0001||1")));
  EXPECT_EQ(regenerated, QStringList{photo->FileName});
  waitRendered(0);
  EXPECT_TRUE(preview->outcome().changed);
}

TEST_F(PreviewWindow, PaperChoiceIsStoredLoggedAndAsksForExtraCosts) {
  PhotoRecord* photo = addPhoto({900, 600});
  EditClientConfig([](TClientConfig& c) { c.EnableExtraCost = true; });
  TExtaCostArray offered;
  // Replaced before openAt, which hands the hooks to the window. It answers at once in place of a
  // dialog, with one item that must end up on the photo.
  hooks.pickExtraCost = [&offered](const TExtaCostArray& preset, QPoint) {
    offered = preset;
    TExtaCostArray chosen;
    chosen.append(ExtraCostItem{QStringLiteral("塑封"), 5.0, 1});
    return std::optional<TExtaCostArray>(chosen);
  };
  openAt(0);
  release(Qt::Key_Down);
  EXPECT_EQ(photo->Paper, 1);
  EXPECT_TRUE(logs.contains(QStringLiteral("选择打印尺寸：0001；尺寸：5 x 7|操作成功 |1")));
  ASSERT_EQ(photo->Extracost.size(), 1);
  EXPECT_EQ(photo->Extracost[0].name, QStringLiteral("塑封"));
  release(Qt::Key_Up);
  release(Qt::Key_Up); // already the first entry
  EXPECT_EQ(photo->Paper, 0);

  release(Qt::Key_P);
  EXPECT_EQ(printed, QList<int>{0});
  EXPECT_EQ(photo->Copies, 1);
}

TEST_F(PreviewWindow, FramePanelChoosesAndClearsTheFrameAndPagesRound) {
  for (const char* name : {"海浪", "花边", "金秋", "春天", "星空"}) {
    frames.append(path(QString::fromUtf8(name) + QStringLiteral(".png")));
    // The path is appended first, so the size runs from 1 to 5 and the hues from 60 to 300, a
    // different colour for each frame.
    FramePicture({1200, 900}, QColor::fromHsv(frames.size() * 60, 200, 200)).save(frames.last());
  }
  PhotoRecord* photo = addPhoto({1200, 800});
  openAt(0);
  auto* img3 = preview->findChild<QLabel*>(QStringLiteral("img3"));
  auto* img2 = preview->findChild<QLabel*>(QStringLiteral("img2"));
  EXPECT_LT(img3->y(), img2->y()); // tags stand in the order 0, 2, 1, 3
  // img3 carries tag 2, so on the first page it stands for frames[2]; the second click on it below
  // clears the choice.
  QTest::mouseClick(img3, Qt::LeftButton);
  EXPECT_EQ(photo->FrameName, frames[2]);
  EXPECT_TRUE(preview->findChild<QFrame*>(QStringLiteral("shpSelect"))->isVisible());
  waitRendered(0);
  screenshot(preview->findChild<QWidget*>(QStringLiteral("pnlFrame")), QStringLiteral("preview-frame-panel.png"));
  screenshot(preview.get(), QStringLiteral("preview-with-frame.png"));
  QTest::mouseClick(img3, Qt::LeftButton);
  EXPECT_TRUE(photo->FrameName.isEmpty());
  EXPECT_FALSE(preview->findChild<QFrame*>(QStringLiteral("shpSelect"))->isVisible());

  auto* prev = preview->findChild<QPushButton*>(QStringLiteral("btnPrevFrame"));
  QTest::mouseClick(prev, Qt::LeftButton); // from the first page round to the last
  // Five frames at four a page leave only index 4 for the last page: it moves into img1, and img2
  // has nothing to show.
  EXPECT_EQ(preview->findChild<QLabel*>(QStringLiteral("img1"))->property("framePath").toString(), frames[4]);
  EXPECT_FALSE(img2->isVisibleTo(preview.get()));
}

TEST_F(PreviewWindow, DeletingShowsTheNextPhotoOfTheGroupAndClosesAfterTheLast) {
  group = 2;
  addPhoto({600, 400}, 2);
  PhotoRecord* last = addPhoto({600, 400}, 2);
  addPhoto({600, 400}, 0);
  const QString firstFile = photos.at(0)->FileName;
  openAt(0);
  release(Qt::Key_Delete);
  EXPECT_FALSE(QFile::exists(firstFile));
  EXPECT_EQ(photos.size(), 2);
  // The list has closed up, so the next photo of the group now has index 0; comparing the record
  // shows that the right one moved in.
  EXPECT_EQ(preview->controller().photo(), last);
  EXPECT_EQ(released, QStringList{QStringLiteral("20240601")});
  EXPECT_TRUE(preview->isVisible());
  // The list still holds a photo, but of group 0, so nothing is left to show in group 2 and the
  // window closes.
  release(Qt::Key_Delete);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isVisible(); }, kWaitMs));
  EXPECT_EQ(photos.size(), 1); // the photo of the other group stays
  EXPECT_TRUE(preview->outcome().changed);
}

TEST_F(PreviewWindow, HoldInTheCornerRightClickAndBackgroundClose) {
  addPhoto({600, 400});
  PreviewTimings quick;
  quick.exitHoldMs = 150;
  openAt(0, quick);
  auto* exitTimer = preview->findChild<QTimer*>(QStringLiteral("tmrExit"));
  EXPECT_EQ(exitTimer->interval(), 150);
  QTest::mousePress(preview->view(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(preview->view(), Qt::LeftButton, {}, QPoint(10, 10)); // released early
  // Twice the hold time of 150 ms: an exit timer still running after the early release would have
  // closed the window by now.
  QTest::qWait(300);
  EXPECT_TRUE(preview->isVisible());
  QTest::mousePress(preview->view(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isVisible(); }, kWaitMs));
  // The window closes while the button is still down, so the release is sent afterwards to leave
  // no pressed button for the next step.
  QTest::mouseRelease(preview->view(), Qt::LeftButton, {}, QPoint(10, 10));

  openAt(0, quick);
  QTest::mouseClick(preview->view(), Qt::RightButton, {}, preview->view()->displayed().center().toPoint());
  EXPECT_FALSE(preview->isVisible());

  openAt(0, quick);
  QTest::mouseClick(preview->view(), Qt::LeftButton, {}, QPoint(100, 400)); // beside the photo
  EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewWindow, ExecReturnsWhatChangedWhenThePreviewCloses) {
  addPhoto({600, 400});
  PhotoRecord* photo = addPhoto({600, 400});
  // Built directly because openAt would open the window without exec, whose return value is the
  // subject here.
  preview = std::make_unique<TfrmPreview>(photos, hooks, prompter);
  // Queued before exec, which blocks until the preview closes; the callback runs in its event
  // loop, steps to photo 1, gives it paper 1 and closes.
  QTimer::singleShot(0, [&] {
    preview->setGeometry(0, 0, 1280, 800);
    QTest::keyRelease(preview.get(), Qt::Key_D);
    QTest::keyRelease(preview.get(), Qt::Key_Down);
    preview->close();
  });
  const PreviewOutcome outcome = preview->exec(0);
  EXPECT_TRUE(outcome.changed);
  EXPECT_EQ(outcome.photoIndex, 1);
  EXPECT_EQ(outcome.paper, 1);
  EXPECT_EQ(photo->Paper, 1);
}

TEST_F(PreviewWindow, SlideshowStartsWhenIdleWalksBackAndForthAndStopsOnAnyKey) {
  EditClientConfig([](TClientConfig& c) {
    c.EnablePicShow = true;
    // With no idle time asked for, the show can start after the first short ticks set below.
    c.PicShowTime = 0;
    c.PicShowMode = 0;
  });
  for (int i = 0; i < 3; ++i) {
    // The middle photo has tag 5 while the current group is 0; the show must include it although
    // stepping by key keeps to the group.
    addPhoto({640, 480}, i == 1 ? 5 : 0);
  }
  PreviewTimings quick;
  quick.idleTickMs = 20;
  quick.slideMs = 60;
  quick.transitionMs = 20;
  openAt(1, quick);
  PreviewSlideshow* show = preview->slideshow();
  QStringList seen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Polled repeatedly, so a path is noted only when it differs from the last one; a slide
        // that stays up counts once.
        if (show->running() && (seen.isEmpty() || seen.last() != show->shownPath())) {
          seen.append(show->shownPath());
        }
        return seen.size() >= 4;
      },
      kWaitMs));
  // From the second photo forward, back at the end, over every photo of the list.
  EXPECT_EQ(seen.mid(0, 4), (QStringList{photos.at(2)->FileName, photos.at(1)->FileName, photos.at(0)->FileName,
                                         photos.at(1)->FileName}));
  screenshot(preview.get(), QStringLiteral("preview-slideshow.png"));
  QTest::keyRelease(preview.get(), Qt::Key_Shift);
  EXPECT_FALSE(show->running());
  // The show keeps its own position: it had moved on several slides, yet the preview is still at
  // the photo it was opened with.
  EXPECT_EQ(preview->controller().photoIndex(), 1);
}

} // namespace
