/*
 * Runs the single and the combined composer against a recording printer and a temporary program
 * folder, then judges the result by where known colours land on the recorded page or in the
 * exported JPEG. Tests adjust the fixture's settings, pass in a synthetic photo, print, and probe
 * the page the backend kept. The composer may change the photo it is given, so a test that prints
 * again normally builds a new one. A second print also needs the recorded documents cleared or the
 * backend replaced, because onlyPage expects exactly one. The last test checks how the composer's
 * settings are taken from the client configuration.
 */
#include "ClientConfig.h"
#include "ImageProbe.h"
#include "OperationLog.h"
#include "PageComposer.h"
#include "ProgramFolder.h"
#include "RecordingPrinterBackend.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The colours lie far apart so that a probe can tell photo, marker, text, QR code, frame and bare
// paper from each other on one page. Green is reserved for text through InfoColor; blue and
// magenta change roles between tests, so check what a test paints before adding another element to
// it.
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kCyan = qRgb(0, 255, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// A grey photo with a yellow block in its top-left corner, to see where it was turned.
QImage markedPhoto(int width, int height, QRgb colour = kGrey) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  // The painter is a temporary that ends with this statement, so the image is no longer being
  // painted on when it is returned.
  QPainter(&image).fillRect(0, 0, 60, 60, QColor(kYellow));
  return image;
}

QImage solid(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A frame: opaque magenta border a tenth of the short side wide, transparent inside, with a
// cyan block at its own top-left corner.
QImage frame(int width, int height) {
  // The format needs an alpha channel, otherwise the centre could not be transparent and the photo
  // would be hidden.
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(kMagenta));
  // For the 300 x 200 frame used below this gives min(300, 200) / 10 = 20 pixels on each side.
  const int border = std::min(width, height) / 10;
  QPainter painter(&image);
  // Source mode replaces pixels instead of blending them. With the default mode, painting a
  // transparent colour would leave the magenta untouched and the frame would have no window.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(border, border, width - 2 * border, height - 2 * border, Qt::transparent);
  painter.fillRect(0, 0, border, border, QColor(kCyan));
  return image;
}

// Holds a working environment for one test: a backend with a 1200 x 1800 page, a fixed print date,
// and a program folder that is deleted with the fixture. The environment points at the backend
// member, so assigning a new RecordingPrinterBackend to that member changes the page size and
// drops the recorded documents while the pointer stays valid.
class PageComposer : public ::testing::Test {
protected:
  PageComposer() {
    environment.backend = &backend;
    environment.settings.programFolder = m_dir.path() + u'/';
    environment.settings.printDate = QDate(2016, 5, 8);
    environment.settings.InfoColor = QColor(kGreen);
    // Each entry is flattened to "action|detail|1" or "action|detail|0", so a test can compare a
    // whole log call with one string.
    environment.addLog = [this](const QString& action, const QString& detail, bool success) {
      logs.append(action + u'|' + detail + u'|' + (success ? u'1' : u'0'));
    };
    // Photo QR files are looked up here under the date string that printSingle passes. The folder
    // must exist beforehand because opening a file for writing does not create its directories.
    QDir(m_dir.path()).mkpath(QStringLiteral("Photo/20160508"));
  }

  // Switches off the text, photo number and QR code, so that only photo, frame and paper colours
  // remain and size checks are not disturbed.
  void plainPages() {
    environment.settings.PrintInfo = false;
    environment.settings.PrintPhotoID = false;
    environment.settings.PrintQrcode = false;
  }

  QString path(const QString& relative) const { return m_dir.filePath(relative); }
  void saveDefaultQr(QRgb colour = kBlue) { solid(50, 50, colour).save(path(QStringLiteral("qrcode.bmp"))); }

  // The photo is passed by reference on purpose: the composer works on the caller's image, and one
  // test inspects what is left in it. An empty frame path means no frame.
  ComposeResult printSingle(QImage& photo, int paperIndex = 0, int copies = 1, const QString& framePath = {}) {
    return ComposeAndPrintSingle(environment, QStringLiteral("P1"), paperIndex, copies, QStringLiteral("20160508"),
                                 framePath, QStringLiteral("A0001"), photo);
  }

