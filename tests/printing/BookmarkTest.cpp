/*
 * Checks two ways of printing bookmarks: one photo placed upside down in a box given in
 * millimetres, and sheets of equal strips laid over a template picture. Each group climbs from
 * pure arithmetic (box, grid, choice of photos) to pages printed on a recording backend or written
 * as PNG files by a virtual printer. MarkedPhoto supplies pictures with a black top-left corner,
 * which shows how a photo was turned. Expected pixel positions follow from millimetres at the
 * page's resolution.
 */
#include "BookmarkSheet.h"
#include "ClientConfig.h"
#include "RecordingPrinterBackend.h"
#include "SingleBookmark.h"
#include "TestPictures.h"
#include "VirtualPrinterBackend.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QColor kGreen(40, 180, 60);

// At 300 dpi, 7 mm is 82.7 pixels, so 83; 65 mm is 767.7, so 768; 40 mm is 472. The last two
// members are the right and bottom edges, not a size: 83 + 472 = 555.
TEST(SingleBookmarkTest, BoxFromMillimetres) {
  EXPECT_EQ(SingleBookmarkBox(0, 7, 65, 40, 300), (DeviceRect{0, 83, 768, 555}));
}

TEST(SingleBookmarkTest, PhotoIsTurnedUpsideDownAndAcrossWhenTheBoxStandsOtherwise) {
  const QImage landscape = MarkedPhoto(400, 300, kGreen);
  const QImage onLandscapeBox = SingleBookmarkPicture(landscape, true, DeviceRect{0, 0, 768, 472});
  ASSERT_EQ(onLandscapeBox.size(), QSize(400, 300));
  EXPECT_TRUE(Near(onLandscapeBox.pixel(395, 295), Qt::black)); // top-left went to bottom-right
  EXPECT_TRUE(Near(onLandscapeBox.pixel(5, 5), kGreen));

  // The half turn puts the marker at the bottom right and the clockwise quarter turn carries it to
  // the bottom left, 5, 395 in a 300 x 400 picture. Nothing is scaled to the box at this stage.
  const QImage onPortraitBox = SingleBookmarkPicture(landscape, true, DeviceRect{0, 0, 472, 768});
  ASSERT_EQ(onPortraitBox.size(), QSize(300, 400));
  EXPECT_TRUE(Near(onPortraitBox.pixel(5, 395), Qt::black)); // then a quarter turn clockwise
  EXPECT_TRUE(Near(landscape.pixel(5, 5), Qt::black));       // the caller's bitmap is untouched
}

class SingleBookmarkPrintTest : public ::testing::Test {
protected:
  TBookMarkData settings;
  QImage photo = MarkedPhoto(800, 600, kGreen);
};

TEST_F(SingleBookmarkPrintTest, CopiesMakeOneDocumentOfIdenticalPagesWithThePhotoInTheBox) {
  RecordingPrinterBackend backend(QSize(1200, 1800));
  settings.PrintBookMarkID = true;
  ASSERT_TRUE(PrintSingleBookmark(backend, settings, QStringLiteral("recorder"), photo, true, 3, QStringLiteral("0042")).has_value());
  ASSERT_EQ(backend.documents.size(), 1);
  const auto& document = backend.documents.at(0);
  EXPECT_EQ(document.printer, QStringLiteral("Recorder")); // the installed spelling
  EXPECT_EQ(document.name, QStringLiteral("书签 : 0042"));
  ASSERT_EQ(document.pages.size(), 3);
  EXPECT_EQ(document.pages.at(1), document.pages.at(0));
  EXPECT_EQ(document.pages.at(2), document.pages.at(0));
  const QImage& page = document.pages.at(0);
  EXPECT_TRUE(Near(page.pixel(400, 300), kGreen));
  EXPECT_EQ(page.pixel(400, 80), qRgb(255, 255, 255)); // above the box
  EXPECT_TRUE(Near(page.pixel(760, 545), Qt::black));  // upside down: the marker at the bottom right
  bool numberDrawn = false; // upside down, rising from 2 mm below the box towards it
  // Searches a strip 24 pixels high, 2 mm at 300 dpi, at the right end of the box's lower edge.
  // One dark pixel is enough, so the test does not depend on glyph shapes.
  for (int y = 555; y < 555 + 24 && !numberDrawn; ++y) {
    for (int x = 700; x < 768 && !numberDrawn; ++x) {
      numberDrawn = qGray(page.pixel(x, y)) < 128;
    }
  }
  EXPECT_TRUE(numberDrawn);
}

TEST_F(SingleBookmarkPrintTest, UnknownPrinterPrintsNothing) {
  RecordingPrinterBackend backend(QSize(1200, 1800));
  EXPECT_FALSE(PrintSingleBookmark(backend, settings, QStringLiteral("Elsewhere"), photo, true, 1, QStringLiteral("1")).has_value());
  EXPECT_TRUE(backend.documents.isEmpty());
}

