/*
 * Follows a sheet of small ID photos from the arithmetic to the printed page. The layout tests
 * check cell sizes, pitches and the order of photos as plain numbers. The compose tests save
 * pictures to a temporary folder, build a request around their paths and read single pixels or
 * text areas of the finished sheet, some of which then go to a recording or a virtual printer. The
 * last tests cover the XML file that holds the templates.
 */
#include "ClientConfig.h"
#include "IdSheetComposer.h"
#include "IdSheetLayout.h"
#include "ImageProbe.h"
#include "RecordingPrinterBackend.h"
#include "TestPictures.h"
#include "ThumbTemplates.h"
#include "VirtualPrinterBackend.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// After the name come the left and top margins, the photo's width and height, and the horizontal
// and vertical gaps, in millimetres.
const TThumbTemplate kPassport{QStringLiteral("二寸"), 5, 5, 25, 35, 2, 2};
// 4 x 6 inches at 300 dpi.
const QSize kFourBySix(1200, 1800);

IdSheetPhoto at(const QString& path) {
  IdSheetPhoto photo;
  photo.path = path;
  return photo;
}

// At 300 dpi, 25 mm is 295 dots, 35 mm is 413, the 5 mm margin 59 and the 2 mm gap 24. The usable
// width is 1200 - 2 x 59 = 1082 and the pitch 295 + 24 = 319. Three columns need 933 dots, a
// fourth would need 1252; three rows need 1287 of the 1682 available, a fourth would need 1724.
TEST(IdSheetLayoutTest, TemplateOnFourBySixGivesThreeByThree) {
  const IdSheetGeometry g = ComputeIdSheetGeometry(kPassport, kFourBySix, 300, {});
  EXPECT_EQ(g.tw, 295);
  EXPECT_EQ(g.th, 413);
  EXPECT_EQ(g.usableWidth, 1082);
  EXPECT_EQ(g.usableHeight, 1682);
  EXPECT_EQ(g.pitchX, 319);
  EXPECT_EQ(g.pitchY, 437);
  EXPECT_EQ(g.columns, 3);
  EXPECT_EQ(g.rows, 3);
  // Column first, then row, both counted from 0.
  EXPECT_EQ(g.cellOrigin(2, 1), QPoint(59 + 2 * 319, 59 + 437));
}

// A 12 mm code is 142 dots. Below the photo it raises the row pitch from 437 to 579, and a third
// row no longer fits into 1682; inside the photo it costs no space.
TEST(IdSheetLayoutTest, QrCodeBelowThePhotoTakesRowPitch) {
  const IdSheetGeometry below = ComputeIdSheetGeometry(kPassport, kFourBySix, 300, {true, 12, IdQrMode::Below});
  EXPECT_EQ(below.pitchY, 437 + 142);
  EXPECT_EQ(below.rows, 2);
  const IdSheetGeometry inside = ComputeIdSheetGeometry(kPassport, kFourBySix, 300, {true, 12, IdQrMode::Inside});
  EXPECT_EQ(inside.rows, 3);
}

// 200 mm is wider than the 101.6 mm page, and two margins of 60 mm leave no width at all. The zero
// size and the gap of -10 beside a 10 mm photo both make the pitch 0, by which the page cannot be
// divided.
TEST(IdSheetLayoutTest, TemplatesThatCannotBeLaidOutGiveNoCells) {
  const struct {
    TThumbTemplate thumbTemplate;
  } cases[] = {{{QStringLiteral("too wide"), 5, 5, 200, 35, 2, 2}},
               {{QStringLiteral("zero size"), 5, 5, 0, 0, 0, 0}},
               {{QStringLiteral("negative gap"), 5, 5, 10, 10, -10, -10}},
               {{QStringLiteral("margins eat the page"), 60, 5, 10, 10, 1, 1}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeIdSheetGeometry(c.thumbTemplate, kFourBySix, 300, {}).cellsPerPage(), 0)
        << c.thumbTemplate.name.toStdString();
  }
}