  // Returns a reference into the backend's records, so it must not be used after documents is
  // cleared or the backend is replaced. ASSERT macros cannot be used in a function that returns a
  // value; a wrong count is therefore reported by EXPECT, and a null image is returned when there
  // is no page to refer to.
  const QImage& onlyPage() {
    EXPECT_EQ(backend.documents.size(), 1);
    EXPECT_EQ(backend.documents.value(0).pages.size(), 1);
    static const QImage none;
    return backend.documents.isEmpty() || backend.documents[0].pages.isEmpty() ? none
                                                                               : backend.documents[0].pages[0];
  }

  QTemporaryDir m_dir;
  RecordingPrinterBackend backend{QSize(1200, 1800)};
  ComposeEnvironment environment;
  QStringList logs;
};

TEST_F(PageComposer, PrintsOnePagePerCopyOnTheJobsPrinter) {
  QImage photo = markedPhoto(1200, 1800);
  ASSERT_TRUE(printSingle(photo, 0, 3).has_value());
  ASSERT_EQ(backend.documents.size(), 1);
  const auto& document = backend.documents.first();
  EXPECT_EQ(document.printer, QStringLiteral("P1"));
  EXPECT_EQ(document.name, QStringLiteral("A0001"));
  // Three copies must appear as three pages of one document whose own copy count stays 1; setting
  // both would multiply them.
  EXPECT_EQ(document.copies, 1) << "copies go out as pages";
  EXPECT_TRUE(document.finished);
  ASSERT_EQ(document.pages.size(), 3);
  EXPECT_EQ(document.pages[1], document.pages[0]);
  EXPECT_EQ(backend.defaultPrinterCalls, QStringList{QStringLiteral("P1")});
  EXPECT_FALSE(probe::any(document.pages[0], probe::is(kWhite, 10))) << "fill mode covers the page";
}

TEST_F(PageComposer, LandscapePhotoTurnsClockwiseAfterItsTextWasWritten) {
  QImage photo = markedPhoto(1800, 1200);
  ASSERT_TRUE(printSingle(photo).has_value());
  const QImage& page = onlyPage();
  // A clockwise quarter turn moves the 60 pixel block from the left edge to columns 1140 to 1199,
  // give or take the pixel that fill mode adds.
  const QRect marker = probe::find(page, probe::is(kYellow));
  EXPECT_GT(marker.left(), 1100) << "the photo's top-left corner is now at the page's top right";
  EXPECT_LT(marker.top(), 5);
  const QRect text = probe::find(page, probe::is(kGreen));
  ASSERT_FALSE(text.isEmpty());
  // Text near the bottom of the 1200 pixel high photo ends up at a column equal to its distance
  // from that bottom edge. Text written after the turn would instead lie flat along the bottom of
  // the page.
  EXPECT_LT(text.right(), 150) << "the text runs along the photo's own bottom edge, now the page's left";
  EXPECT_GT(text.height(), text.width());
}

TEST_F(PageComposer, SmallPhotoInFitModeIsCentredAtOnePixelPerDevicePixel) {
  plainPages();
  environment.settings.PrintMode = 0;
  QImage photo = solid(400, 600, kGrey);
  ASSERT_TRUE(printSingle(photo).has_value());
  // The offsets are half of the free space: (1200 - 400) / 2 = 400 and (1800 - 600) / 2 = 600. The
  // photo is not enlarged.
  EXPECT_EQ(probe::find(onlyPage(), probe::is(kGrey, 2)), QRect(400, 600, 400, 600));
}

TEST_F(PageComposer, SquarePhotoCountsAsPortrait) {
  plainPages();
  environment.settings.PrintMode = 0;
  QImage photo = markedPhoto(600, 600);
  ASSERT_TRUE(printSingle(photo).has_value());
  // The square starts at column (1200 - 600) / 2 = 300, so an unturned marker starts there too.
  EXPECT_LT(probe::find(onlyPage(), probe::is(kYellow)).left(), 310) << "not turned on a portrait page";

  backend = RecordingPrinterBackend(QSize(1800, 1200));
  photo = markedPhoto(600, 600);
  ASSERT_TRUE(printSingle(photo).has_value());
  // The square now starts at column (1800 - 600) / 2 = 600. A turned marker begins at 600 + 540 =
  // 1140, an unturned one would begin at 600.
  EXPECT_GT(probe::find(onlyPage(), probe::is(kYellow)).left(), 1000) << "turned on a landscape page";
}

