/*
 * Builds one composite printer backend, shares it between the returned struct and the installed
 * printer directory, then tries to load the media library.
 */
#include "StationPrinters.h"

#include "BackendPrinterDirectory.h"
#include "CompositePrinterBackend.h"
#include "CupsPrinterBackend.h"
#include "ProgramFolder.h"
#include "VirtualPrinterBackend.h"

StationPrinters StationPrinters::startUp() {
  StationPrinters printers;
  printers.backend =
      std::make_shared<CompositePrinterBackend>(std::make_unique<VirtualPrinterBackend>(VirtualPrinterBackend::defaultIniPath()),
                                                std::make_unique<CupsPrinterBackend>());
  PrinterDirectory::install(std::make_shared<BackendPrinterDirectory>(printers.backend));
  // A null result is passed on unchecked, so users of mediaLibrary must test it first.
  printers.mediaLibrary = CpusbxpmLibrary::load(CpusbxpmLibrary::defaultCandidates(ProgramFolder()));
  return printers;
}
