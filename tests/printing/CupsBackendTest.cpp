/*
 * Runs the CUPS printer backend against a private cupsd, after two checks of plain number rules
 * that need no scheduler. The suite fixture starts the scheduler once and adds two queues on the
 * same driver: FILEQ writes a PDF that is then examined with command line tools, and DYESUB takes
 * its media level from a text file the tests rewrite. Tests that break or abandon a job add a
 * queue of their own, so the job counts they compare start from zero. Queues and jobs outlive a
 * single test, which makes the order of the tests matter.
 */
#include "CupsDeviceChoices.h"
#include "CupsPrinterBackend.h"
#include "PrinterQueries.h"
#include "PrivateCupsd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The cases pin three steps: 300 wins when it is offered, otherwise the lowest value above it,
// otherwise the highest below it. So {2400, 600, 150} gives 600 although 150 is nearer to 300, and
// {180, 203} gives 203. Zero and negative entries do not count, which leaves {0, -1} with the same
// default as an empty list.
TEST(CupsDeviceChoices, ResolutionPrefers300) {
  const struct {
    QList<int> supported;
    int expected;
  } cases[] = {
      {{}, 300},
      {{300}, 300},                      // dye-sub photo printers
      {{150, 300, 600, 1200, 2400}, 300}, // CUPS-PDF
      {{2400, 600, 150}, 600},           // order does not matter
      {{600, 1200}, 600},
      {{180, 203}, 203},                 // receipt printers
      {{0, -1}, 300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CupsDeviceChoices::chooseResolution(c.supported), c.expected);
  }
}

// The first 9 and the 11 keep their numbers. The entries that cannot stand, both 256s, the second
// 9 and the 0, take 257, 258, 259 and 260 in list order, so positions still match the driver's
// list.
TEST(CupsDeviceChoices, PaperNumbersAreUniquePerQueue) {
  // A4 twice (A4 and its borderless variant), custom sizes reporting DMPAPER_USER, an unknown id 0.
  EXPECT_EQ(CupsDeviceChoices::paperNumbers({9, 256, 256, 9, 0, 11}), QList<int>({9, 257, 258, 259, 260, 11}));
}

// One private cupsd for the suite, with a file queue (Generic PDF) and a queue whose
// backend reports media levels.
class CupsIntegrationTest : public ::testing::Test {
protected:
  // A failed step returns early and leaves ready false; SetUp() then reports the scheduler's error
  // in the tests themselves.
  static void SetUpTestSuite() {
    cupsd = new PrivateCupsd;
    if (!cupsd->start()) {
      return;
    }
    const QString model = cupsd->findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
    if (model.isEmpty()) {
      return;
    }
    const QDir folder(cupsd->folder());
    // The scheme of a device URI names the CUPS backend that handles the queue, so DYESUB's jobs
    // go to the markertest backend, with the path of the level file as the rest of the URI.
    ready = cupsd->addQueue(QStringLiteral("FILEQ"), QStringLiteral("file://") + folder.filePath(QStringLiteral("out/fileq.pdf")),
                            model) &&
            cupsd->addQueue(QStringLiteral("DYESUB"), QStringLiteral("markertest:") + levelFile(), model);
  }
  // Both statics go back to their starting values, so a repeated run of the suite in one process
  // begins with a new scheduler.
  static void TearDownTestSuite() {
    delete cupsd;
    cupsd = nullptr;
    ready = false;
  }
  // A fatal failure here makes gtest skip the test body, so the bodies may use cupsd and its
  // queues without checking them.
  void SetUp() override { ASSERT_TRUE(ready) << "private cupsd: " << qPrintable(cupsd->error()); }

  static QString levelFile() { return QDir(cupsd->folder()).filePath(QStringLiteral("level")); }
  // The file is closed, and so flushed, on return, before a job can read it. A failed ASSERT
  // leaves this helper but not the test that called it.
  static void setLevel(const QByteArray& text) {
    QFile file(levelFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // Prints one blank page and waits until the queue has processed it.
  void printOnePage(const QString& queue) {
    auto document = backend.beginDocument(queue, QStringLiteral("level check"), 1);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->finish());
    // The level is reported by the queue's backend while it handles the job, so a caller that asks
    // for the media count before the queue is idle could still see the previous one.
    ASSERT_TRUE(cupsd->waitUntilIdle(queue)) << qPrintable(cupsd->error());
  }
  // A failure comes back as text in place of the output: the caller's pattern then does not match,
  // and the test log shows why the tool failed.
  static QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
      return program + QStringLiteral(" failed: ") + process.errorString() +
             QString::fromLocal8Bit(process.readAllStandardError());
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
  }

