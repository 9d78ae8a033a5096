#pragma once

#include "PrinterState.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

// A paper form a printer offers: the driver's name for it, its number (the Windows
// DMPAPER_* number where one exists) and its size in tenths of a millimetre.
struct PaperForm {
  QString name;
  int number = 0;
  QSize sizeTenthMm;
  QString key; // the stable identifier (PPD PageSize keyword)
};

// The paper lists as a driver reports them: names, numbers and sizes come as separate
// lists, and a faulty driver may report lists of different lengths.
struct PaperCapabilities {
  QStringList names;
  QList<int> numbers;
  QList<QSize> sizesTenthMm;
};

// One document being printed: pages of pageSizePixels() device pixels (the printable
// area) at dpi(). Painting goes through painter() until newPage() or finish().
// Not thread-safe: one thread prints a document from begin to end.
class IPrintDocument {
public:
  virtual ~IPrintDocument() = default;
  [[nodiscard]] virtual QSize pageSizePixels() const = 0;
  [[nodiscard]] virtual int dpi() const = 0;
  [[nodiscard]] virtual QPainter* painter() = 0;
  virtual bool newPage() = 0;
  // Ends the document and hands it to the spooler; false when that failed.
  virtual bool finish() = 0;
};

// What a printer's spooler knows of a job handed to it before (by the identity in its title).
enum class SpoolerJobLookup {
  Found,       // waiting, printing or printed: it must not be printed again
  NotFound,    // never arrived, or was cancelled or aborted there
  Unreachable, // the spooler cannot be asked now
};

// The seam over printing: CUPS printers and the virtual printers of the program folder.
// The UI thread and the print thread query one backend at the same time, so every
// implementation is thread-safe; a document belongs to the thread that began it.
class PrinterBackend {
public:
  virtual ~PrinterBackend() = default;
  [[nodiscard]] virtual QStringList printerNames() const = 0;
  [[nodiscard]] virtual QString defaultPrinterName() const = 0;
  virtual bool setDefaultPrinter(const QString& name) = 0;
  // The "driver name" of a printer (CUPS printer-make-and-model); empty when unknown.
  [[nodiscard]] virtual QString driverName(const QString& printer) const = 0;
  [[nodiscard]] virtual QList<PaperForm> paperForms(const QString& printer) const = 0;
  // The driver's own lists behind paperForms(); by default built from it (so they agree).
  [[nodiscard]] virtual PaperCapabilities paperCapabilities(const QString& printer) const {
    PaperCapabilities capabilities;
    for (const PaperForm& form : paperForms(printer)) {
      capabilities.names.append(form.name);
      capabilities.numbers.append(form.number);
      capabilities.sizesTenthMm.append(form.sizeTenthMm);
    }
    return capabilities;
  }
  // Prints the loaded media still allows, as the printer's spooler last reported it;
  // -1 when unknown.
  [[nodiscard]] virtual int mediaRemaining(const QString& printer) const { return printerState(printer).mediaLeft; }
  // The printer's state as its spooler reports it now (asks the spooler each time); an
  // Unknown state when it cannot tell.
  [[nodiscard]] virtual PrinterState printerState(const QString& /*printer*/) const { return {}; }
  // The resolution (dpi) documents on the printer are painted at, known before one is begun,
  // so that photos are decoded at the size their page needs; 0 when unknown.
  [[nodiscard]] virtual int printResolution(const QString& /*printer*/) const { return 0; }
  // Looks the job up in the printer's job history by the identity its document's title
  // carries (PrintJobTitle). A backend that keeps no history has never seen a job.
  [[nodiscard]] virtual SpoolerJobLookup findJob(const QString& /*printer*/, const QString& /*jobId*/) const {
    return SpoolerJobLookup::NotFound;
  }
  // Opens a document on the printer; nullptr when no device can be opened on it.
  // paperKey selects a form of paperForms() (empty: the printer's current form).
  [[nodiscard]] virtual std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName,
                                                                      int copies, const QString& paperKey = {}) = 0;
};
