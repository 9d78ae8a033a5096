#pragma once

#include <cstdint>

// What the fake Mitsubishi library reports, and what it saw. The tests reach the one
// instance through the exported FakeCpusbxpmControl() (dlsym on the loaded library).
struct FakeCpusbxpmPrinter {
  std::int16_t modelCode = 0;
  std::int16_t remaining = 0;
  int checkResult = 0; // result of CPU9CheckPaperRemain for this printer
};

struct FakeCpusbxpmState {
  static constexpr int kMaxPrinters = 8;
  // Set by the test.
  int printerCount = 0;
  FakeCpusbxpmPrinter printers[kMaxPrinters];
  int searchResult = 0;   // result of the search that fills a buffer
  int reportedCount = -1; // count that search reports; -1: the number of records written
  // Seen by the fake.
  int initCalls = 0;
  int valueBeforeBufferSearch = -12345;
  int checkCalls = 0;
  int checkedPrinters[16] = {};
  bool recordAltered = false;
};

using FakeCpusbxpmControlFunction = FakeCpusbxpmState* (*)();
