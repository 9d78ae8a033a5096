/*
 * Finds the default printer's place in the directory's name list and keeps it in an atomic, so
 * later readers on any thread get the recorded number without another lookup.
 */
#include "DefaultPrinterIndex.h"

#include "PrinterDirectory.h"

#include <atomic>

namespace {
std::atomic<int> recordedIndex{0};
} // namespace

int FindDefaultPrinterIndex() {
  const auto directory = PrinterDirectory::current();
  if (!directory) {
    return 0;
  }
  const QString name = directory->defaultPrinterName();
  if (name.isEmpty()) {
    return 0;
  }
  const qsizetype index = directory->printerNames().indexOf(name);
  return index < 0 ? 0 : static_cast<int>(index);
}

void RecordDefaultPrinterIndex() { recordedIndex = FindDefaultPrinterIndex(); }

int DefaultPrinterIndex() { return recordedIndex; }
