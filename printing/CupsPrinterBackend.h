#pragma once

#include "PrinterBackend.h"

#include <QMutex>

// The CUPS queues of the machine (or of the server CUPS_SERVER names). Names, default,
// driver name and media levels come from libcups; paper forms and documents from Qt's
// CUPS support. libcups keeps its connection per thread; Qt's printer queries are
// serialised by a lock of this object.
class CupsPrinterBackend final : public PrinterBackend {
public:
  [[nodiscard]] QStringList printerNames() const override;
  [[nodiscard]] QString defaultPrinterName() const override;
  // The user's default destination (lpoptions): ~/.cups/lpoptions, or the system-wide
  // lpoptions of the CUPS configuration when run as root.
  bool setDefaultPrinter(const QString& name) override;
  // printer-make-and-model, e.g. "Mitsubishi CP-D70DW - CUPS+Gutenprint v5.3.4".
  [[nodiscard]] QString driverName(const QString& printer) const override;
  [[nodiscard]] QList<PaperForm> paperForms(const QString& printer) const override;
  // The count the queue's backend last published in marker-message; -1 when it never did.
  [[nodiscard]] int mediaRemaining(const QString& printer) const override;
  [[nodiscard]] int printResolution(const QString& printer) const override;
  // One Get-Printer-Attributes request: printer-state, printer-state-reasons,
  // printer-is-accepting-jobs and the marker messages (media left).
  [[nodiscard]] PrinterState printerState(const QString& printer) const override;
  // Every job the queue still lists (Get-Jobs, which-jobs all): pending, held, processing,
  // stopped or completed counts as found.
  [[nodiscard]] SpoolerJobLookup findJob(const QString& printer, const QString& jobId) const override;
  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName,
                                                              int copies, const QString& paperKey = {}) override;

private:
  mutable QMutex m_qtLock;
};
