/*
 * Checks the virtual printers described by an INI file, from the listing of printers and papers to
 * the pages they write. Most tests write the INI text first, build a VirtualPrinterBackend on it
 * and compare its answers with the files left in the temporary folder: PNG pages, lines of
 * jobs.jsonl and changed INI values. The last test puts the virtual printers beside a fake system
 * backend in a CompositePrinterBackend and reaches both through the installed PrinterDirectory,
 * which is shared by the process and has to be cleared again at the end.
 */
#include "BackendPrinterDirectory.h"
#include "CompositePrinterBackend.h"
#include "PrinterDirectory.h"
#include "PrinterQueries.h"
#include "ProfileFile.h"
#include "TextCodec.h"
#include "VirtualPrintDocument.h"
#include "VirtualPrinterBackend.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder with a virtual-printers.ini written as the station writes INI files (GBK).
class VirtualPrinterTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }

  void writeIni(const QString& text) {
    QFile file(iniPath());
    // Truncate drops the earlier text, so a test starts from exactly the sections it passes in.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(TextCodec::toGbk(text));
  }
  [[nodiscard]] QString iniPath() const { return home.filePath(QStringLiteral("virtual-printers.ini")); }
  [[nodiscard]] QString iniValue(const QString& section, const QString& key) const {
    // The fallback text sets a missing key apart from a key that is present with no value.
    return ProfileFile::load(iniPath()).readString(section, key, QStringLiteral("<absent>"));
  }
  [[nodiscard]] QList<QJsonObject> jobLines(const QString& folder) const {
    QFile file(QDir(folder).filePath(QStringLiteral("jobs.jsonl")));
    QList<QJsonObject> lines;
    // A printer that has written no job has no file, which gives an empty list and not a failure.
    if (file.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : file.readAll().split('\n')) {
        // The newline at the end of the file yields an empty last piece, which is no job.
        if (!line.isEmpty()) {
          lines.append(QJsonDocument::fromJson(line).object());
        }
      }
    }
    return lines;
  }

  QTemporaryDir home;
};

TEST_F(VirtualPrinterTest, ListsPrintersOfTheFile) {
  writeIni(QStringLiteral("[Printer1]\nName=照片打印机 4 x 6\nPaperNames=4 x 6\nPaperNumbers=256\nPaperSizes=1016x1524\n"
                          "[Printer3]\nName=Receipt\nDriver=POS-80\n"
                          "[Printer4]\nName=Receipt\nDriver=a second printer of that name\n"
                          "[Printer5]\nDriver=no name\n"));
  const VirtualPrinterBackend backend(iniPath());
  // The missing Printer2 section does not end the list, since Printer3 is still found. Printer4
  // repeats a name already taken and Printer5 has none, so neither is listed.
  EXPECT_EQ(backend.printerNames(), QStringList({QStringLiteral("照片打印机 4 x 6"), QStringLiteral("Receipt")}));
  // Printer1 has no Driver entry and gets the default driver name.
  EXPECT_EQ(backend.driverName(QStringLiteral("照片打印机 4 x 6")), QStringLiteral("Ortivo Virtual Printer"));
  // The first section of a name wins: the driver is that of Printer3, not Printer4.
  EXPECT_EQ(backend.driverName(QStringLiteral("Receipt")), QStringLiteral("POS-80"));
  EXPECT_EQ(backend.driverName(QStringLiteral("Nowhere")), QString());
}

