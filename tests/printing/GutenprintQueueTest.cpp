#include "ComposerPhotoJobPrinter.h"
#include "CupsPrinterBackend.h"
#include "PaperFormMatch.h"
#include "PrintTask.h"
#include "PrinterQueries.h"
#include "PrivateCupsd.h"

#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A Mitsubishi CP-D70DW queue with Gutenprint's own driver on a file: device: every job goes
// through the real filter chain into the printer's data stream, which lands in a file.
class GutenprintQueueTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    cupsd = new PrivateCupsd;
    if (!cupsd->start()) {
      return;
    }
    const QString model = cupsd->findModel(QStringLiteral("mitsubishi-d70dw/expert"));
    ready = !model.isEmpty() && cupsd->addQueue(QStringLiteral("D70"), QStringLiteral("file://") + output(), model);
  }
  static void TearDownTestSuite() {
    delete cupsd;
    cupsd = nullptr;
    ready = false;
  }
  void SetUp() override {
    ASSERT_TRUE(ready) << "private cupsd (is printer-driver-gutenprint installed?): " << qPrintable(cupsd->error());
  }

  static QString output() { return QDir(cupsd->folder()).filePath(QStringLiteral("out/d70.bin")); }

  static inline PrivateCupsd* cupsd = nullptr;
  static inline bool ready = false;
  CupsPrinterBackend backend;
};

TEST_F(GutenprintQueueTest, DriverNameAndFormsOfTheRealDriver) {
  const QString driver = GetPrinterDriverName(backend, QStringLiteral("D70"));
  EXPECT_TRUE(driver.startsWith(QStringLiteral("Mitsubishi CP-D70DW - CUPS+Gutenprint"))) << qPrintable(driver);
  // The Mitsubishi library's rule wants the driver name in capitals: this driver's count
  // comes from the spooler's marker-message instead (none yet on a file: device).
  EXPECT_FALSE(driver.contains(QStringLiteral("MITSUBISHI")));
  EXPECT_EQ(GetMediaRemaining(backend, nullptr, QStringLiteral("D70")), -1);

  const QList<PaperForm> forms = backend.paperForms(QStringLiteral("D70"));
  QStringList keys;
  for (const PaperForm& form : forms) {
    keys.append(form.key);
  }
  for (const char* key : {"w288h432", "w360h504", "w432h576", "w432h648", "w288h432-div2", "w360h504-div2",
                          "w432h576-div2"}) {
    EXPECT_TRUE(keys.contains(QLatin1String(key))) << key << " in " << qPrintable(keys.join(u' '));
  }
  const auto papers = GetPaperList(backend, QStringLiteral("D70"));
  ASSERT_TRUE(papers.has_value());
  EXPECT_EQ(papers->size(), forms.size());

  // Each paper size of the station finds its full-bleed form; the halves (-div2) and the
  // station's sizes the printer lacks do not stand in.
  const struct {
    int paperIndex;
    const char* key;
  } cases[] = {{0, "w288h432"}, {1, "w360h504"}, {2, "w432h576"}, {3, "w432h648"}, {4, nullptr}, {7, nullptr}};
  for (const auto& c : cases) {
    const std::optional<PaperForm> form = FormForPaperIndex(forms, c.paperIndex);
    if (c.key == nullptr) {
      EXPECT_FALSE(form.has_value()) << c.paperIndex << " got " << qPrintable(form ? form->key : QString());
    } else {
      ASSERT_TRUE(form.has_value()) << c.paperIndex;
      EXPECT_EQ(form->key, QLatin1String(c.key)) << c.paperIndex;
    }
  }
}

// A 4 x 6 and a 6 x 8 job fill the driver's full-bleed page (its PPD's imageable area at
// 300 dpi, a little larger than the paper), and the printer's data stream carries exactly
// that many pixels, 3 bytes each, after the driver's 1024 bytes of headers.
TEST_F(GutenprintQueueTest, JobsSelectTheirFormsAndFillTheFullBleedPage) {
  const struct {
    int paperIndex;
    const char* key;
    QSize bleedPixels; // PPD ImageableArea in points x 300 / 72
  } cases[] = {
      {0, "w288h432", QSize(1228, 1864)},
      {2, "w432h576", QSize(1864, 2422)},
  };
  const QList<PaperForm> forms = backend.paperForms(QStringLiteral("D70"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::optional<PaperForm> form = FormForPaperIndex(forms, c.paperIndex);
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->key, QLatin1String(c.key));
    QFile::remove(output());
    auto document = backend.beginDocument(QStringLiteral("D70"), QStringLiteral("gutenprint %1").arg(c.paperIndex), 1,
                                          form->key);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->dpi(), 300);
    const QSize page = document->pageSizePixels();
    EXPECT_NEAR(page.width(), c.bleedPixels.width(), 1);
    EXPECT_NEAR(page.height(), c.bleedPixels.height(), 1);
    document->painter()->fillRect(QRect(QPoint(0, 0), page), QColor(200, 40, 60));
    ASSERT_TRUE(document->finish());
    ASSERT_TRUE(cupsd->waitUntilIdle(QStringLiteral("D70"), std::chrono::seconds(180))) << qPrintable(cupsd->error());

    // A job on another form (or the queue's default, 3.5x5) would give another size.
    const qint64 size = QFileInfo(output()).size();
    const qint64 pixels = qint64(c.bleedPixels.width()) * c.bleedPixels.height() * 3;
    EXPECT_EQ(size - pixels, 1024) << "data stream of " << size << " bytes";
  }
}

// A paper the driver has no form for (A4 on a dye-sub printer) is refused before anything
// reaches the spooler: the job fails with its reason instead of printing on the queue's
// default size, and neither a spooler job nor a data stream comes of it.
TEST_F(GutenprintQueueTest, AJobForAPaperTheDriverLacksNeverReachesTheSpooler) {
  QFile::remove(output());
  const int jobsBefore = cupsd->jobCount(QStringLiteral("D70"));
  ComposerPhotoJobPrinter printer(std::make_shared<CupsPrinterBackend>(), nullptr,
                                  [](const QString&, const QString&, bool) {});
  PrintTask task;
  task.PhotoPath = QDir(cupsd->folder()).filePath(QStringLiteral("A01/000007.jpg"));
  task.PrinterName = QStringLiteral("D70");
  task.PaperIndex = 7; // A4
  task.Copies = 1;
  QImage photo(300, 200, QImage::Format_RGB32);
  photo.fill(QColor(30, 90, 160));

  const auto ready = printer.checkPrinter(task);
  EXPECT_FALSE(ready.has_value());
  EXPECT_EQ(ready.has_value() ? QString() : ready.error(), QStringLiteral("打印机“D70”没有 A4 纸张"));
  const auto printed = printer.printSingle(task, photo);
  EXPECT_FALSE(printed.has_value()) << "printed on another paper than A4";
  ASSERT_TRUE(cupsd->waitUntilIdle(QStringLiteral("D70"), std::chrono::seconds(180))) << qPrintable(cupsd->error());
  EXPECT_EQ(cupsd->jobCount(QStringLiteral("D70")), jobsBefore);
  EXPECT_FALSE(QFileInfo::exists(output()));
}

} // namespace