TEST_F(PageComposer, NoPrinterOrARefusedDocumentIsAnError) {
  QImage photo = markedPhoto(1200, 1800);
  backend.openFails = true;
  const auto unopened = printSingle(photo);
  ASSERT_FALSE(unopened.has_value());
  // The message has to name the printer, so that the user can see which queue could not be opened.
  EXPECT_TRUE(unopened.error().contains(QStringLiteral("P1")));
  EXPECT_TRUE(backend.documents.isEmpty());

  backend.openFails = false;
  // Here the document opens and the failure comes only at its end; the composer must still pass it
  // on as an error.
  backend.finishFails = true;
  photo = markedPhoto(1200, 1800);
  EXPECT_FALSE(printSingle(photo).has_value());

  // A missing backend is reported through the result as well, not by a crash.
  environment.backend = nullptr;
  EXPECT_FALSE(printSingle(photo).has_value());
}

// The jobs disagree on printer and copies to show which value counts: the name and the 2 copies
// come from the first job, the printer from the argument. The second job's "Other" and 5 are
// ignored, and the pages alternate as C, B, C, B instead of being grouped by photo.
TEST_F(PageComposer, CombinedPrintRepeatsThePairWithTheFirstJobsCopies) {
  plainPages();
  TPrintInfoArray pair{
      TPrintInfo{solid(1200, 1800, qRgb(200, 0, 0)), QStringLiteral("P1"), QStringLiteral("C"), {}, {}, 2, 0},
      TPrintInfo{solid(1200, 1800, kBlue), QStringLiteral("Other"), QStringLiteral("B"), {}, {}, 5, 0},
  };
  ASSERT_TRUE(ComposeAndPrintCombined(environment, QStringLiteral("P1"), pair).has_value());
  ASSERT_EQ(backend.documents.size(), 1);
  const auto& document = backend.documents.first();
  EXPECT_EQ(document.name, QStringLiteral("C"));
  EXPECT_EQ(document.printer, QStringLiteral("P1"));
  ASSERT_EQ(document.pages.size(), 4);
  const QList<QRgb> expected{qRgb(200, 0, 0), kBlue, qRgb(200, 0, 0), kBlue};
  for (int i = 0; i < 4; ++i) {
    // The centre pixel is enough to identify a page, because each photo has one solid colour and
    // covers the sheet.
    EXPECT_TRUE(probe::near(document.pages[i].pixel(600, 900), expected[i], 2)) << "page " << i;
  }
}

TEST_F(PageComposer, FourByEightLandscapeSheetKeepsTheLastQuarterForQrAndText) {
  saveDefaultQr();
  backend = RecordingPrinterBackend(QSize(2400, 1200));
  // Covering the 1800 x 1200 box scales this photo by 1.2 to 3600 x 1200, which would reach 900
  // pixels beyond the box on either side if it were not clipped.
  QImage photo = solid(3000, 1000, kGrey); // wider than the box: fill mode must not spill over
  ASSERT_TRUE(printSingle(photo, 4).has_value());
  EXPECT_EQ(photo.size(), QSize(2400, 1200)) << "the sheet replaces the photo";
  const QImage& page = onlyPage();
  const QRect grey = probe::find(page, probe::is(kGrey, 3));
  EXPECT_LE(grey.right(), 1800);
  // Probing starts two columns past the box edge, which leaves room for a blended edge column.
  EXPECT_FALSE(probe::any(page, probe::is(kGrey, 3), QRect(1802, 0, 598, 700)));
  const QRect qr = probe::find(page, probe::is(kBlue));
  EXPECT_GT(qr.left(), 1800);
  // QRect::right() is the last column inside the rectangle, so a margin of 50 puts it at 2400 - 50
  // - 1.
  EXPECT_NEAR(qr.right(), 2400 - 51, 3);
  const QRect number = probe::find(page, probe::is(kGreen), QRect(1800, 1100, 600, 100));
  EXPECT_FALSE(number.isEmpty()) << "the photo number sits at the bottom of the last quarter";
}