TEST_F(VirtualPrinterTest, PaperLists) {
  // At 70 characters this is longer than the paper list can return, which shows where the name is
  // cut.
  const QString longName = QString(70, u'n');
  // The lists are split at "|" and matched by position. PaperKeys has one entry for two forms, so
  // the second form has to fall back on its name.
  writeIni(QStringLiteral("[Printer1]\nName=Two forms\nPaperNames=4 x 6|%1\nPaperNumbers=256|9\n"
                          "PaperSizes=1016x1524|2100x2970\nPaperKeys=w288h432\n"
                          "[Printer2]\nName=Short numbers\nPaperNames=A|B\nPaperNumbers=1\nPaperSizes=1x1|2x2\n"
                          "[Printer3]\nName=Bad number\nPaperNames=A|B\nPaperNumbers=1|x\nPaperSizes=1x1|2x2\n"
                          "[Printer4]\nName=Short sizes\nPaperNames=A|B\nPaperNumbers=1|70000\nPaperSizes=10x20\n"
                          "[Printer5]\nName=No forms\n")
               .arg(longName));
  const VirtualPrinterBackend backend(iniPath());
  const QString mismatch = QStringLiteral("DeviceCapabilities reports different number of papers and  paper names!");

  const auto two = GetPaperList(backend, QStringLiteral("Two forms"));
  ASSERT_TRUE(two.has_value()) << qPrintable(two.error());
  // The long name comes back with 63 characters, while the size and number of its form are
  // unchanged.
  EXPECT_EQ(*two, QList<TPaperInfo>({{QStringLiteral("4 x 6"), 256, 1016, 1524}, {QString(63, u'n'), 9, 2100, 2970}}));

  // Two names stand against one number, so the whole list is refused.
  EXPECT_EQ(GetPaperList(backend, QStringLiteral("Short numbers")).error(), mismatch);
  // The counts agree here, but "x" is no number, and that ends in the same error.
  EXPECT_EQ(GetPaperList(backend, QStringLiteral("Bad number")).error(), mismatch);

  // Only names and numbers must agree; a form without a size gets none, a wide number keeps its low 16 bits.
  const auto shortSizes = GetPaperList(backend, QStringLiteral("Short sizes"));
  ASSERT_TRUE(shortSizes.has_value());
  // 70000 - 65536 = 4464 is what the low 16 bits keep. The second form has no entry in PaperSizes
  // and gets 0 by 0.
  EXPECT_EQ(*shortSizes, QList<TPaperInfo>({{QStringLiteral("A"), 1, 10, 20}, {QStringLiteral("B"), 4464, 0, 0}}));

  for (const QString& printer : {QStringLiteral("No forms"), QStringLiteral("Nowhere")}) {
    const auto none = GetPaperList(backend, printer);
    ASSERT_TRUE(none.has_value());
    // A printer without forms and an unknown printer both give an empty list, not an error.
    EXPECT_TRUE(none->isEmpty()) << qPrintable(printer);
  }

  // The forms the composer chooses from: keys from PaperKeys, else the name.
  const QList<PaperForm> forms = backend.paperForms(QStringLiteral("Two forms"));
  ASSERT_EQ(forms.size(), 2);
  EXPECT_EQ(forms.at(0).key, QStringLiteral("w288h432"));
  // The backend itself keeps all 70 characters; the cut to 63 happens in GetPaperList.
  EXPECT_EQ(forms.at(1).key, longName);
}

TEST_F(VirtualPrinterTest, EveryPageBecomesAPngWithAJobLineAndUsesMedia) {
  // The output folder is given relative and with a backslash; the files are expected in out/booth
  // below the folder of the INI file.
  writeIni(QStringLiteral("[Printer1]\nName=Booth\nDpi=300\nOutput=out\\booth\nPaperNames=4 x 6\nPaperNumbers=256\n"
                          "PaperSizes=1016x1524\nMediaRemaining=10\n"));
  VirtualPrinterBackend backend(iniPath());
  const QString output = home.filePath(QStringLiteral("out/booth"));

  // The name holds a path step and a slash to show that it does not steer where the image is
  // written, and the 3 copies count against the media.
  auto document = backend.beginDocument(QStringLiteral("Booth"), QStringLiteral("../0001 照片"), 3);
  ASSERT_NE(document, nullptr);
  // Sizes are in tenths of a millimetre, 254 to the inch: 1016 / 254 * 300 = 1200 and 1524 / 254 *
  // 300 = 1800.
  EXPECT_EQ(document->pageSizePixels(), QSize(1200, 1800));
  EXPECT_EQ(document->dpi(), 300);
  document->painter()->fillRect(QRect(10, 10, 20, 20), Qt::red);
  ASSERT_TRUE(document->newPage());
  document->painter()->fillRect(QRect(10, 10, 20, 20), Qt::blue);
  ASSERT_TRUE(document->finish());
  // After finish there is no page left to paint on, so callers must not use the painter any more.
  EXPECT_EQ(document->painter(), nullptr);

  const QList<QJsonObject> lines = jobLines(output);
  ASSERT_EQ(lines.size(), 2);
  const QColor colours[] = {Qt::red, Qt::blue};
  for (int page = 0; page < 2; ++page) {
    const QJsonObject& line = lines.at(page);
    EXPECT_EQ(line.value(QStringLiteral("document")).toString(), QStringLiteral("../0001 照片"));
    // Page numbers in the job lines start at 1, while the loop counts from 0.
    EXPECT_EQ(line.value(QStringLiteral("page")).toInt(), page + 1);
    EXPECT_EQ(line.value(QStringLiteral("copies")).toInt(), 3);
    // The image stays inside the output folder whatever the document is called.
    const QString image = line.value(QStringLiteral("image")).toString();
    EXPECT_FALSE(image.contains(u'/')) << qPrintable(image);
    const QImage png(QDir(output).filePath(image));
    ASSERT_FALSE(png.isNull()) << qPrintable(image);
    EXPECT_EQ(png.size(), QSize(1200, 1800));
    // The point lies inside the square painted from 10 to 29, so its colour tells which page this
    // is; the point at 100, 100 lies outside and must have stayed white.
    EXPECT_EQ(png.pixelColor(15, 15), colours[page]);
    EXPECT_EQ(png.pixelColor(100, 100), QColor(Qt::white));
  }
  // Two pages in 3 copies use 6 of the 10 prints and leave 4, both in the file and in the
  // backend's answer.
  EXPECT_EQ(iniValue(QStringLiteral("Printer1"), QStringLiteral("MediaRemaining")), QStringLiteral("4"));
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("Booth")), 4);

  // More prints than media left: the count stops at 0.
  auto second = backend.beginDocument(QStringLiteral("Booth"), QStringLiteral("0002"), 5);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->finish());
  // Five copies of one page against the 4 left would give -1.
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("Booth")), 0);
  // Copies do not add lines: the second document has one page and adds one line to the two before.
  EXPECT_EQ(jobLines(output).size(), 3);
}

