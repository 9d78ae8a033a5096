#pragma once

#include "PrinterBackend.h"
#include "PrinterDirectory.h"

#include <memory>

// Lets the core see the printing backend's printers and default printer
// (PrinterDirectory::install at start-up). Shares ownership of the backend.
class BackendPrinterDirectory final : public IPrinterDirectory {
public:
  explicit BackendPrinterDirectory(std::shared_ptr<PrinterBackend> backend) : m_backend(std::move(backend)) {}

  [[nodiscard]] QStringList printerNames() const override { return m_backend->printerNames(); }
  [[nodiscard]] QString defaultPrinterName() const override { return m_backend->defaultPrinterName(); }
  bool setDefaultPrinter(const QString& name) override { return m_backend->setDefaultPrinter(name); }

private:
  std::shared_ptr<PrinterBackend> m_backend;
};