TEST_F(PageComposer, QrCodeSitsTwentyPixelsAboveTheDateLine) {
  saveDefaultQr();
  environment.settings.PrintMode = 0; // the page shows the photo pixel for pixel
  environment.settings.PrintPhotoID = false;
  environment.settings.Info = QStringLiteral("Welcome");
  QImage photo = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(photo).has_value());
  const QImage& page = onlyPage();
  // Text at left 50, top 1800 - 50; QR side 1200 x 0.18 = 216, right edge 50 from the right.
  const QRect qr = probe::find(page, probe::is(kBlue));
  // The left edge is 1200 - 50 - 216 = 934 and the last column 934 + 216 - 1 = 1149.
  EXPECT_NEAR(qr.left(), 934, 1);
  EXPECT_NEAR(qr.right(), 1149, 1);
  // The date line starts at row 1750. A gap of 20 rows makes 1729 the last row of the QR code.
  EXPECT_NEAR(qr.bottom(), 1750 - 20 - 1, 1);
  EXPECT_NEAR(qr.height(), 216, 2);
  EXPECT_FALSE(probe::any(page, probe::is(kGreen), QRect(700, 1740, 500, 60))) << "no photo number";
  EXPECT_TRUE(probe::any(page, probe::is(kGreen), QRect(0, 1740, 700, 60))) << "the date";
  EXPECT_TRUE(probe::any(page, probe::is(kGreen), QRect(0, 1500, 700, 240))) << "the Info line above it";
}

// The same setting of 15 moves the text by 50 pixels in the single composer and by 75 in the
// combined one, on top of a base of 50. PageLayoutTest checks the two formulas directly; this test
// proves that each composer uses its own.
TEST_F(PageComposer, TextMarginsDifferBetweenTheComposers) {
  environment.settings.PrintMode = 0;
  environment.settings.PrintQrcode = false;
  environment.settings.TextLeftMargins = 15;
  QImage photo = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(photo).has_value());
  // The tolerance of 6 absorbs the blank space a font leaves before its first glyph.
  EXPECT_NEAR(probe::find(onlyPage(), probe::is(kGreen)).left(), 50 + 50, 6);

  backend.documents.clear();
  TPrintInfoArray one{TPrintInfo{solid(1200, 1800, kGrey), QStringLiteral("P1"), QStringLiteral("C"), {}, {}, 1, 0}};
  ASSERT_TRUE(ComposeAndPrintCombined(environment, QStringLiteral("P1"), one).has_value());
  EXPECT_NEAR(probe::find(onlyPage(), probe::is(kGreen)).left(), 50 + 75, 6);
}

// An unreadable photo QR file is logged by both composers but does not fail the job. After that
// they part: the single composer falls back to qrcode.bmp, the combined one prints no QR code.
TEST_F(PageComposer, BrokenPhotoQrIsLoggedThenTheDefaultServesOnlyTheSingleComposer) {
  saveDefaultQr();
  QFile broken(path(QStringLiteral("Photo/20160508/A0001_qrcode.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a jpeg");
  broken.close();
  environment.settings.PrintMode = 0;

  QImage photo = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(photo).has_value());
  EXPECT_TRUE(probe::any(onlyPage(), probe::is(kBlue)));
  ASSERT_EQ(logs.size(), 1);
  EXPECT_EQ(logs.first(), QStringLiteral("载入照片二维码失败，文件名：A0001_qrcode.jpg|操作失败 |0"));

  backend.documents.clear();
  // The name and date string must match those of printSingle, so that this job finds the same
  // broken file.
  TPrintInfoArray one{TPrintInfo{solid(1200, 1800, kGrey), QStringLiteral("P1"), QStringLiteral("A0001"), {},
                                 QStringLiteral("20160508"), 1, 0}};
  ASSERT_TRUE(ComposeAndPrintCombined(environment, QStringLiteral("P1"), one).has_value());
  EXPECT_FALSE(probe::any(onlyPage(), probe::is(kBlue)));
  // The count rises from one to two because logs is not cleared between the prints.
  EXPECT_EQ(logs.size(), 2);
}

TEST_F(PageComposer, WithoutALogFunctionEntriesGoToTheOperationLog) {
  QFile broken(path(QStringLiteral("Photo/20160508/A0001_qrcode.jpg")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a jpeg");
  broken.close();
  // The operation log is shared by the whole process. Logging is therefore enabled and the list
  // emptied before the print, and both are reset at the end so that later tests do not inherit
  // entries or the query.
  SetLogEnabledQuery([] { return true; });
  ClearLogList();
  environment.addLog = nullptr;
  QImage photo = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(photo).has_value());
  const auto entries = LogEntries().snapshot();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries.first().Action, QStringLiteral("载入照片二维码失败，文件名：A0001_qrcode.jpg"));
  EXPECT_EQ(entries.first().Nodes, QStringLiteral("操作失败 "));
  EXPECT_EQ(entries.first().Success, 0);
  ClearLogList();
  SetLogEnabledQuery(nullptr);
}

// Both QR files exist and differ in colour, so the page shows which one was chosen. The empty log
// confirms that the photo's own file was read without complaint.
TEST_F(PageComposer, PhotoQrWinsOverTheDefault) {
  saveDefaultQr();
  solid(40, 40, kMagenta).save(path(QStringLiteral("Photo/20160508/A0001_qrcode.jpg")), "jpg");
  QImage photo = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(photo).has_value());
  EXPECT_TRUE(probe::any(onlyPage(), probe::is(kMagenta)));
  EXPECT_FALSE(probe::any(onlyPage(), probe::is(kBlue)));
  EXPECT_TRUE(logs.isEmpty());
}

