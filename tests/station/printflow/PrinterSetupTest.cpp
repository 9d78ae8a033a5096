/*
 * Checks what the printer properties command does for a CUPS printer, a virtual printer, a
 * cancelled choice and an empty printer list. The choice, the browser and the message box are
 * replaced by functions in PrinterSetup::Seams, and SetupRun collects what passes through them.
 * Its lists grow over repeated runs, so a test clears or accounts for earlier entries.
 */
#include "printflow/PrinterSetup.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// A run of "打印机属性" with the answers given, recording what the operator saw.
struct SetupRun {
  // An empty optional plays the operator who cancels the choice.
  std::optional<QString> answer;
  bool browserOpens = true;
  QString preselected;
  QList<QUrl> opened;
  QStringList told;

  void run(const QStringList& printers) {
    PrinterSetup::Seams seams;
    seams.printers = printers;
    seams.defaultPrinter = QStringLiteral("DS-RX1");
    seams.isCupsPrinter = [](const QString& printer) { return !printer.startsWith(QLatin1String("Virtual")); };
    seams.choose = [this](const QStringList&, const QString& given) {
      preselected = given;
      return answer;
    };
    seams.openPage = [this](const QUrl& page) {
      opened.append(page);
      return browserOpens;
    };
    seams.inform = [this](const QString& text) { told.append(text); };
    PrinterSetup::run(seams);
  }
};

const QStringList kPrinters{QStringLiteral("Virtual 4 x 6"), QStringLiteral("DS-RX1"), QStringLiteral("Mitsubishi D70")};

TEST(PrinterSetup, ACupsPrinterOpensItsPageOnTheScheduler) {
  // The expected address is that of the local scheduler, which a CUPS_SERVER in the environment
  // would change.
  qunsetenv("CUPS_SERVER");
  SetupRun setup;
  setup.answer = QStringLiteral("Mitsubishi D70");
  setup.run(kPrinters);
  EXPECT_EQ(setup.preselected, QStringLiteral("DS-RX1")) << "the default printer is offered first";
  ASSERT_EQ(setup.opened.size(), 1);
  // The space is encoded in the URL that is opened, but the message further down shows it as a
  // plain space.
  EXPECT_EQ(setup.opened.first().toString(QUrl::FullyEncoded), QStringLiteral("http://localhost:631/printers/Mitsubishi%20D70"));
  EXPECT_TRUE(setup.told.isEmpty());

  // No browser: the address is shown so it can be typed elsewhere.
  setup.browserOpens = false;
  setup.run(kPrinters);
  ASSERT_EQ(setup.told.size(), 1);
  EXPECT_TRUE(setup.told.first().contains(QStringLiteral("http://localhost:631/printers/Mitsubishi D70")));
}

TEST(PrinterSetup, VirtualPrintersCancelAndNoPrintersOpenNothing) {
  SetupRun setup;
  setup.answer = QStringLiteral("Virtual 4 x 6");
  setup.run(kPrinters);
  ASSERT_EQ(setup.told.size(), 1);
  EXPECT_TRUE(setup.told.first().contains(QStringLiteral("virtual-printers.ini")));

  setup.told.clear();
  setup.answer.reset();
  setup.run(kPrinters);
  EXPECT_TRUE(setup.told.isEmpty());

  // The empty list is reported to the operator, whereas the cancelled choice before it stayed
  // silent.
  setup.run({});
  EXPECT_EQ(setup.told, QStringList{QStringLiteral("没有可设置的打印机。")});
  // Covers the three runs of this test together, as opened is never cleared.
  EXPECT_TRUE(setup.opened.isEmpty());
}

TEST(PrinterSetup, TheSchedulerIsTheOneTheStationPrintsTo) {
  const struct {
    const char* server;
    const char* page;
  } cases[] = {
      {"/run/cups/cups.sock", "http://localhost:631/printers/P1"},
      {"printhost", "http://printhost:631/printers/P1"},
      {"printhost:8631", "http://printhost:8631/printers/P1"},
  };
  for (const auto& c : cases) {
    // A socket path has no web page, so it maps to localhost; a host without a port gets 631. The
    // variable belongs to the whole process and is removed after the loop.
    qputenv("CUPS_SERVER", c.server);
    EXPECT_EQ(PrinterSetup::cupsPage(QStringLiteral("P1")).toString(), QString::fromLatin1(c.page)) << c.server;
  }
  qunsetenv("CUPS_SERVER");
}

} // namespace