TEST_F(SingleBookmarkPrintTest, FrameIsLaidOverThePhotoAndAMissingFrameIsIgnored) {
  QTemporaryDir dir;
  QImage frame(300, 400, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  for (int x = 0; x < 300; ++x) {
    frame.setPixel(x, 0, qRgb(200, 0, 200)); // a purple line along the portrait frame's top
  }
  const QString framePath = SavePhoto(QDir(dir.path()), QStringLiteral("frame.png"), frame);
  QImage framed = photo.copy();
  LayFrameOverPhoto(framed, QDir(dir.path()).filePath(QStringLiteral("missing.png")));
  EXPECT_EQ(framed, photo);
  // The 300 x 400 frame is 400 x 300 after the turn and doubles in size to cover 800 x 600.
  // Scaling may mix the one-pixel line with its transparent neighbours, hence the wide tolerance
  // of 60.
  LayFrameOverPhoto(framed, framePath);
  // Turned clockwise to the landscape photo, the top line runs down its right edge.
  EXPECT_TRUE(Near(framed.pixel(799, 300), QColor(200, 0, 200), 60));
  EXPECT_TRUE(Near(framed.pixel(400, 300), kGreen));
}

TEST_F(SingleBookmarkPrintTest, ThePrintThreadsBookmarkWritesItsPagesOnTheVirtualPrinter) {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  QImage frame(300, 400, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  // Twelve rows become a band 24 pixels wide on the 800 x 600 photo and about 23 in the 768-pixel
  // box, so the probe at x = 4 lies well inside it.
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 300; ++x) {
      frame.setPixel(x, y, qRgb(200, 0, 200)); // a purple band along the portrait frame's top
    }
  }
  const QString framePath = SavePhoto(folder, QStringLiteral("frame.png"), frame);
  const QString output = QStringLiteral(ORTIVO_TEST_BINARY_DIR "/bookmark-single");
  // The folder outlives the run, so pages left by an earlier one would upset the file count below.
  QDir(output).removeRecursively();
  auto backend = std::make_shared<VirtualPrinterBackend>(WriteVirtualPrinterIni(folder, output));
  settings.BookMarkRectX = 0;
  settings.BookMarkRectY = 7;
  settings.BookMarkRectWidth = 65;
  settings.BookMarkRectHeight = 40;
  settings.PrintBookMarkID = true;
  settings.BookMarkIdTop = 2;
  BookmarkPrinter printer(backend, [this] { return settings; });
  QImage job = photo.copy();
  ASSERT_TRUE(printer.printSingleBookmark(QStringLiteral("virtual 4 x 6"), job, framePath, 2, QStringLiteral("0042"), {}).has_value());

  const QStringList pages = QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 2);  // one document, a page per copy
  const QImage printed(QDir(output).filePath(pages.at(0)));
  EXPECT_EQ(printed.size(), QSize(1200, 1800));
  EXPECT_EQ(printed, QImage(QDir(output).filePath(pages.at(1))));
  EXPECT_TRUE(Near(printed.pixel(384, 319), kGreen));           // the box 0, 83, 768, 555
  EXPECT_EQ(printed.pixel(384, 60), qRgb(255, 255, 255));        // above it
  EXPECT_TRUE(Near(printed.pixel(760, 545), Qt::black));         // upside down
  // Turned to the landscape photo the band runs down its right edge; half round, at the left.
  EXPECT_TRUE(Near(printed.pixel(4, 319), QColor(200, 0, 200), 60));
}

// The first two cell values are gaps in tenths of a millimetre, the last two a width and height in
// millimetres. At 300 dpi the gap of 20 is 2 mm or 24 pixels and the 50 mm width is 591, so 1200 /
// (24 + 591) leaves one column. With 20 mm strips, 1200 / (24 + 236) gives four.
TEST(BookmarkSheetTest, GridFollowsStyleAndPageOrientation) {
  const BookmarkCellValues fourBySix{20, 20, 50, 150};
  const BookmarkGrid portrait = ComputeBookmarkGrid(kBookmarkStyle4x6, QSize(1200, 1800), 300, fourBySix);
  EXPECT_EQ(portrait.cw, 591);
  EXPECT_EQ(portrait.gx, 24);
  EXPECT_EQ(portrait.columns, 1);
  EXPECT_EQ(portrait.rows, 1);
  const BookmarkCellValues narrow{20, 20, 20, 100};
  EXPECT_EQ(ComputeBookmarkGrid(kBookmarkStyle4x6, QSize(1200, 1800), 300, narrow).columns, 4);
  // At 150 dpi the 3 mm gap is 18 pixels and the strip 354 x 1063, so 1754 / 372 gives four
  // columns. Here y0 is measured from the bottom edge: 1240 - 1063 - 18 = 159.
  const BookmarkGrid a4Landscape = ComputeBookmarkGrid(kBookmarkStyleA4, QSize(1754, 1240), 150, {30, 30, 60, 180});
  EXPECT_EQ(a4Landscape.rows, 1);
  EXPECT_EQ(a4Landscape.columns, 1754 / (18 + 354));
  EXPECT_EQ(a4Landscape.y0, 1240 - 1063 - 18);
  // A style without a grid and a cell without a size both give zero cells, so check cellsPerPage
  // before dividing by it.
  EXPECT_EQ(ComputeBookmarkGrid(kBookmarkStyleSingle, QSize(1200, 1800), 300, narrow).cellsPerPage(), 0);
  EXPECT_EQ(ComputeBookmarkGrid(kBookmarkStyle4x6, QSize(1200, 1800), 300, {}).cellsPerPage(), 0);
}

