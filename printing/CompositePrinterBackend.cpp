/*
 * Presents two printer backends as one. Calls about a named printer go through owner(), which
 * picks the virtual backend if it lists that name and the system backend otherwise. Only the name
 * list and the default printer combine both sides, with the virtual side taking precedence.
 */
#include "CompositePrinterBackend.h"

#include "VirtualPrinterBackend.h"

#include <utility>

CompositePrinterBackend::CompositePrinterBackend(std::unique_ptr<VirtualPrinterBackend> virtualPrinters,
                                                 std::unique_ptr<PrinterBackend> systemPrinters)
    : m_virtual(std::move(virtualPrinters)), m_system(std::move(systemPrinters)) {}

// Defined here, where VirtualPrinterBackend is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CompositePrinterBackend::~CompositePrinterBackend() = default;

const PrinterBackend& CompositePrinterBackend::owner(const QString& printer) const {
  // The names are asked for again on each call, so nothing is cached here. A name neither side
  // knows goes to the system backend, which decides how to answer.
  if (m_virtual->printerNames().contains(printer)) {
    return *m_virtual;
  }
  return *m_system;
}

PrinterBackend& CompositePrinterBackend::owner(const QString& printer) {
  // as_const selects the const overload; without it this function would call itself endlessly.
  // Casting const away is valid because both members point to non-const objects.
  return const_cast<PrinterBackend&>(std::as_const(*this).owner(printer));
}

QStringList CompositePrinterBackend::printerNames() const {
  QStringList names = m_virtual->printerNames();
  for (const QString& name : m_system->printerNames()) {
    // Virtual names come first and duplicates are dropped: A, B from the virtual side and B, C
    // from the system give A, B, C.
    if (!names.contains(name)) {
      names.append(name);
    }
  }
  return names;
}

QString CompositePrinterBackend::defaultPrinterName() const {
  const QString virtualDefault = m_virtual->defaultPrinterName();
  return virtualDefault.isEmpty() ? m_system->defaultPrinterName() : virtualDefault;
}

bool CompositePrinterBackend::setDefaultPrinter(const QString& name) {
  if (m_virtual->printerNames().contains(name)) {
    return m_virtual->setDefaultPrinter(name);
  }
  // The system default is set first, so a refusal leaves the virtual default in force. After
  // success the virtual one must be cleared, since defaultPrinterName() would otherwise go on
  // returning it.
  if (!m_system->setDefaultPrinter(name)) {
    return false;
  }
  return m_virtual->clearDefaultPrinter();
}

QString CompositePrinterBackend::driverName(const QString& printer) const { return owner(printer).driverName(printer); }

QList<PaperForm> CompositePrinterBackend::paperForms(const QString& printer) const {
  return owner(printer).paperForms(printer);
}

PaperCapabilities CompositePrinterBackend::paperCapabilities(const QString& printer) const {
  return owner(printer).paperCapabilities(printer);
}

SpoolerJobLookup CompositePrinterBackend::findJob(const QString& printer, const QString& jobId) const {
  return owner(printer).findJob(printer, jobId);
}

PrinterState CompositePrinterBackend::printerState(const QString& printer) const {
  return owner(printer).printerState(printer);
}

int CompositePrinterBackend::mediaRemaining(const QString& printer) const {
  return owner(printer).mediaRemaining(printer);
}

int CompositePrinterBackend::printResolution(const QString& printer) const {
  return owner(printer).printResolution(printer);
}

std::unique_ptr<IPrintDocument> CompositePrinterBackend::beginDocument(const QString& printer,
                                                                       const QString& documentName, int copies,
                                                                       const QString& paperKey) {
  return owner(printer).beginDocument(printer, documentName, copies, paperKey);
}