  static inline PrivateCupsd* cupsd = nullptr;
  static inline bool ready = false;
  // gtest builds a new fixture object for each test, so the backend is fresh every time while the
  // scheduler is shared.
  CupsPrinterBackend backend;
};

// Expects exactly the suite's two queues, so it has to run before the tests that add queues of
// their own; gtest keeps the order of definition unless told to shuffle.
TEST_F(CupsIntegrationTest, QueuesWithDriverNameAndForms) {
  QStringList names = backend.printerNames();
  names.sort();
  EXPECT_EQ(names, QStringList({QStringLiteral("DYESUB"), QStringLiteral("FILEQ")}));
  EXPECT_EQ(GetPrinterDriverName(backend, QStringLiteral("FILEQ")), QStringLiteral("Generic PDF Printer"));
  EXPECT_EQ(GetPrinterDriverName(backend, QStringLiteral("Missing")), QString());

  const QList<PaperForm> forms = backend.paperForms(QStringLiteral("FILEQ"));
  const auto a6 = std::find_if(forms.begin(), forms.end(), [](const PaperForm& f) { return f.key == QLatin1String("A6"); });
  ASSERT_NE(a6, forms.end());
  // A6 is 105 x 148 mm, given here in tenths of a millimetre.
  EXPECT_EQ(a6->sizeTenthMm, QSize(1050, 1480));
  // A set drops duplicates, so it is as large as the list only if no two forms share a number.
  QSet<int> numbers;
  for (const PaperForm& form : forms) {
    numbers.insert(form.number);
  }
  EXPECT_EQ(numbers.size(), forms.size()) << "paper numbers repeat";

  const auto papers = GetPaperList(backend, QStringLiteral("FILEQ"));
  ASSERT_TRUE(papers.has_value());
  EXPECT_EQ(papers->size(), forms.size());
  EXPECT_TRUE(backend.paperForms(QStringLiteral("Missing")).isEmpty());
}

