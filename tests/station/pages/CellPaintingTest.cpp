/*
 * Paints single thumbnail cells and samples pixels to check cropping, paper, frame, selection
 * border and printed stamp. The inputs are flat colours, so one pixel tells which layer ended up
 * on top at that place. A test passes the same FrameCache to its successive paints, which lets
 * decodeCount() show whether a frame file was read again. In the braces given to PaintThumbCell(),
 * the first value is 1 for filling and 0 for fitting, the second turns the darkening on, and the
 * third shows the stamp.
 */
#include "pages/FrameCache.h"
#include "pages/ThumbCellGeometry.h"
#include "pages/ThumbCellPainter.h"

#include <QColor>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage flat(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Compares the three colour channels separately and ignores alpha. With the default tolerance a
// red of 200 accepts 188 to 212.
bool near(QRgb pixel, QColor expected, int tolerance = 12) {
  return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance &&
         qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Uses the same size for the fit area and the cell. A test that changes fitArea afterwards leaves
// cellSize as it was.
ThumbCellInput cellOf(QImage picture, QSize fitArea, int paper = 0) {
  ThumbCellInput input;
  input.picture = std::move(picture);
  input.fitArea = fitArea;
  input.cellSize = fitArea;
  input.paperIndex = paper;
  return input;
}

const QColor kPhoto(200, 160, 120);

TEST(CellPainting, FillingDarkensWhatThePrintCutsOffAtOpacity200) {
  FrameCache frames;
  const ThumbCellImage cell = PaintThumbCell(cellOf(flat({400, 300}, kPhoto), {300, 300}), {1, true, true}, frames);
  // The 4:3 picture is the sheet; a 4 x 6 print keeps a 3:2 band across its middle.
  ASSERT_EQ(cell.bitmap.size(), QSize(300, 225));
  EXPECT_EQ(cell.rect.top(), 38) << "centred, the half pixel rounded to even";
  // Black at opacity 200 leaves 55/255 of a channel, so 200, 160, 120 becomes 43, 34, 25. The 3:2
  // band is 200 of the 225 rows, which leaves about 12 rows above and below; rows 3 and 221 lie in
  // those strips.
  const QColor darkened(kPhoto.red() * 55 / 255, kPhoto.green() * 55 / 255, kPhoto.blue() * 55 / 255);
  EXPECT_TRUE(near(cell.bitmap.pixel(150, 3), darkened, 3));
  EXPECT_TRUE(near(cell.bitmap.pixel(150, 221), darkened, 3));
  EXPECT_TRUE(near(cell.bitmap.pixel(150, 112), kPhoto));
  EXPECT_TRUE(near(cell.bitmap.pixel(2, 112), kPhoto)) << "the full width is printed";

  const ThumbCellImage uncut = PaintThumbCell(cellOf(flat({400, 300}, kPhoto), {300, 300}), {1, false, true}, frames);
  EXPECT_TRUE(near(uncut.bitmap.pixel(150, 3), kPhoto));
  EXPECT_EQ(cell.bitmap.format(), QImage::Format_RGB32);
}

TEST(CellPainting, FittingShowsThePaperWithTheWholePhotoOnIt) {
  FrameCache frames;
  const ThumbCellImage cell = PaintThumbCell(cellOf(flat({400, 300}, kPhoto), {300, 300}), {0, true, true}, frames);
  const ThumbCellRects rects = ThumbCellRectsFor({400, 300}, {300, 300}, 0, 0);
  EXPECT_EQ(cell.bitmap.size(), rects.paper.size());
  EXPECT_EQ(rects.paper.size(), QSize(300, 202));
  EXPECT_EQ(rects.photo.height(), 202);
  // A 4:3 photo 202 high is about 269 wide, leaving some 15 pixels of paper on either side. Column
  // 1 is therefore paper.
  EXPECT_LT(rects.photo.width(), 300);
  EXPECT_TRUE(near(cell.bitmap.pixel(1, 100), Qt::white)) << "paper shows beside the photo, not darkened";
  EXPECT_TRUE(near(cell.bitmap.pixel(150, 2), kPhoto));
}

TEST(CellPainting, TheFrameTurnsToTheSheetAndTheStampAndSelectionSitOnTop) {
  QTemporaryDir dir;
  // A portrait frame, transparent, with a green bar along its top edge only.
  QImage frame(300, 400, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  // The temporary painter ends with this statement, so the image is no longer being painted on
  // when it is saved.
  QPainter(&frame).fillRect(0, 0, 300, 40, Qt::green);
  const QString framePath = dir.filePath(QStringLiteral("bar.png"));
  ASSERT_TRUE(frame.save(framePath));
  FrameCache frames;
  ThumbCellInput input = cellOf(flat({400, 300}, kPhoto), {400, 300});
  input.framePath = framePath;
  const ThumbCellImage landscape = PaintThumbCell(input, {1, false, true}, frames);
  // Turned a quarter clockwise for the landscape sheet, its top edge is now on the right.
  EXPECT_TRUE(near(landscape.bitmap.pixel(395, 150), Qt::green));
  EXPECT_TRUE(near(landscape.bitmap.pixel(200, 5), kPhoto));
  EXPECT_TRUE(near(landscape.bitmap.pixel(5, 150), kPhoto));

  input.picture = flat({300, 400}, kPhoto);
  // Only the fit area turns; cellSize stays 400 x 300, which is the condition for the single
  // decode expected below.
  input.fitArea = {300, 400};
  const ThumbCellImage portrait = PaintThumbCell(input, {1, false, true}, frames);
  EXPECT_TRUE(near(portrait.bitmap.pixel(150, 5), Qt::green)) << "same orientation: drawn as it is";
  EXPECT_EQ(frames.decodeCount(), 1) << "one decode serves both orientations in one cell size";

  input.printed = true;
  input.selected = true;
  const ThumbCellImage marked = PaintThumbCell(input, {1, false, true}, frames);
  EXPECT_TRUE(near(marked.bitmap.pixel(3, 200), Qt::blue, 0));
  EXPECT_TRUE(near(marked.bitmap.pixel(7, 200), Qt::blue, 0)) << "an 8-pixel border";
  EXPECT_FALSE(near(marked.bitmap.pixel(9, 200), Qt::blue, 40));
  int red = 0;
  // The scan stops 8 pixels short of the right and bottom edges to leave out the selection border.
  // The photo is not counted either: its red of 200 passes, but its green of 160 is not below 90.
  for (int y = 300; y < 392; ++y) {
    for (int x = 208; x < 292; ++x) {
      const QRgb p = marked.bitmap.pixel(x, y);
      red += qRed(p) > 180 && qGreen(p) < 90 ? 1 : 0;
    }
  }
  EXPECT_GT(red, 50) << "the printed stamp at the lower right";
  const ThumbCellImage hidden = PaintThumbCell(input, {1, false, false}, frames);
  EXPECT_TRUE(near(hidden.bitmap.pixel(250, 350), kPhoto)) << "ShowPrinted off: no stamp";
}

TEST(CellPainting, AFrameThatCannotBeDecodedIsLeftOutOnce) {
  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("broken.png"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PNG? no");
  file.close();
  FrameCache frames;
  ThumbCellInput input = cellOf(flat({400, 300}, kPhoto), {400, 300});
  input.framePath = broken;
  for (int i = 0; i < 3; ++i) {
    const ThumbCellImage cell = PaintThumbCell(input, {1, false, true}, frames);
    EXPECT_TRUE(near(cell.bitmap.pixel(395, 150), kPhoto));
  }
  // Three paints cause one attempt, so the cache has to remember a failure as well as a decoded
  // frame.
  EXPECT_EQ(frames.decodeCount(), 1);
}

} // namespace
