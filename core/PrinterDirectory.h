#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// What the core needs to know about installed printers (the default printer and the
// printer list), without depending on the printing subsystem. The printing subsystem
// installs its backend here at start-up; until then there are no printers.
class IPrinterDirectory {
public:
  virtual ~IPrinterDirectory() = default;
  [[nodiscard]] virtual QStringList printerNames() const = 0;
  [[nodiscard]] virtual QString defaultPrinterName() const = 0;
  virtual bool setDefaultPrinter(const QString& name) = 0;
};

namespace PrinterDirectory {
// Thread-safe; the directory stays alive while a caller uses the returned pointer.
void install(std::shared_ptr<IPrinterDirectory> directory);
[[nodiscard]] std::shared_ptr<IPrinterDirectory> current();
} // namespace PrinterDirectory
