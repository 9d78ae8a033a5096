/*
 * Opens the bookmark dialog on five generated photos and works its buttons as a user would,
 * finding the widgets by object name. Set-up writes a printer description, the photos and a
 * template image to a temporary folder, and the dialog prints through a virtual backend into a
 * separate output folder. The test then follows paging, style choice and printing in one sequence,
 * where each step starts from the page and style the last one left.
 */
#include "idphoto/TfrmBookMarkPrint.h"

#include "VirtualPrinterBackend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Five photos, a 4 x 6 virtual printer writing PNGs, and a 4x6 template of two 40 x 140 mm
// strips side by side: two bookmarks a page.
class BookmarkDialogTest : public ::testing::Test {
protected:
  // Declared before folder, which is built from its path; the directory and its files go when the
  // test ends.
  QTemporaryDir home;
  QDir folder{home.path()};
  QString output = QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/bookmark-dialog");
  std::shared_ptr<VirtualPrinterBackend> backend;
  QStringList photos;
  TBookMarkData settings;
  QList<TBookMarkData> saved;

  void SetUp() override {
    // The output folder is outside the temporary one and outlives a run, so old pages would be
    // counted with the new ones.
    QDir(output).removeRecursively();
    QFile ini(folder.filePath(QStringLiteral("virtual-printers.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The paper is given in tenths of a millimetre: 1016 x 1524 is 101.6 x 152.4 mm, or 4 x 6
    // inches.
    ini.write(QStringLiteral("[Printer1]\nName=Bookmarks\nDpi=300\nOutput=%1\nPaperNames=4 x 6\nPaperNumbers=256\n"
                             "PaperSizes=1016x1524\n")
                  .arg(output)
                  .toUtf8());
    // Closing flushes the text to disk before the backend is given the file's name.
    ini.close();
    backend = std::make_shared<VirtualPrinterBackend>(ini.fileName());
    const QColor colours[] = {Qt::red, Qt::blue, Qt::darkGreen, Qt::darkYellow, Qt::magenta};
    for (int i = 0; i < 5; ++i) {
      QImage photo(600, 400, QImage::Format_RGB32);
      photo.fill(colours[i]);
      QPainter(&photo).drawText(photo.rect(), Qt::AlignCenter, QString::number(i + 1));
      photos << folder.filePath(QStringLiteral("%1.jpg").arg(i + 1));
      photo.save(photos.last());
    }
    QImage frame(400, 600, QImage::Format_RGB32);
    frame.fill(QColor(250, 230, 200));
    settings.BookMark4x6Frame = folder.filePath(QStringLiteral("template.png"));
    frame.save(settings.BookMark4x6Frame);
    settings.BookMarkPrint = QStringLiteral("Bookmarks");
    settings.BookMarkStyle = 1;
    settings.BookMark4x6x = 60;
    settings.BookMark4x6y = 60;
    // Two strips of 40 mm take 80 of the sheet's 101.6 mm; a third would need 120.
    settings.BookMark4x6height = 40; // the cell's width
    settings.BookMark4x6width = 140; // the cell's height
  }

  template <typename T>
  T* child(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
  }
};

TEST_F(BookmarkDialogTest, PagesPrintAndTheSingleStyleSnapsBack) {
  TfrmBookMarkPrint dialog(backend, photos, settings, [this](const TBookMarkData& s) { saved.append(s); });
  dialog.show();
  // Five photos at two a page need three pages, the last one half full.
  EXPECT_EQ(dialog.pageCount(), 3);
  EXPECT_EQ(child<QLabel>(dialog, "lblPage")->text(), QStringLiteral("1 / 3"));

  child<QPushButton>(dialog, "btnnext")->click();
  child<QPushButton>(dialog, "btnnext")->click();
  child<QPushButton>(dialog, "btnnext")->click(); // past the last page: nothing happens
  EXPECT_EQ(child<QLabel>(dialog, "lblPage")->text(), QStringLiteral("3 / 3"));
  const QString screenshots = QStringLiteral(ORTIVO_TEST_OUTPUT_DIR "/screenshots");
  QDir().mkpath(screenshots);
  dialog.grab().save(QDir(screenshots).filePath(QStringLiteral("bookmark-dialog-page3.png")));

  child<QRadioButton>(dialog, "srpBookMarkStyle0")->click();
  EXPECT_TRUE(child<QRadioButton>(dialog, "srpBookMarkStyle1")->isChecked());
  EXPECT_EQ(dialog.settings().BookMarkStyle, 1);
  // currentPage() counts from 0 while the label counts from 1, so 2 here is the page shown as 3 /
  // 3: the refused style change did not move it.
  EXPECT_EQ(dialog.currentPage(), 2);

  child<QRadioButton>(dialog, "rbPrintAll")->setChecked(true);
  child<QPushButton>(dialog, "btnPrint")->click();
  // Three files each ending in -p1, not one document with pages 1 to 3: each page goes out as a
  // print job of its own.
  EXPECT_EQ(QDir(output).entryList({QStringLiteral("*-p1.png")}, QDir::Files).size(), 3);
  EXPECT_EQ(dialog.currentPage(), 2); // back on the page shown before printing
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_EQ(saved.last().BookMarkStyle, 1);

  child<QRadioButton>(dialog, "srpBookMarkStyle2")->click();
  EXPECT_EQ(dialog.settings().BookMarkStyle, 2);
  // A style that is accepted starts again at the first page.
  EXPECT_EQ(dialog.currentPage(), 0);
  EXPECT_EQ(child<QLabel>(dialog, "lblStatus")->text().isEmpty(), false); // A4 values all 0: nothing fits
}

} // namespace