// Arguments are page, cells per page and photo count. Page 2 starts at photo 2 x 2 = 4; its second
// cell would need photo 5, which does not exist, so photo 4 is repeated. Page 3 lies past the end.
TEST(BookmarkSheetTest, FivePhotosOnTwoCellsMakeThreePagesTheLastRepeatingTheFifth) {
  EXPECT_EQ(BookmarkCellPhotos(0, 2, 5), (QList<int>{0, 1}));
  EXPECT_EQ(BookmarkCellPhotos(2, 2, 5), (QList<int>{4, 4}));
  EXPECT_TRUE(BookmarkCellPhotos(3, 2, 5).isEmpty());
}

TEST(BookmarkSheetTest, PagesOverTheTemplatePrintOnTheVirtualPrinter) {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  QStringList photos;
  const QColor colours[] = {QColor(220, 40, 40), QColor(40, 60, 220), kGreen, QColor(230, 200, 30),
                            QColor(150, 60, 200)};
  for (int i = 0; i < 5; ++i) {
    photos << SavePhoto(folder, QStringLiteral("%1.png").arg(i), MarkedPhoto(600, 400, colours[i]));
  }
  // The missing path keeps its place in the list, so there are still five photos on three pages
  // and later photos do not move up.
  photos[1] = folder.filePath(QStringLiteral("missing.png"));
  const QString templatePath = SavePhoto(folder, QStringLiteral("template.png"), MarkedPhoto(300, 200, QColor(250, 230, 200)));

  const QString output = QStringLiteral(ORTIVO_TEST_BINARY_DIR "/bookmark-pages");
  QDir(output).removeRecursively();
  VirtualPrinterBackend backend(WriteVirtualPrinterIni(folder, output));
  // 4x6 portrait: two 40 x 140 mm strips side by side over the template.
  const BookmarkCellValues fourBySix{60, 60, 40, 140};
  BookmarkSheetPage last;
  for (int page = 0; page < 3; ++page) {
    last = ComposeBookmarkPage(kBookmarkStyle4x6, QSize(1200, 1800), 300, fourBySix, templatePath, photos, page);
    ASSERT_EQ(last.grid.cellsPerPage(), 2);
    ASSERT_EQ(last.pageCount, 3);
    ASSERT_TRUE(PrintBookmarkPage(backend, QStringLiteral("Virtual 4 x 6"), last).has_value());
  }
  // The 6 mm gap is 71 pixels and a strip is 472 x 1654, so its middle lies about 236 across and
  // 826 down. The second strip starts at 71 + 472 + 71 = 614.
  const int y = 71 + 826;
  EXPECT_TRUE(Near(last.page.pixel(71 + 236, y), colours[4]));
  EXPECT_TRUE(Near(last.page.pixel(71 + 472 + 71 + 236, y), colours[4]));
  const BookmarkSheetPage first =
      ComposeBookmarkPage(kBookmarkStyle4x6, QSize(1200, 1800), 300, fourBySix, templatePath, photos, 0);
  EXPECT_TRUE(Near(first.page.pixel(71 + 472 + 71 + 236, y), QColor(250, 230, 200))); // missing: the template shows

  // A4 portrait: strips one under the other.
  const BookmarkCellValues a4{100, 100, 150, 50};
  const BookmarkSheetPage a4Page =
      ComposeBookmarkPage(kBookmarkStyleA4, QSize(1240, 1754), 150, a4, templatePath, photos, 0);
  EXPECT_EQ(a4Page.grid.columns, 1);
  EXPECT_EQ(a4Page.grid.rows, 1754 / (59 + 295));
  ASSERT_TRUE(PrintBookmarkPage(backend, QStringLiteral("Virtual A4"), a4Page).has_value());
  // Both printers write to the same folder: three 4x6 pages and one A4 page.
  EXPECT_EQ(QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 4);
}

} // namespace
