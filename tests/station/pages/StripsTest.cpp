/*
 * Drives the frame strip, the colour template strip and the track bars through real button and
 * mouse clicks on the pages, then checks both the widgets and the photo records behind them. The
 * fixture fills a folder with frame files, points the client configuration at it and reloads the
 * strip. A click on a strip cell goes through the pages to the selected photos and to the shared
 * state, and a second click on the same cell undoes it.
 */
#include "PagesFixture.h"

namespace {

class Strips : public PagesFixture {
protected:
  // n frame files in a frame folder, named f1.png ..., and the strip loaded from it.
  QStringList makeFrames(int n) {
    const QString folder = m_dir.filePath(QStringLiteral("frames"));
    QDir().mkpath(folder);
    for (int i = 1; i <= n; ++i) {
      EXPECT_TRUE(FramePicture({300, 400}, Qt::darkRed).save(QStringLiteral("%1/f%2.png").arg(folder).arg(i)));
    }
    // This decoy has valid picture data but another extension and no digit in its name. If the
    // strip took it in, the size check of the paging test would see 6 files instead of 5.
    QFile::copy(folder + QStringLiteral("/f1.png"), folder + QStringLiteral("/not-a-frame.jpg"));
    // The folder has to be in the configuration before reloadFrames runs, otherwise the strip
    // would be loaded from the earlier path.
    EditClientConfig([folder](TClientConfig& c) { c.FramePath = folder; });
    pages->reloadFrames();
    return pages->frameStrip().frameFiles();
  }

  static TColorTemplate namedTemplate(const QString& name) {
    TColorTemplate t;
    t.name = name;
    // Strong enough to take the colour out of a picture, which lets the cell check below compare
    // red with green at one pixel.
    t.Saturat = -255;
    return t;
  }
};

TEST_F(Strips, FramePagesShowFourAtATimeAndWrapAround) {
  const QStringList frames = makeFrames(5);
  ASSERT_EQ(frames.size(), 5) << "only the png files of the folder";
  FrameStrip& strip = pages->frameStrip();
  EXPECT_EQ(strip.pageCount(), 2);
  EXPECT_FALSE(ui.frameImages[3]->isHidden());
  EXPECT_FALSE(ui.frameImages[0]->pixmap().isNull());
  EXPECT_EQ(ui.frameImages[0]->toolTip(), frames[0]);
  ui.btnNextFrame->click();
  EXPECT_EQ(strip.currentPage(), 1);
  // Five frames at four a page leave one for page 1: index 4 stands in the first image, and the
  // other images are hidden and lose their tooltips.
  EXPECT_FALSE(ui.frameImages[0]->isHidden());
  EXPECT_TRUE(ui.frameImages[1]->isHidden());
  EXPECT_TRUE(ui.frameImages[1]->toolTip().isEmpty());
  ui.btnNextFrame->click();
  EXPECT_EQ(strip.currentPage(), 0);
  ui.btnPrevFrame->click();
  EXPECT_EQ(strip.currentPage(), 1);
}

TEST_F(Strips, ChoosingAFrameFramesEverySelectedPhotoAndAgainTakesItOff) {
  const QStringList frames = makeFrames(2);
  addPhotos(3);
  addPhoto(5);
  showPhotos();
  clickPicture(0);
  photos.at(3)->Selected = true; // another group: frames reach it too
  QTest::mouseClick(ui.frameImages[1], Qt::LeftButton);
  EXPECT_TRUE(pages->frameStrip().markerShown());
  EXPECT_EQ(state().SelectedFrame, frames[1]);
  EXPECT_EQ(photos.at(0)->FrameName, frames[1]);
  EXPECT_EQ(photos.at(3)->FrameName, frames[1]);
  EXPECT_TRUE(photos.at(1)->FrameName.isEmpty());
  EXPECT_TRUE(pages->frameStrip().marker()->geometry().contains(ui.frameImages[1]->geometry()));

  QTest::mouseClick(ui.frameImages[1], Qt::LeftButton);
  EXPECT_FALSE(pages->frameStrip().markerShown());
  EXPECT_TRUE(photos.at(0)->FrameName.isEmpty());

  // Paging hides the marker; a click on a frame that has gone from disk frames nothing.
  QTest::mouseClick(ui.frameImages[0], Qt::LeftButton);
  ui.btnNext->click();
  EXPECT_FALSE(pages->frameStrip().markerShown());
  QFile::remove(frames[1]);
  QTest::mouseClick(ui.frameImages[1], Qt::LeftButton);
  EXPECT_TRUE(photos.at(0)->FrameName.isEmpty());
}

TEST_F(Strips, ColourTemplatesPageByFourAndTheChoiceReachesTheSelectedPhotos) {
  ColorTemplateStrip& strip = pages->colorStrip();
  strip.reload();
  EXPECT_FALSE(ui.lblColorTemplate->isHidden()) << "no template yet";
  QList<TColorTemplate> templates;
  for (int i = 0; i < 6; ++i) {
    templates.append(namedTemplate(QStringLiteral("方案%1").arg(i)));
  }
  ColorTemplates().replaceAll(templates);
  strip.reload();
  EXPECT_TRUE(ui.lblColorTemplate->isHidden());
  EXPECT_EQ(ui.colorButtons[2]->text(), QStringLiteral("方案2"));
  ui.btnColorPrev->click();
  EXPECT_EQ(strip.currentPage(), 1) << "wraps to the last page";
  // Six templates fill page 0 with 0 to 3 and page 1 with 4 and 5, so button 1 on page 1 means 4 +
  // 1 = 5. The same sum gives the ColorIndex expected after the click.
  EXPECT_EQ(ui.colorButtons[1]->text(), QStringLiteral("方案5"));
  EXPECT_TRUE(ui.colorButtons[2]->isHidden());

  addPhotos(2);
  showPhotos();
  clickPicture(1);
  ui.colorButtons[1]->click();
  EXPECT_EQ(state().SelectedTemplate, 5);
  EXPECT_EQ(photos.at(1)->ColorIndex, 5);
  EXPECT_EQ(photos.at(0)->ColorIndex, -1);
  const QImage grey = cell(1)->picture();
  const QRgb middle = grey.pixel(grey.width() / 2, grey.height() / 3);
  EXPECT_EQ(qRed(middle), qGreen(middle)) << "the cell shows the template applied";

  ui.colorButtons[1]->click();
  EXPECT_EQ(state().SelectedTemplate, -1);
  EXPECT_EQ(photos.at(1)->ColorIndex, -1);

  // Clicking a photo shows its template as the chosen one.
  photos.at(0)->ColorIndex = 2;
  clickPicture(0);
  EXPECT_EQ(state().SelectedTemplate, 2);
  // Template 2 belongs to page 0, so the chosen template can lie on a page that is not showing.
  EXPECT_EQ(strip.currentPage(), 1) << "the strip stays on its page";
}

TEST_F(Strips, ResetPutsTheTrackBarsBackToZero) {
  ui.trackBars[0]->setValue(40);
  ui.trackBars[3]->setValue(-12);
  EXPECT_EQ(ui.trackLabels[0]->text(), QStringLiteral("40"));
  ui.btnReset->click();
  // Only bars 0 and 3 were moved; checking all five also shows that the reset leaves the untouched
  // ones at zero.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(ui.trackBars[i]->value(), 0);
    EXPECT_EQ(ui.trackLabels[i]->text(), QStringLiteral("0"));
  }
}

} // namespace
