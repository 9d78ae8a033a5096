/*
 * Tests the ID photo dialog on its own, with everything it needs passed in through one context:
 * printer backend, photos, templates, settings and two callbacks. Set-up fills that context from
 * files in a temporary folder, and the sheetPrinted callback notes each printed sheet as text. A
 * test may still change the context until it constructs the dialog, then works the widgets by
 * object name and compares the shown page, the notes and the image files.
 */
#include "idphoto/TfrmThumbPrint.h"

#include "VirtualPrinterBackend.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two photos, a 4 x 6 virtual printer writing PNGs and the 25 x 35 mm template.
class ThumbDialogTest : public ::testing::Test {
protected:
  // Must stay before folder, which takes its path when the fixture is built.
  QTemporaryDir home;
  QDir folder{home.path()};
  QString output = QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/idphoto-dialog");
  ThumbPrintContext context;
  QStringList recorded;

  void SetUp() override {
    // Pages from an earlier run would otherwise break the counts, since this folder is not
    // temporary.
    QDir(output).removeRecursively();
    QFile ini(folder.filePath(QStringLiteral("virtual-printers.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Printer1]\nName=ID Photos\nDpi=300\nOutput=%1\nPaperNames=4 x 6\nPaperNumbers=256\n"
                             "PaperSizes=1016x1524\n")
                  .arg(output)
                  .toUtf8());
    ini.close();
    context.backend = std::make_shared<VirtualPrinterBackend>(ini.fileName());
    const QColor colours[] = {QColor(200, 60, 60), QColor(60, 80, 200)};
    for (int i = 0; i < 2; ++i) {
      QImage photo(600, 800, QImage::Format_RGB32);
      photo.fill(colours[i]);
      QPainter(&photo).fillRect(0, 0, 200, 200, Qt::white);
      IdSheetPhoto entry;
      entry.path = folder.filePath(QStringLiteral("000%1.jpg").arg(i + 1));
      photo.save(entry.path);
      context.photos.append(entry);
    }
    // Start 5, 5 mm, cell 25 x 35 mm, gaps 2 mm.
    context.templates = {{QStringLiteral("二寸"), 5, 5, 25, 35, 2, 2}};
    context.templatesPath = folder.filePath(QStringLiteral("ThumbTemplate.xml"));
    context.settings.ThumbPrintData.ThumbPrintName = QStringLiteral("ID Photos");
    context.settings.ThumbAutoFill = true;
    // Settings the dialog wants to save are dropped, so the process-wide configuration stays as it
    // is.
    context.save = [](const TClientConfig&) {};
    context.sheetPrinted = [this](const QString& firstPhoto, const TThumbTemplate& used, const QString& printer) {
      // One text per sheet: the first photo's base name, the template and the printer, as in
      // 0001|二寸|ID Photos.
      recorded << QFileInfo(firstPhoto).completeBaseName() + QLatin1Char('|') + used.name + QLatin1Char('|') + printer;
    };
  }
};

TEST_F(ThumbDialogTest, AutoFilledSheetPrintsAndACopiedPhotoJoinsTheList) {
  TfrmThumbPrint dialog(context);
  dialog.show();
  // Nine cells for two photos: with ThumbAutoFill on, the photos are repeated to fill the sheet,
  // so cells 2 and 3 show photos 0 and 1.
  ASSERT_EQ(dialog.shownPage().cells.size(), 9);
  EXPECT_EQ(dialog.shownPage().cells.at(2).photoIndex, 0);
  EXPECT_EQ(dialog.shownPage().cells.at(3).photoIndex, 1);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("1 / 1"));
  const QString screenshots = QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/screenshots");
  QDir().mkpath(screenshots);
  dialog.grab().save(QDir(screenshots).filePath(QStringLiteral("idphoto-dialog.png")));

  auto* copy = dialog.findChild<QPushButton*>(QStringLiteral("btnCopy"));
  // Copying needs a chosen cell, and none is chosen when the dialog opens.
  EXPECT_FALSE(copy->isEnabled());
  auto* image = dialog.findChild<QLabel*>(QStringLiteral("imgPreview"));
  const QRect firstCell = dialog.shownPage().cells.at(1).rect;
  // Cell rectangles are in sheet pixels but the click is in label pixels. One factor serves both
  // axes, so the preview has to keep the sheet's proportions and start at the label's top left
  // corner.
  const double scale = static_cast<double>(image->width()) / dialog.shownPage().sheet.width();
  QTest::mouseClick(image, Qt::LeftButton, {}, (QPointF(firstCell.center()) * scale).toPoint());
  ASSERT_TRUE(copy->isEnabled());
  copy->click();
  EXPECT_EQ(dialog.photos().size(), 3);
  EXPECT_EQ(dialog.photos().at(2).path, context.photos.at(1).path);

  dialog.findChild<QPushButton*>(QStringLiteral("btnPrint"))->click();
  EXPECT_EQ(recorded, QStringList{QStringLiteral("0001|二寸|ID Photos")});
  const QStringList pages = QDir(output).entryList({QStringLiteral("*-p1.png")}, QDir::Files);
  ASSERT_EQ(pages.size(), 1);
  // 4 x 6 inches at 300 dpi.
  EXPECT_EQ(QImage(QDir(output).filePath(pages.first())).size(), QSize(1200, 1800));
  EXPECT_TRUE(QFile::exists(context.templatesPath));
}

TEST_F(ThumbDialogTest, ATemplateTooLargeShowsWhyAndPrintsNothing) {
  // A cell 200 mm wide exceeds both sides of the 101.6 x 152.4 mm sheet, so turning it would not
  // help. The change must come before the dialog is built from the context.
  context.templates = {{QStringLiteral("大"), 5, 5, 200, 35, 2, 2}};
  TfrmThumbPrint dialog(context);
  dialog.show();
  EXPECT_TRUE(dialog.shownPage().cells.isEmpty());
  EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("lblStatus"))->text().isEmpty());
  // The click must have no effect: neither a note from sheetPrinted nor an image file.
  dialog.findChild<QPushButton*>(QStringLiteral("btnPrint"))->click();
  EXPECT_TRUE(recorded.isEmpty());
  EXPECT_TRUE(QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
}

} // namespace
