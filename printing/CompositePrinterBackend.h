#pragma once

#include "PrinterBackend.h"

#include <memory>

class VirtualPrinterBackend;

// The station's printers: the virtual printers of the program folder beside the
// system's (CUPS) printers. A virtual printer hides a system printer of the same name.
// The default printer is the virtual one recorded in the virtual printers' file, else
// the system default; making a system printer the default forgets the virtual one.
// Thread-safe as its parts are.
class CompositePrinterBackend final : public PrinterBackend {
public:
  CompositePrinterBackend(std::unique_ptr<VirtualPrinterBackend> virtualPrinters,
                          std::unique_ptr<PrinterBackend> systemPrinters);
  ~CompositePrinterBackend() override;

  [[nodiscard]] QStringList printerNames() const override;
  [[nodiscard]] QString defaultPrinterName() const override;
  bool setDefaultPrinter(const QString& name) override;
  [[nodiscard]] QString driverName(const QString& printer) const override;
  [[nodiscard]] QList<PaperForm> paperForms(const QString& printer) const override;
  [[nodiscard]] PaperCapabilities paperCapabilities(const QString& printer) const override;
  [[nodiscard]] int mediaRemaining(const QString& printer) const override;
  [[nodiscard]] int printResolution(const QString& printer) const override;
  [[nodiscard]] PrinterState printerState(const QString& printer) const override;
  [[nodiscard]] SpoolerJobLookup findJob(const QString& printer, const QString& jobId) const override;
  [[nodiscard]] std::unique_ptr<IPrintDocument> beginDocument(const QString& printer, const QString& documentName,
                                                              int copies, const QString& paperKey = {}) override;

private:
  [[nodiscard]] const PrinterBackend& owner(const QString& printer) const;
  [[nodiscard]] PrinterBackend& owner(const QString& printer);

  std::unique_ptr<VirtualPrinterBackend> m_virtual;
  std::unique_ptr<PrinterBackend> m_system;
};
