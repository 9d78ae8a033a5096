/*
 * Checks that the thumbnail pages reach the print commands: a click on a cell's button queues that
 * cell's photo, and the page command queues what is left. The fixture builds the commands on one
 * virtual printer and connects them to the pages in SetUp. The test never steps the print queue
 * itself; it reads the jobs back as rows of the task list.
 */
#include "PagesFixture.h"

#include "ComposerPhotoJobPrinter.h"
#include "printflow/PrintFlow.h"
#include "printflow/PrintFlowInstaller.h"
#include "printflow/PrintTaskListModel.h"
#include "RecordingMessageTarget.h"
#include "TextCodec.h"
#include "VirtualPrinterBackend.h"

#include <QLineEdit>

using namespace std::chrono_literals;

namespace {

// The print commands connected to the thumbnail pages: the cells' buttons and the page.
class PrintFlowPagesTest : public PagesFixture {
protected:
  void SetUp() override {
    PagesFixture::SetUp();
    QFile ini(m_dir.filePath(QStringLiteral("virtual-printers.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // One printer, also the default, with a single paper in tenths of a millimetre: 1016x1524 is
    // 101.6 x 152.4 mm, or 4 x 6 inches.
    ini.write(TextCodec::toGbk(QStringLiteral("[Settings]\nDefault=Booth\n[Printer1]\nName=Booth\nDpi=50\nOutput=out\n"
                                              "PaperNames=4 x 6\nPaperNumbers=256\nPaperSizes=1016x1524\n")));
    ini.close();
    backend = std::make_shared<VirtualPrinterBackend>(ini.fileName());
    PrintFlow::Setup setup;
    setup.printThreadTarget = &target;
    setup.backend = backend;
    setup.photoPrinter = std::make_shared<ComposerPhotoJobPrinter>(backend, nullptr);
    setup.photos = &photos;
    setup.addLog = [](const QString&, const QString&, bool) {};
    setup.pauses = {0ms, 0ms};
    flow = std::make_unique<PrintFlow>(std::move(setup));
    ConnectPrintFlowToPages(*flow, *pages);
  }

  void TearDown() override {
    flow.reset(); // its hooks point into the pages
    PagesFixture::TearDown();
  }

  [[nodiscard]] QStringList queuedFiles() const {
    QStringList files;
    for (int row = 0; row < flow->taskList().rowCount(); ++row) {
      files.append(flow->taskList().index(row, PrintTaskListModel::FileNameColumn).data().toString());
    }
    return files;
  }

  std::shared_ptr<VirtualPrinterBackend> backend;
  RecordingMessageTarget target;
  std::unique_ptr<PrintFlow> flow;
};

TEST_F(PrintFlowPagesTest, CellButtonPrintsItsPhotoAndThePageTakesTheRest) {
  addPhotos(3);
  // Two copies still make one job: the page adds one row for this photo, not two.
  photos.at(2)->Copies = 2;
  showPhotos();
  QLineEdit* copies = cellChild<QLineEdit>(1, "edtcopies");
  ASSERT_EQ(copies->text(), QStringLiteral("1"));

  cellChild<QPushButton>(1, "btnPrint")->click();
  EXPECT_EQ(queuedFiles(), QStringList{QStringLiteral("dabcd00000002")});
  // Queueing uses the copies up, in the edit field as well as in the record. That zero keeps the
  // receipt button and the page command below from queueing the photo a second time.
  EXPECT_EQ(copies->text(), QStringLiteral("0"));
  EXPECT_TRUE(photos.at(1)->Printered);
  EXPECT_EQ(photos.at(1)->Copies, 0);

  // A cell showing "0" copies prints nothing.
  cellChild<QPushButton>(1, "btnReceipt")->click();
  EXPECT_EQ(flow->queue().TaskCount(), 1);

  // The page: the other two cells, visited last to first; the commands are refreshed after.
  ASSERT_TRUE(flow->printCurrentPage());
  EXPECT_EQ(queuedFiles(), QStringList({QStringLiteral("dabcd00000002"), QStringLiteral("dabcd00000003"),
                                        QStringLiteral("dabcd00000001")}));
  EXPECT_EQ(flow->downloadReceipts().size(), 2);
  EXPECT_EQ(ui.btnPrintCurrentPage->text(), QStringLiteral("打印整页 (0)"));
  EXPECT_FALSE(ui.btnPrintCurrentPage->isEnabled());
}

} // namespace