TEST(IdSheetLayoutTest, AutoFillRepeatsThePhotosAndOnlyOneThumbKeepsTheFirst) {
  EXPECT_EQ(IdSheetCellPhotos(0, 9, 2, true), (QList<int>{0, 1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(IdSheetCellPhotos(0, 9, 2, false), (QList<int>{0, 1}));
  // The arguments are page, cells per page, number of photos and auto fill. Page 1 with 4 cells
  // starts at photo 4; without auto fill it ends with photo 5, with it the count wraps round to 0
  // and 1.
  EXPECT_EQ(IdSheetCellPhotos(1, 4, 6, false), (QList<int>{4, 5}));
  EXPECT_EQ(IdSheetCellPhotos(1, 4, 6, true), (QList<int>{4, 5, 0, 1}));
  EXPECT_TRUE(IdSheetCellPhotos(0, 0, 6, true).isEmpty());
  const QStringList five{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
  EXPECT_EQ(IdSheetPhotoList(five, true), QStringList{QStringLiteral("a")});
  EXPECT_EQ(IdSheetPhotoList(five, false), five);
  // Rounded up: 9 photos on the first page, 2 on the second.
  EXPECT_EQ(IdSheetPageCount(11, 9), 2);
}

class IdSheetComposeTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // Members are initialised in the order they are declared: folder needs dir, and the two photos
  // are saved into folder.
  QDir folder{dir.path()};
  // Red is portrait and blue is landscape, so the choice of photo also decides whether it has to
  // be turned to fit the portrait cell.
  QString red = SavePhoto(folder, QStringLiteral("0001.png"), MarkedPhoto(600, 800, QColor(220, 40, 40)));
  QString blue = SavePhoto(folder, QStringLiteral("0002.png"), MarkedPhoto(800, 600, QColor(40, 60, 220)));

  IdSheetRequest request(QList<IdSheetPhoto> photos, bool autoFill) {
    IdSheetRequest r;
    r.thumbTemplate = kPassport;
    r.page = kFourBySix;
    r.photos = std::move(photos);
    r.autoFill = autoFill;
    r.forPrint = true;
    return r;
  }
};

TEST_F(IdSheetComposeTest, AutoFillAlternatesTwoPhotosAndMissingPhotosStayWhite) {
  const IdSheetPage page = ComposeIdSheet(request({at(red), at(blue)}, true));
  ASSERT_EQ(page.cells.size(), 9);
  for (int i = 0; i < 9; ++i) {
    const QPoint centre = page.cells.at(i).rect.center() + QPoint(0, 60);
    EXPECT_TRUE(Near(page.sheet.pixel(centre), i % 2 == 0 ? QColor(220, 40, 40) : QColor(40, 60, 220))) << i;
  }
  EXPECT_EQ(page.sheet.pixel(5, 5), qRgb(255, 255, 255)); // the margin stays white

  // The missing photo keeps its cell, so the blue one stays in the second place and does not move
  // up.
  const IdSheetPage withMissing = ComposeIdSheet(request({at(folder.filePath(QStringLiteral("gone.jpg"))), at(blue)}, false));
  ASSERT_EQ(withMissing.cells.size(), 2);
  EXPECT_EQ(withMissing.sheet.pixel(withMissing.cells.at(0).rect.center()), qRgb(255, 255, 255));
  EXPECT_TRUE(Near(withMissing.sheet.pixel(withMissing.cells.at(1).rect.center() + QPoint(0, 60)),
                   QColor(40, 60, 220)));
}

TEST_F(IdSheetComposeTest, ALandscapePhotoIsTurnedIntoThePortraitCell) {
  const IdSheetPage page = ComposeIdSheet(request({at(blue)}, false));
  ASSERT_EQ(page.cells.size(), 1);
  const QRect cell = page.cells.at(0).rect;
  // The black corner of the photo's top-left lands at the cell's top-right after the turn.
  EXPECT_TRUE(Near(page.sheet.pixel(cell.right() - 5, cell.top() + 5), Qt::black));
  // Blue here rules out a photo that was left unturned, whose black corner would still be at the
  // top left.
  EXPECT_TRUE(Near(page.sheet.pixel(cell.left() + 5, cell.top() + 5), QColor(40, 60, 220)));
}

TEST_F(IdSheetComposeTest, ATemplateThatDoesNotFitPrintsNothingAndSaysWhy) {
  IdSheetRequest r = request({at(red)}, true);
  // 200 mm does not fit the page, so the geometry has no cells.
  r.thumbTemplate.w = 200;
  const IdSheetPage page = ComposeIdSheet(r);
  EXPECT_TRUE(page.cells.isEmpty());
  EXPECT_FALSE(page.status.isEmpty());
  RecordingPrinterBackend backend(kFourBySix);
  // A page without cells is refused before a document is opened, so the recorder has nothing to
  // show.
  EXPECT_FALSE(PrintIdSheet(backend, QStringLiteral("Recorder"), page).has_value());
  EXPECT_TRUE(backend.documents.isEmpty());
}

TEST_F(IdSheetComposeTest, QrCodeBelowSkipsAnUndecodableQrAndPrintsTheSheetOnTheVirtualPrinter) {
  QFile broken(folder.filePath(QStringLiteral("0001_qrcode.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  QImage qr(21, 21, QImage::Format_RGB32);
  qr.fill(Qt::black);
  const QString fallback = SavePhoto(folder, QStringLiteral("qrcode.bmp"), qr);

  IdSheetRequest r = request({{red, 0, -1, {}, broken.fileName(), QStringLiteral("0001")}, {blue, 0, -1, {}, {}, QStringLiteral("0002")}}, true);
  r.qr = {true, 12, IdQrMode::Below};
  r.texts.info = QStringLiteral("景区留念");
  const IdSheetPage noFallback = ComposeIdSheet(r);
  // Three columns by two rows, since the code below the photo takes the third row.
  ASSERT_EQ(noFallback.cells.size(), 6);
  // 20 dots in and 40 dots below the photo's lower left corner, which lies within the code's
  // square of 142 dots.
  const QPoint qrInside = noFallback.cells.at(0).rect.bottomLeft() + QPoint(20, 40);
  // The file exists but is no picture; without a fallback its place stays white and the rest of
  // the sheet is still composed.
  EXPECT_EQ(noFallback.sheet.pixel(qrInside), qRgb(255, 255, 255));

  r.texts.fallbackQrPath = fallback;
  const IdSheetPage page = ComposeIdSheet(r);
  EXPECT_TRUE(Near(page.sheet.pixel(qrInside), Qt::black));

  const QString output = QStringLiteral(ORTIVO_TEST_BINARY_DIR "/idphoto-pages");
  // This folder is in the build tree and outlives the run; pages of an earlier run would upset the
  // count of two below.
  QDir(output).removeRecursively();
  VirtualPrinterBackend backend(WriteVirtualPrinterIni(folder, output));
  ASSERT_TRUE(PrintIdSheet(backend, QStringLiteral("Virtual 4 x 6"), page).has_value());
  r.qr = {};
  ASSERT_TRUE(PrintIdSheet(backend, QStringLiteral("Virtual 4 x 6"), ComposeIdSheet(r)).has_value());
  const QStringList pages = QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 2);
  const QImage printed(QDir(output).filePath(pages.at(0)));
  EXPECT_EQ(printed.size(), kFourBySix);
  EXPECT_TRUE(Near(printed.pixel(qrInside), Qt::black));
}

// Texts in green (fill) over red outlines, so they can be told from the photos.
IdSheetTexts greenTexts() {
  IdSheetTexts texts;
  texts.info = QStringLiteral("HHHH");
  texts.infoColor = QColor(0, 200, 0);
  texts.idColor = QColor(0, 200, 0);
  // A fixed date keeps the printed text the same on every run.
  texts.date = QDate(2026, 5, 1);
  return texts;
}

// Leaves the composed sheet in the build folder for a person to look at; the checks use the image
// in memory, so they do not depend on the file.
void keep(const QImage& image, const QString& name) {
  const QString folder = QStringLiteral(ORTIVO_TEST_BINARY_DIR "/idphoto-sheets");
  QDir().mkpath(folder);
  image.save(folder + u'/' + name + QStringLiteral(".png"));
}

TEST_F(IdSheetComposeTest, QrCodeInsideRunsItsTextsAlongTheEdgeATurnedPhotoStandsOn) {
  // Finds the area covered by nearly green pixels in the first cell and moves it to the cell's own
  // origin, so upright and turned cells can be compared with the template's size.
  const auto textBox = [](const IdSheetPage& page) {
    const QRect cell = page.cells.at(0).rect;
    return probe::find(page.sheet, probe::is(qRgb(0, 200, 0), 60), cell).translated(-cell.topLeft());
  };
  IdSheetRequest r = request({{red, 0, -1, {}, {}, QStringLiteral("0001")}}, false);
  r.qr = {true, 10, IdQrMode::Inside};
  r.texts = greenTexts();
  const IdSheetPage upright = ComposeIdSheet(r);
  keep(upright.sheet, QStringLiteral("inside-upright"));
  const QRect along = textBox(upright);
  ASSERT_FALSE(along.isEmpty());
  EXPECT_GT(along.width(), along.height());   // a line across the bottom
  EXPECT_GT(along.top(), upright.geometry.th / 2);

  r.photos = {{blue, 0, -1, {}, {}, QStringLiteral("0002")}};  // landscape: turned into the portrait cell
  const IdSheetPage turned = ComposeIdSheet(r);
  keep(turned.sheet, QStringLiteral("inside-turned"));
  const QRect down = textBox(turned);
  ASSERT_FALSE(down.isEmpty());
  // The clockwise turn brings the photo's bottom edge to the left side of the cell, and the text
  // has to follow it there.
  EXPECT_GT(down.height(), down.width());     // a column down the left edge
  EXPECT_LT(down.left(), turned.geometry.tw / 4);
  EXPECT_GT(down.height(), turned.geometry.th / 3);
}

TEST_F(IdSheetComposeTest, PrintedLinesBesideAQrCodeBelowCarryARedHaloAndFollowThePrinterResolution) {
  QImage qr(21, 21, QImage::Format_RGB32);
  qr.fill(Qt::black);
  IdSheetRequest r = request({{red, 0, -1, {}, SavePhoto(folder, QStringLiteral("0001_qrcode.png"), qr), QStringLiteral("0001")}}, false);
  r.qr = {true, 12, IdQrMode::Below};
  r.texts = greenTexts();
  // 80 mm is 945 dots, which still fits the 1082 usable ones.
  r.thumbTemplate.w = 80;  // room for the whole lines
  // Searches only the strip under the photo and to the right of the code, as high as the code
  // itself, so that photo and code cannot be taken for text.
  const auto lines = [](const IdSheetPage& page) {
    const QRect cell = page.cells.at(0).rect;
    const QRect beside(cell.left() + page.geometry.qrSide, cell.bottom() + 1, cell.width() - page.geometry.qrSide,
                       page.geometry.qrSide);
    return probe::find(page.sheet, probe::is(qRgb(0, 200, 0), 60), beside);
  };
  const IdSheetPage printed = ComposeIdSheet(r);
  keep(printed.sheet, QStringLiteral("below-printed-300dpi"));
  const QRect green = lines(printed);
  ASSERT_FALSE(green.isEmpty());
  // Starts 10 dots right of the QR code; the copy two dots to its left is red.
  const int qrRight = printed.cells.at(0).rect.left() + printed.geometry.qrSide - 1;
  // qrRight is the code's last column, so a gap of 10 dots puts the first letter at qrRight + 11.
  EXPECT_NEAR(green.left(), qrRight + 11, 3);
  EXPECT_TRUE(probe::any(printed.sheet, probe::is(qRgb(255, 0, 0), 60),
                         QRect(green.left() - 2, green.top(), 1, green.height())));

  // Above 301 dpi the letters are 80 dots instead of 40.
  r.dpi = 600;
  // Page and resolution double together, so the sheet keeps its 4 x 6 inches while the letters go
  // from 40 to 80 dots.
  r.page = kFourBySix * 2;
  const IdSheetPage fine = ComposeIdSheet(r);
  keep(fine.sheet, QStringLiteral("below-printed-600dpi"));
  const QRect fineGreen = lines(fine);
  ASSERT_FALSE(fineGreen.isEmpty());
  EXPECT_NEAR(double(fineGreen.width()) / green.width(), 2.0, 0.15);

  // A preview at a third of the printer's resolution letters a third as wide, as it prints.
  r.forPrint = false;
  r.dpi = 300;
  r.page = kFourBySix;
  // The reference is a preview as well, so that the two widths differ by scale alone and not by
  // the way printed text is drawn.
  const QRect previewAtPrinter = lines(ComposeIdSheet(r));
  r.dpi = 100;
  r.page = kFourBySix / 3;
  // The letter size is a number of dots, so without this factor the letters would be three times
  // too large for the 400 x 600 preview.
  r.textScale = 100.0 / 300;
  const IdSheetPage small = ComposeIdSheet(r);
  keep(small.sheet, QStringLiteral("below-preview-100dpi"));
  const QRect previewSmall = lines(small);
  ASSERT_FALSE(previewSmall.isEmpty());
  EXPECT_NEAR(double(previewSmall.width()) / previewAtPrinter.width(), 1.0 / 3, 0.05);
}

TEST(ThumbTemplateFileTest, MissingFileIsCreatedFromTheSettingsAndListsRoundTrip) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("ThumbTemplate.xml"));
  TThumbPrintData data;
  // The margins differ from each other, and so do the two gaps, so a pair of swapped fields would
  // show up in the comparison.
  data.ThumbSizeX = 5;
  data.ThumbSizeY = 6;
  data.ThumbSizeWidth = 25;
  data.ThumbSizeHeight = 35;
  data.HorizontalMargin = 2;
  data.VerticalMargin = 3;
  // Loading also writes the file when there is none: one template, made from the settings.
  const QList<TThumbTemplate> created = LoadThumbTemplates(path, data);
  ASSERT_EQ(created, (QList<TThumbTemplate>{{QStringLiteral("默认"), 5, 6, 25, 35, 2, 3}}));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.contains("encoding=\"gb2312\"")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("<Item name=")) << bytes.toStdString();

  // The Chinese names have to survive the conversion to gb2312 and back.
  const QList<TThumbTemplate> two{kPassport, {QStringLiteral("一寸"), 3, 3, 25, 35, 1, 1}};
  ASSERT_TRUE(SaveThumbTemplates(path, two));
  // The settings are passed again but do not appear in the result: once the file exists, its list
  // counts.
  EXPECT_EQ(LoadThumbTemplates(path, data), two);
}

TEST(ThumbTemplateFileTest, ForeignNodesAndBadNumbersReadAsZero) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("ThumbTemplate.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first node differs from the saved spelling Item in its capitals, has a y that is no number
  // and lacks h and both gaps. The second has another name altogether.
  file.write("<?xml version=\"1.0\" encoding=\"gb2312\"?><Template><ITEM name=\"a\" x=\"1\" y=\"x\" w=\"3\"/>"
             "<Other name=\"b\" x=\"9\"/></Template>");
  file.close();
  // ITEM is read like Item, with 0 for the bad and absent values. The foreign node still takes a
  // place in the list, but as an empty template: its name and x are not read.
  EXPECT_EQ(LoadThumbTemplates(path, {}),
            (QList<TThumbTemplate>{{QStringLiteral("a"), 1, 0, 3, 0, 0, 0}, {}}));
}

} // namespace
