#pragma once

#include "CpusbxpmLibrary.h"
#include "PrinterBackend.h"

#include <memory>

// The printing objects the station creates once at start-up and keeps until exit: the
// backend over virtual and CUPS printers, and the Mitsubishi media library when present.
struct StationPrinters {
  std::shared_ptr<PrinterBackend> backend;
  // Shared so the print thread can hold it; null when libCPUSBXPM.so is not installed.
  std::shared_ptr<CpusbxpmLibrary> mediaLibrary;

  // Builds both from the program folder (virtual-printers.ini, libCPUSBXPM.so) and
  // installs the backend as the core's printer directory. Call after ProgramFolder is set.
  [[nodiscard]] static StationPrinters startUp();
};