TEST_F(CupsIntegrationTest, PrintsCopiesOfPhotosLosslesslyOnTheChosenForm) {
  auto document = backend.beginDocument(QStringLiteral("FILEQ"), QStringLiteral("0001"), 2, QStringLiteral("A6"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->dpi(), 300);
  const QSize page = document->pageSizePixels();
  // The Generic PDF driver's A6 printable area: ImageableArea "18 36 279 384" (points).
  EXPECT_NEAR(page.width(), (279 - 18) * 300 / 72.0, 1.0);
  // (279 - 18) x 300 / 72 is 1087.5 and (384 - 36) x 300 / 72 is 1450; the tolerance of one pixel
  // allows the half to be rounded either way.
  EXPECT_NEAR(page.height(), (384 - 36) * 300 / 72.0, 1.0);

  // Noise, so a lossy encoder could not pass it through unchanged.
  QImage photo(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) {
      photo.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    }
  }
  // Stretched over the whole printable area, so the checks of the rendered sheet can take a white
  // pixel for margin and a coloured one for photo.
  document->painter()->drawImage(QRect(QPoint(0, 0), page), photo);
  ASSERT_TRUE(document->newPage());
  document->painter()->drawImage(QRect(QPoint(0, 0), page), photo);
  ASSERT_TRUE(document->finish());
  ASSERT_TRUE(cupsd->waitUntilIdle(QStringLiteral("FILEQ"))) << qPrintable(cupsd->error());

  const QString pdf = QDir(cupsd->folder()).filePath(QStringLiteral("out/fileq.pdf"));
  ASSERT_TRUE(QFile::exists(pdf));
  const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
  // Two pages drawn, times the two copies asked for in beginDocument().
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+4\n)")))) << qPrintable(info);
  // A6 in points is about 297.6 x 419.5; the pattern accepts rounding to either neighbour.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+29[78](\.\d*)? x 4(19|20)(\.\d*)? pts)"))))
      << qPrintable(info);

  // Painting starts at the printable area's corner: 18 pt from the left, 36 pt from the top.
  const QString rendered = QDir(cupsd->folder()).filePath(QStringLiteral("page"));
  // At 72 dpi one pixel is one point, so the coordinates below can be compared with the PPD's
  // directly. With -singlefile the name gets no page number and the picture is page.png.
  toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, rendered});
  const QImage sheet(rendered + QStringLiteral(".png"));
  ASSERT_FALSE(sheet.isNull());
  const auto isWhite = [&sheet](int x, int y) { return sheet.pixelColor(x, y) == QColor(Qt::white); };
  // Each pair straddles an edge: x 9 and 27 around the left edge at 18, y 18 and 45 around the top
  // edge at 36. The last two points lie in the right and bottom margins.
  EXPECT_TRUE(isWhite(9, 200));
  EXPECT_FALSE(isWhite(27, 200));
  EXPECT_TRUE(isWhite(148, 18));
  EXPECT_FALSE(isWhite(148, 45));
  EXPECT_TRUE(isWhite(sheet.width() - 9, 200));
  EXPECT_TRUE(isWhite(148, sheet.height() - 18));

  const QString images = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  // The list starts with two heading lines, the column names and a rule of dashes.
  const QStringList rows = images.split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(rows.isEmpty()) << qPrintable(images);
  for (const QString& row : rows) {
    // The columns are padded with runs of spaces, which simplified() reduces to one. Counted from
    // 0, column 8 is the encoding.
    const QStringList columns = row.simplified().split(u' ');
    ASSERT_GT(columns.size(), 8) << qPrintable(row);
    EXPECT_NE(columns.at(8), QStringLiteral("jpeg")) << "photo stored lossy: " << qPrintable(row);
  }
}

// A document counts as printed only when the scheduler took it: a queue that rejects jobs
// or is gone by the time the document is finished fails it, and it can be printed later.
TEST_F(CupsIntegrationTest, ADocumentTheSchedulerRefusesFailsAndNothingIsQueued) {
  const QString model = cupsd->findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
  const QString queue = QStringLiteral("REFUSING");
  ASSERT_TRUE(cupsd->addQueue(queue, QStringLiteral("file:///dev/null"), model)) << qPrintable(cupsd->error());
  // Counts a refusal in beginDocument() and one in finish() alike as not printed.
  const auto printPage = [&] {
    auto document = backend.beginDocument(queue, QStringLiteral("refused"), 1, QStringLiteral("A6"));
    if (document == nullptr) {
      return false;
    }
    document->painter()->fillRect(QRect(QPoint(0, 0), document->pageSizePixels()), Qt::black);
    return document->finish();
  };

  ASSERT_EQ(cupsd->run(QStringLiteral("cupsreject"), {queue}), 0);
  EXPECT_FALSE(printPage()) << "a rejecting queue reported the document printed";
  EXPECT_EQ(cupsd->jobCount(queue), 0);

  // The same queue and the same page now go through, which shows that the refusal above came from
  // the rejecting state and not from the document.
  ASSERT_EQ(cupsd->run(QStringLiteral("cupsaccept"), {queue}), 0);
  EXPECT_TRUE(printPage());
  EXPECT_EQ(cupsd->jobCount(queue), 1);

  // Opened while the queue still exists, so that the removal falls between beginDocument() and
  // finish() and the failure has to come from finish().
  auto opened = backend.beginDocument(queue, QStringLiteral("queue removed"), 1, QStringLiteral("A6"));
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(cupsd->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}), 0);
  EXPECT_FALSE(opened->finish()) << "a removed queue reported the document printed";
}

