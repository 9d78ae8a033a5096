#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// "打印机属性": the setup of one of the station's printers, chosen from their list with the
// default printer preselected. A CUPS printer's setup is its page of the CUPS web interface:
// the options set there with "Set Default Options" (media, colour, the driver's own
// settings) are kept by CUPS and apply to every job the station sends, while the choices of
// Qt's print dialog would live only as long as the dialog. A virtual printer has no driver:
// the operator is told that its paper and output folder are set in virtual-printers.ini.
// UI thread; the seams are the window's dialogs and the desktop's browser.
class PrinterSetup final {
public:
  struct Seams {
    QStringList printers;  // the station's printers
    QString defaultPrinter;
    std::function<bool(const QString& printer)> isCupsPrinter;
    // The list dialog; nullopt when cancelled.
    std::function<std::optional<QString>(const QStringList& printers, const QString& preselected)> choose;
    std::function<bool(const QUrl& page)> openPage;
    std::function<void(const QString& text)> inform;
  };

  // The printer's page on the CUPS server the station prints to: CUPS_SERVER when it names
  // a host, else the local scheduler. Pure but for the environment.
  [[nodiscard]] static QUrl cupsPage(const QString& printer);

  // Runs the command once.
  static void run(const Seams& seams);
};