TEST_F(PageComposer, FrameTurnsToThePhotoAndCoversItsVisibleWindow) {
  plainPages();
  environment.settings.PrintMode = 0;
  ASSERT_TRUE(frame(300, 200).save(path(QStringLiteral("wide.png"))));

  QImage portrait = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(portrait, 0, 1, path(QStringLiteral("wide.png"))).has_value());
  // The reference points into the recorded document, so these three checks have to come before
  // documents is cleared.
  const QImage& turned = onlyPage();
  EXPECT_TRUE(probe::near(turned.pixel(600, 5), kMagenta)) << "border along the edge";
  EXPECT_TRUE(probe::near(turned.pixel(600, 900), kGrey, 3)) << "photo through the transparent centre";
  // Turned clockwise and enlarged six times, the 20 pixel corner block becomes 120 pixels wide and
  // starts at column 1080. Without the turn it would start at column 0.
  EXPECT_GT(probe::find(turned, probe::is(kCyan)).left(), 900) << "a wide frame on a tall photo is turned";

  backend.documents.clear();
  QImage square = solid(1200, 1200, kGrey);
  ASSERT_TRUE(printSingle(square, 0, 1, path(QStringLiteral("wide.png"))).has_value());
  EXPECT_LT(probe::find(onlyPage(), probe::is(kCyan)).left(), 10) << "a square photo never turns its frame";
}

// The frame must be fitted to the part of the photo that stays visible. Stretched over the full
// 1800 x 1200 photo, its border would be 120 rows high and vanish in the 150 rows cut away at the
// top and bottom.
TEST_F(PageComposer, FillModeFramesTheCroppedWindow) {
  plainPages();
  backend = RecordingPrinterBackend(QSize(1800, 900));
  ASSERT_TRUE(frame(300, 200).save(path(QStringLiteral("wide.png"))));
  QImage photo = solid(1800, 1200, kGrey); // 150 rows are cut at the top and at the bottom
  ASSERT_TRUE(printSingle(photo, 0, 1, path(QStringLiteral("wide.png"))).has_value());
  const QImage& page = onlyPage();
  EXPECT_TRUE(probe::near(page.pixel(900, 3), kMagenta)) << "the top border is inside the page";
  // Row 896 lies just above the last row, 899, and shows that the bottom border survives as well.
  EXPECT_TRUE(probe::near(page.pixel(900, 896), kMagenta));
  EXPECT_TRUE(probe::near(page.pixel(900, 450), kGrey, 3));
}

