/*
 * Checks the print dialogs from the main window down to the printed image, the bill and the log.
 * Set-up fills the process-wide client configuration and photo list, then builds the window on a
 * virtual printer. Each test registers a handler for the modal dialog, opens it through the
 * window, prints and closes it from inside the handler, and afterwards reads the pages the printer
 * wrote. The ID photo test also reads the record database and the operation log.
 */
#include "ModalDialogs.h"
#include "OperationLog.h"
#include "PrintTestHome.h"
#include "PhotoRecord.h"
#include "ThumbTemplates.h"
#include "VirtualPrinterBackend.h"
#include "WaitUntil.h"
#include "idphoto/TfrmBookMarkPrint.h"
#include "idphoto/TfrmThumbPrint.h"
#include "pages/PageController.h"
#include "pages/ThumbnailPages.h"
#include "printflow/PrintFlow.h"
#include "records/LocalRecordDatabase.h"
#include "shell/TfrmMain.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The station's own window with two selected photos of the shown group on a 4 x 6 virtual
// printer: the print bar's buttons open the dialogs the areas installed.
class IdPhotoWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The last argument is the resolution: at 100 dpi a 4 x 6 inch page comes out as 400 x 600
    // pixels, which the tests' pixel positions rely on.
    home.writePrinters(PrintTestHome::printer(1, QStringLiteral("Virtual 4 x 6"), QStringLiteral("4x6"),
                                              QStringLiteral("4 x 6"), QStringLiteral("1016x1524"), 100) +
                       QStringLiteral("[Settings]\nDefault=Virtual 4 x 6\n"));
    EditClientConfig([](TClientConfig& config) {
      config.EnableSystemLog = true;
      config.Price[8] = 15;
      // After the printer and the -1 come the start at 5, 5 mm, a cell of 25 x 35 mm and gaps of 2
      // mm, so neighbouring cells begin 27 mm apart.
      config.ThumbPrintData = {QStringLiteral("Virtual 4 x 6"), -1, 5, 5, 25, 35, 2, 2};
      config.BookMark.BookMarkPrint = QStringLiteral("Virtual 4 x 6");
      config.BookMark.BookMarkStyle = 1;
      config.BookMark.BookMark4x6x = 60;
      config.BookMark.BookMark4x6y = 60;
      // The height field holds the strip's width and the width field its height: 40 mm wide, 140
      // mm tall.
      config.BookMark.BookMark4x6height = 40;
      config.BookMark.BookMark4x6width = 140;
    });
    ClearLogList();
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 60, 220), QColor(40, 180, 60)};
    for (int i = 0; i < 3; ++i) {
      auto photo = std::make_unique<PhotoRecord>();
      photo->Folder = QStringLiteral("20260501-1");
      photo->FileName = home.writePhoto(photo->Folder, QStringLiteral("M1000%1").arg(i), colours[i], QSize(300, 400));
      // Photos 0 and 1 are selected; the third must appear neither in the dialog nor on the sheet.
      photo->Selected = i < 2;
      PhotoList().append(std::move(photo));
    }
    options.trayAvailable = [] { return false; };
    options.printFlow = {std::make_shared<VirtualPrinterBackend>(home.iniPath()), nullptr, nullptr, {100ms, 100ms}};
    window = std::make_unique<TfrmMain>(options);
    // Hooks have to be in place before FormCreate runs, or it could use the built-in ones.
    window->hooks().showRegisterHint = [] { return false; };
    window->FormCreate();
    // The photos were selected behind the pages' back: let them count the selection again.
    window->pages().pages().RefreshCommandStates(true, false, false);
  }
  void TearDown() override {
    // The window goes first, so that entries it may log while closing are cleared too and do not
    // reach the next test.
    window.reset();
    ClearLogList();
  }

  PrintTestHome home;
  MainWindowOptions options;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(IdPhotoWindowTest, TheIdPhotoButtonPrintsASheetOfTheSelectionAndBillsIt) {
  // Stays -1 if the handler never runs, which tells a dialog that did not open from one with no
  // photos.
  int shownPhotos = -1;
  // The handler is registered before the click, because the click does not return until the dialog
  // is closed; reject() is what lets it return.
  WhenModalOpens<TfrmThumbPrint>([&](TfrmThumbPrint& dialog) {
    shownPhotos = static_cast<int>(dialog.photos().size());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("1 / 1"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnPrint"))->click();
    dialog.reject();
  });
  window->ui().thumbs.btnPrintThumb->click();
  EXPECT_EQ(shownPhotos, 2);
  const QList<PrintTestHome::PrintedPage> pages = home.printedPages(QStringLiteral("4x6"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages.at(0).document, QStringLiteral("证件照"));
  // 25 x 35 mm cells from 5 mm: the first red, the second blue.
  const QImage& sheet = pages.at(0).image;
  // At 100 dpi, 5 mm is about 20 pixels and half a 25 x 35 mm cell about 49 x 69, so this is the
  // middle of the first cell. The next cell lies 27 mm, about 106 pixels, to the right.
  EXPECT_TRUE(PrintTestHome::near(sheet.pixelColor(20 + 49, 20 + 69), QColor(220, 40, 40))) << sheet.pixelColor(69, 89).name().toStdString();
  EXPECT_TRUE(PrintTestHome::near(sheet.pixelColor(20 + 106 + 49, 20 + 69), QColor(40, 60, 220)));
  EXPECT_TRUE(QFile::exists(ThumbTemplatePath()));

  // Uses the connection the window already has open, so the window must still be alive here.
  QSqlQuery rows(QSqlDatabase::database(window->database()->connectionName()));
  ASSERT_TRUE(rows.exec(QStringLiteral("select FileNo, Type, Amount, Paper from print")));
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.value(0).toString(), QStringLiteral("M10000"));
  EXPECT_EQ(rows.value(1).toInt(), 2);
  // The amount is Price[8], charged once for the sheet: two photos on it still give one row, under
  // the first photo's number.
  EXPECT_EQ(rows.value(2).toDouble(), 15.0);
  EXPECT_FALSE(rows.next());
  QStringList actions;
  for (const TLogInfo& entry : LogEntries().snapshot()) {
    actions.append(entry.Action);
  }
  EXPECT_TRUE(actions.contains(QStringLiteral("打印证件照，编号:M10000"))) << actions.join(u'\n').toStdString();
}

TEST_F(IdPhotoWindowTest, TheBookmarkDialogPrintsTheSelectionOnTheBookmarkPrinter) {
  int pageCount = -1;
  WhenModalOpens<TfrmBookMarkPrint>([&](TfrmBookMarkPrint& dialog) {
    pageCount = dialog.pageCount();
    dialog.findChild<QPushButton*>(QStringLiteral("btnPrint"))->click();
    dialog.reject();
  });
  // Calls the installed hook directly; like the button click in the test above, it returns only
  // after the handler has closed the dialog.
  window->printFlow().hooks().openBookmarkDialog();
  EXPECT_EQ(pageCount, 1);  // two selected photos, two strips a page
  const QList<PrintTestHome::PrintedPage> pages = home.printedPages(QStringLiteral("4x6"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages.at(0).image.size(), QSize(400, 600));
}

} // namespace