// A document dropped before finish() (composing failed half way) leaves nothing behind: no
// job line, no page image, no media used.
TEST_F(VirtualPrinterTest, ADocumentNotFinishedPrintsNothing) {
  writeIni(QStringLiteral("[Printer1]\nName=Booth\nDpi=100\nOutput=out\\booth\nPaperNames=4 x 6\nPaperNumbers=256\n"
                          "PaperSizes=1016x1524\nMediaRemaining=10\n"));
  VirtualPrinterBackend backend(iniPath());
  const QString output = home.filePath(QStringLiteral("out/booth"));
  {
    auto document = backend.beginDocument(QStringLiteral("Booth"), QStringLiteral("0001"), 1);
    ASSERT_NE(document, nullptr);
    document->painter()->fillRect(QRect(10, 10, 20, 20), Qt::red);
    // One page is complete and a second is open when the block ends, so the test covers both kinds
    // of page in a dropped document.
    ASSERT_TRUE(document->newPage());
  }
  EXPECT_TRUE(jobLines(output).isEmpty());
  EXPECT_TRUE(QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
  EXPECT_EQ(backend.mediaRemaining(QStringLiteral("Booth")), 10);
}

TEST_F(VirtualPrinterTest, PaperKeyChoosesTheForm) {
  writeIni(QStringLiteral("[Printer1]\nName=Sheets\nDpi=100\nPaperNames=A5|A4\nPaperNumbers=11|9\n"
                          "PaperSizes=1480x2100|2100x2970\nCurrentPaper=A4\n"));
  VirtualPrinterBackend backend(iniPath());
  const auto pageSize = [&](const QString& printer, const QString& key) {
    // The document is dropped unfinished after its size is read, so these calls print nothing. A
    // refused document shows as -1 by -1.
    const auto document = backend.beginDocument(printer, QStringLiteral("doc"), 1, key);
    return document ? document->pageSizePixels() : QSize(-1, -1);
  };
  // At 100 dpi, 1480 / 254 * 100 = 582.7 rounds to 583 and 2100 / 254 * 100 = 826.8 rounds to 827.
  EXPECT_EQ(pageSize(QStringLiteral("Sheets"), QStringLiteral("A5")), QSize(583, 827));
  // Without a key CurrentPaper decides, which is A4 here although A5 is listed first.
  EXPECT_EQ(pageSize(QStringLiteral("Sheets"), QString()), QSize(827, 1169)) << "the current paper";
  // A key that matches no form is refused; it does not fall back on the current paper.
  EXPECT_EQ(pageSize(QStringLiteral("Sheets"), QStringLiteral("A3")), QSize(-1, -1));
  EXPECT_EQ(pageSize(QStringLiteral("Nowhere"), QString()), QSize(-1, -1));
}

TEST_F(VirtualPrinterTest, DemoHomeHasAPrinterForEveryPaperSizeAndReceipts) {
  QProcess script;
  script.start(QStringLiteral("/bin/bash"),
               {QStringLiteral(ORTIVO_DEMO_HOME_SCRIPT), home.path()});
  // The wait is limited to 30 seconds, so a hanging script fails the test instead of blocking it.
  ASSERT_TRUE(script.waitForFinished(30000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();

  VirtualPrinterBackend backend(iniPath());
  const QStringList names = backend.printerNames();
  const QStringList sizes = {QStringLiteral("4 x 6"), QStringLiteral("5 x 7"), QStringLiteral("6 x 8"),
                             QStringLiteral("6 x 9"), QStringLiteral("4 x 8"), QStringLiteral("A6"),
                             QStringLiteral("A5"),    QStringLiteral("A4")};
  // The one printer beyond the paper sizes is the receipt printer.
  ASSERT_EQ(names.size(), sizes.size() + 1);
  EXPECT_EQ(backend.defaultPrinterName(), QStringLiteral("Virtual 4 x 6"));
  for (const QString& size : sizes) {
    const QString printer = QStringLiteral("Virtual ") + size;
    const auto papers = GetPaperList(backend, printer);
    ASSERT_TRUE(papers.has_value() && papers->size() == 1) << qPrintable(printer);
    EXPECT_EQ(papers->first().name, size);
  }
  EXPECT_EQ(GetPaperList(backend, QStringLiteral("Virtual A4"))->first(), (TPaperInfo{QStringLiteral("A4"), 9, 2100, 2970}));
  for (const QString& printer : names) {
    // Each printer must be able to open a document. The documents are dropped at once, so nothing
    // is printed.
    EXPECT_NE(backend.beginDocument(printer, QStringLiteral("probe"), 1), nullptr) << qPrintable(printer);
  }

  // A second run keeps the operator's changes.
  ASSERT_TRUE(backend.setDefaultPrinter(QStringLiteral("Virtual Receipt")));
  script.start(QStringLiteral("/bin/bash"),
               {QStringLiteral(ORTIVO_DEMO_HOME_SCRIPT), home.path()});
  ASSERT_TRUE(script.waitForFinished(30000));
  EXPECT_EQ(backend.defaultPrinterName(), QStringLiteral("Virtual Receipt"));
}

// Stands for the CUPS printers beside the virtual ones.
class FakeSystemPrinters final : public PrinterBackend {
public:
  // Booth is also the name of a virtual printer in the test below, which makes the two backends
  // collide.
  QStringList printerNames() const override { return {QStringLiteral("Office"), QStringLiteral("Booth")}; }
  QString defaultPrinterName() const override { return m_default; }
  bool setDefaultPrinter(const QString& name) override {
    if (!printerNames().contains(name)) {
      // An unknown name leaves the default as it was.
      return false;
    }
    m_default = name;
    return true;
  }
  QString driverName(const QString& printer) const override { return QStringLiteral("system driver of ") + printer; }
  QList<PaperForm> paperForms(const QString&) const override { return {}; }
  std::unique_ptr<IPrintDocument> beginDocument(const QString&, const QString&, int, const QString&) override {
    return nullptr;
  }
  QString m_default = QStringLiteral("Office");
};

TEST_F(VirtualPrinterTest, CompositeOffersBothAndKeepsOneDefault) {
  writeIni(QStringLiteral("[Printer1]\nName=Booth\nDriver=virtual booth\n[Printer2]\nName=Virtual A6\n"));
  auto system = std::make_unique<FakeSystemPrinters>();
  // The plain pointer is taken before ownership moves into the composite. It stays usable for as
  // long as the composite lives.
  FakeSystemPrinters* systemPrinters = system.get();
  auto composite =
      std::make_shared<CompositePrinterBackend>(std::make_unique<VirtualPrinterBackend>(iniPath()), std::move(system));
  PrinterDirectory::install(std::make_shared<BackendPrinterDirectory>(composite));
  const auto directory = PrinterDirectory::current();

  // The virtual printers come first, and Booth is listed once although both backends have it.
  EXPECT_EQ(directory->printerNames(),
            QStringList({QStringLiteral("Booth"), QStringLiteral("Virtual A6"), QStringLiteral("Office")}));
  // A virtual printer hides the system printer of the same name.
  EXPECT_EQ(composite->driverName(QStringLiteral("Booth")), QStringLiteral("virtual booth"));
  EXPECT_EQ(composite->driverName(QStringLiteral("Office")), QStringLiteral("system driver of Office"));

  // No virtual default is set yet, so the system's own default shows through.
  EXPECT_EQ(directory->defaultPrinterName(), QStringLiteral("Office"));
  ASSERT_TRUE(directory->setDefaultPrinter(QStringLiteral("Virtual A6")));
  EXPECT_EQ(directory->defaultPrinterName(), QStringLiteral("Virtual A6"));
  EXPECT_EQ(iniValue(QStringLiteral("Settings"), QStringLiteral("Default")), QStringLiteral("Virtual A6"));
  // Choosing a virtual printer is recorded in the INI file alone; the system keeps its default.
  EXPECT_EQ(systemPrinters->m_default, QStringLiteral("Office"));

  EXPECT_FALSE(directory->setDefaultPrinter(QStringLiteral("Missing")));
  // The refused name changed nothing, so the earlier choice still holds.
  EXPECT_EQ(directory->defaultPrinterName(), QStringLiteral("Virtual A6"));

  ASSERT_TRUE(directory->setDefaultPrinter(QStringLiteral("Office")));
  EXPECT_EQ(directory->defaultPrinterName(), QStringLiteral("Office"));
  // Choosing a system printer clears the virtual default. If it stayed set, it would go on hiding
  // the system's choice.
  EXPECT_EQ(iniValue(QStringLiteral("Settings"), QStringLiteral("Default")), QString());

  // The installed directory outlives the test body, so it is removed here to keep later tests from
  // finding these printers.
  PrinterDirectory::install(nullptr);
}

} // namespace