TEST_F(PageComposer, MissingFrameIsNoFrameButABrokenOneIsAnError) {
  plainPages();
  QImage photo = solid(1200, 1800, kGrey);
  ASSERT_TRUE(printSingle(photo, 0, 1, path(QStringLiteral("gone.png"))).has_value());

  QFile broken(path(QStringLiteral("broken.png")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The content starts with the PNG signature but has no valid image data after it, so the file
  // exists and looks like a PNG yet cannot be decoded.
  broken.write("\x89PNG\r\n\x1a\n garbage");
  broken.close();
  backend.documents.clear();
  photo = solid(1200, 1800, kGrey);
  const auto result = printSingle(photo, 0, 1, path(QStringLiteral("broken.png")));
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().contains(QStringLiteral("broken.png")));
  EXPECT_TRUE(backend.documents.isEmpty()) << "a bad frame fails the job before the printer is started";
}

TEST_F(PageComposer, ExportWritesAJpegWithTheExportResolution) {
  plainPages();
  environment.settings.AutoExport = true;
  environment.settings.ExportDPI = 300;
  environment.settings.ExportSavePath = path(QStringLiteral("out"));
  QDir().mkpath(environment.settings.ExportSavePath);
  QImage photo = solid(1800, 1200, kGrey);
  // Two copies are requested, but an export yields one file per photo and leaves the printer
  // alone, including the default printer call.
  ASSERT_TRUE(printSingle(photo, 0, 2).has_value());
  EXPECT_TRUE(backend.documents.isEmpty());
  EXPECT_TRUE(backend.defaultPrinterCalls.isEmpty());

  QImageReader reader(path(QStringLiteral("out/A0001.jpg")));
  const QImage written = reader.read();
  ASSERT_FALSE(written.isNull()) << reader.errorString().toStdString();
  // The landscape photo is turned to the sheet, which at 300 DPI measures 4 x 300 by 6 x 300
  // pixels.
  EXPECT_EQ(written.size(), QSize(1200, 1800));
  // JPEG resolution is read back in dots per metre: 300 / 0.0254 = 11811.02, rounded to 11811.
  EXPECT_EQ(written.dotsPerMeterX(), 11811);
  EXPECT_EQ(written.dotsPerMeterY(), 11811);

  environment.settings.ExportSavePath.clear();
  photo = solid(1800, 1200, kGrey);
  ASSERT_TRUE(printSingle(photo, 7).has_value());
  EXPECT_EQ(QImageReader(path(QStringLiteral("A0001.jpg"))).size(), QSize(2480, 3492)) << "A4 into the program folder";

  // This folder is never created, and the composer reports the failed save instead of creating it.
  environment.settings.ExportSavePath = path(QStringLiteral("missing/folder"));
  photo = solid(1800, 1200, kGrey);
  EXPECT_FALSE(printSingle(photo).has_value());
}

// The second photo is smaller than the sheet in fit mode, so its surroundings reveal what lay
// underneath. If the sheet were reused without clearing, the pixel at (10, 10) would show the red
// of the first photo.
TEST_F(PageComposer, CombinedExportStartsEveryPhotoOnAWhiteSheet) {
  plainPages();
  environment.settings.AutoExport = true;
  environment.settings.PrintMode = 0;
  TPrintInfoArray pair{
      TPrintInfo{solid(1200, 1800, qRgb(200, 0, 0)), QStringLiteral("P1"), QStringLiteral("C"), {}, {}, 1, 0},
      TPrintInfo{solid(400, 600, kBlue), QStringLiteral("P1"), QStringLiteral("B"), {}, {}, 1, 0},
  };
  ASSERT_TRUE(ComposeAndPrintCombined(environment, QStringLiteral("P1"), pair).has_value());
  const QImage second(path(QStringLiteral("B.jpg")));
  ASSERT_FALSE(second.isNull());
  // The tolerance of 8 allows for JPEG loss.
  EXPECT_TRUE(probe::near(second.pixel(10, 10), kWhite, 8));
  EXPECT_TRUE(probe::near(second.pixel(600, 900), kBlue, 8));
  EXPECT_FALSE(QImage(path(QStringLiteral("C.jpg"))).isNull());
}

} // namespace

namespace {

TEST(ComposeSettings, TakesTheComposersValuesFromTheConfiguration) {
  TClientConfig config;
  config.PrintMode = 0;
  // Red is in the lowest byte: 0xFF is blue 255, 0x80 is green 128 and 0x00 is red 0. Reading the
  // value as RRGGBB would swap red and blue.
  config.InfoColor = 0xFF8000; // 0x00BBGGRR
  config.InfoFont = QStringLiteral("宋体");
  config.TextLeftMargins = 15;
  config.ExportDPI = 600;
  config.AutoExport = true;
  const ComposeSettings settings = ComposeSettings::fromClientConfig(config);
  EXPECT_EQ(settings.PrintMode, 0);
  EXPECT_EQ(settings.InfoColor, QColor(0, 128, 255));
  EXPECT_EQ(settings.InfoFont, QStringLiteral("宋体"));
  EXPECT_EQ(settings.TextLeftMargins, 15);
  EXPECT_EQ(settings.ExportDPI, 600);
  EXPECT_TRUE(settings.AutoExport);
  // The folder does not come from the configuration but from ProgramFolder().
  EXPECT_EQ(settings.programFolder, ProgramFolder());
  EXPECT_EQ(ComposeSettings::fromClientConfig(TClientConfig{}).InfoColor, QColor(255, 0, 0));
}

} // namespace