// A document dropped before it was finished (a failure half way through composing) is
// abandoned: the queue never sees a blank or partial page.
TEST_F(CupsIntegrationTest, ADocumentNotFinishedNeverReachesTheQueue) {
  const QString model = cupsd->findModel(QStringLiteral("Generic-PDF_Printer-PDF"));
  const QString queue = QStringLiteral("ABANDONED");
  ASSERT_TRUE(cupsd->addQueue(queue, QStringLiteral("file:///dev/null"), model)) << qPrintable(cupsd->error());
  {
    // Leaving the block destroys the document without finish(), which is the step under test. By
    // then newPage() has closed one page, so there is real content that could have reached the
    // queue.
    auto document = backend.beginDocument(queue, QStringLiteral("half drawn"), 1, QStringLiteral("A6"));
    ASSERT_NE(document, nullptr);
    document->painter()->fillRect(QRect(QPoint(0, 0), document->pageSizePixels() / 2), Qt::black);
    ASSERT_TRUE(document->newPage());
  }
  // A finished document behind it: once it is queued, the abandoned one would be too.
  auto finished = backend.beginDocument(queue, QStringLiteral("finished"), 1, QStringLiteral("A6"));
  ASSERT_NE(finished, nullptr);
  ASSERT_TRUE(finished->finish());
  ASSERT_TRUE(cupsd->waitUntilIdle(queue)) << qPrintable(cupsd->error());
  // Taken once the queue is idle, so the count includes completed jobs; 2 would mean the abandoned
  // document was sent as well.
  EXPECT_EQ(cupsd->jobCount(queue), 1);
}

TEST_F(CupsIntegrationTest, MediaCountFromTheQueuesMarkerMessage) {
  // Holds only while no job has gone through DYESUB, so the check comes before the first
  // printOnePage().
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("DYESUB")), -1) << "nothing reported yet";
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("Missing")), -1);

  setLevel("42");
  printOnePage(QStringLiteral("DYESUB"));
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("DYESUB")), 42);

  // A message without a number has to replace the earlier 42 by -1, not leave the old count
  // standing.
  setLevel("ribbon status unknown");
  printOnePage(QStringLiteral("DYESUB"));
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("DYESUB")), -1);

  // 0 is a real count, a printer that has run out, and has to stay distinct from the -1 for
  // unknown.
  setLevel("0");
  printOnePage(QStringLiteral("DYESUB"));
  EXPECT_EQ(GetMediaRemaining(backend, nullptr, QStringLiteral("DYESUB")), 0);
}

TEST_F(CupsIntegrationTest, DefaultPrinterIsTheUsersChoice) {
  // libcups reads HOME and its configuration folder once per thread: a fresh thread
  // with both pointing into the test folder keeps the real lpoptions untouched.
  const QString userHome = QDir(cupsd->folder()).filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(userHome));
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldRoot = qgetenv("CUPS_SERVERROOT");
  qputenv("HOME", userHome.toLocal8Bit());
  qputenv("CUPS_SERVERROOT", userHome.toLocal8Bit());

  QStringList defaults;
  bool setDyesub = false;
  // Both flags start at the opposite of the expected result, so a call that does not happen fails
  // the test.
  bool setMissing = true;
  // The worker only collects results; they are checked in the test's own thread after the join.
  std::thread worker([&] {
    CupsPrinterBackend threadBackend;
    setDyesub = threadBackend.setDefaultPrinter(QStringLiteral("DYESUB"));
    defaults.append(threadBackend.defaultPrinterName());
    setMissing = threadBackend.setDefaultPrinter(QStringLiteral("Missing"));
    threadBackend.setDefaultPrinter(QStringLiteral("FILEQ"));
    defaults.append(threadBackend.defaultPrinterName());
  });
  // The environment may be put back only after the join, because the worker depends on the changed
  // values.
  worker.join();
  qputenv("HOME", oldHome);
  // qgetenv() gives a null array for a variable that was not set; such a variable is removed
  // again, since setting it to an empty text would not restore that state.
  if (oldRoot.isNull()) {
    qunsetenv("CUPS_SERVERROOT");
  } else {
    qputenv("CUPS_SERVERROOT", oldRoot);
  }

  EXPECT_TRUE(setDyesub);
  EXPECT_FALSE(setMissing);
  EXPECT_EQ(defaults, QStringList({QStringLiteral("DYESUB"), QStringLiteral("FILEQ")}));
}

} // namespace
