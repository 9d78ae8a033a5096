/*
 * Fills one page per combination of layout and area size and saves the rendered panel as a PNG.
 * The window made by the base fixture is thrown away and built again, because layout and area come
 * from the test parameter. Templates and frames are prepared before the pages start, and the
 * photos get their properties before showPhotos draws them. Apart from the checks that each cell
 * has a picture and that the image has the requested size, the result is meant for the eye.
 */
#include "PagesFixture.h"

#include <QDirIterator>
#include <QPixmap>

// Renders the thumbnail area with photos, frames, a colour template, selections and
// printed stamps into PNG files in the build folder, so the cells can be looked at.
// ORTIVO_SCREENSHOT_PHOTOS may name a folder of real photos (and frame.png) to use instead
// of the generated ones.
namespace {

class PagesScreenshots : public PagesFixture, public ::testing::WithParamInterface<std::pair<int, QSize>> {
protected:
  void SetUp() override {
    PagesFixture::SetUp();
    const auto [layout, area] = GetParam();
    // The pages are released before the window whose controls they use. Both must be gone before
    // the configuration changes, as the new window is built from it.
    pages.reset();
    window.reset();
    EditClientConfig([layout](TClientConfig& c) {
      c.Layout = static_cast<quint8>(layout);
      c.PrintMode = 1;
      c.ShowCut = true;
      c.ShowPrinted = true;
    });
    buildWindow(area);
  }

  // Empty when the variable is not set, which keeps the generated pictures. Files with "qr" or
  // "tiny" in their path are passed over.
  QStringList realPhotos() const {
    QStringList found;
    const QString folder = qEnvironmentVariable("ORTIVO_SCREENSHOT_PHOTOS");
    if (folder.isEmpty()) {
      return found;
    }
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!path.contains(QLatin1String("qr")) && !path.contains(QLatin1String("tiny"))) {
        found.append(path);
      }
    }
    // Directory order is not fixed, so sorting gives a cell the same photo on each run.
    found.sort();
    return found;
  }

  // Returns the frame the photos will use. The second, blue one just adds to the folder, which
  // becomes the configured frame path.
  QString framePath() {
    const QString folder = m_dir.filePath(QStringLiteral("frames"));
    QDir().mkpath(folder);
    const QString real = qEnvironmentVariable("ORTIVO_SCREENSHOT_PHOTOS") + QStringLiteral("/frame.png");
    const QString path = folder + QStringLiteral("/花边.png");
    if (QFile::exists(real)) {
      QFile::copy(real, path);
    } else {
      FramePicture({600, 800}, QColor(150, 40, 60)).save(path);
    }
    FramePicture({800, 600}, QColor(30, 90, 150)).save(folder + QStringLiteral("/蓝框.png"));
    EditClientConfig([folder](TClientConfig& c) { c.FramePath = folder; });
    return path;
  }
};

TEST_P(PagesScreenshots, FilledPage) {
  const auto [layout, area] = GetParam();
  TColorTemplate warm;
  warm.name = QStringLiteral("暖色");
  warm.Saturat = 60;
  warm.Hue = -8;
  TColorTemplate mono;
  mono.name = QStringLiteral("黑白");
  mono.Saturat = -255;
  ColorTemplates().replaceAll({warm, mono});
  const QString frame = framePath();
  pages->start();

  const QStringList real = realPhotos();
  for (int i = 0; i < layout; ++i) {
    PhotoRecord* photo = addPhoto(0, i % 5 == 3 ? QSize(600, 800) : QSize(800, 600));
    if (!real.isEmpty()) {
      // QFile::copy does not overwrite, so the generated picture has to go first. Its thumbnail
      // goes too, so that one is made from the real photo. Fewer photos than cells are repeated
      // through the remainder.
      QFile::remove(photo->FileName);
      QFile::copy(real[i % real.size()], photo->FileName);
      QFile::remove(photo->ThumbName);
    }
    // The different divisors mix the properties across cells. Photo 7, for example, gets paper 2,
    // one copy, the frame, no template, a selection and a quarter turn, while photo 4 gets two
    // copies and the printed stamp.
    photo->Paper = static_cast<quint8>(i % 3 == 0 ? 0 : (i % 3 == 1 ? 2 : 5));
    photo->Copies = i % 4 == 0 ? 2 : 1;
    photo->FrameName = i % 3 == 1 ? frame : QString();
    // 0 is the warm template and 1 the mono one, by their order in the list above; -1 is none.
    photo->ColorIndex = i % 4 == 2 ? 0 : (i % 7 == 5 ? 1 : -1);
    photo->Printered = i % 5 == 4;
    photo->Selected = i % 6 == 1;
    photo->Angle = i == 7 ? 90 : 0;
  }
  showPhotos();
  // As many photos as cells, so exactly one full page and no hidden cell in the picture.
  ASSERT_EQ(state().PageCount(), 1);
  for (int i = 0; i < layout; ++i) {
    ASSERT_FALSE(cell(i)->picture().isNull()) << i;
  }
  QDir().mkpath(QStringLiteral(ORTIVO_SCREENSHOT_DIR));
  const QString name = QStringLiteral(ORTIVO_SCREENSHOT_DIR "/pages-layout%1-%2x%3.png")
                           .arg(layout)
                           .arg(area.width())
                           .arg(area.height());
  const QPixmap shot = ui.pnlList->grab();
  // A pixmap's size is in device pixels, so this needs a display scale of 1.
  ASSERT_EQ(shot.size(), area);
  ASSERT_TRUE(shot.save(name));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PagesScreenshots,
                         ::testing::Values(std::make_pair(8, QSize(1550, 944)), std::make_pair(16, QSize(1550, 944)),
                                           std::make_pair(36, QSize(1550, 944)), std::make_pair(36, QSize(992, 715))),
                         [](const auto& info) {
                           // The width is part of the name because layout 36 runs twice:
                           // Layout36_1550 and Layout36_992. GoogleTest wants unique names of
                           // letters, digits and underscores.
                           return "Layout" + std::to_string(info.param.first) + "_" +
                                  std::to_string(info.param.second.width());
                         });

} // namespace
