// A stand-in for the Mitsubishi CP printer control library: printers are whatever the
// test put into the state. Built twice, once without CPU9CheckPaperRemain
// (FAKE_CPUSBXPM_WITHOUT_CHECK) to stand for an incomplete library.
#include "CpusbxpmAbi.h"
#include "FakeCpusbxpmControl.h"

#include <algorithm>
#include <cstring>

namespace {

FakeCpusbxpmState state;

// Bytes 4..11 of every record: the library's own, which the caller must hand back untouched.
constexpr unsigned char kPrivateByte = 0xA5;

} // namespace

extern "C" {

__attribute__((visibility("default"))) FakeCpusbxpmState* FakeCpusbxpmControl() { return &state; }

__attribute__((visibility("default"))) int CPUXInit() {
  ++state.initCalls;
  return 1;
}

__attribute__((visibility("default"))) int CPUXSearchPrinters(void* buffer, std::uint32_t bufferSize,
                                                              std::int32_t* value, std::int32_t* count) {
  if (buffer == nullptr) {
    *count = state.printerCount;
    return 0;
  }
  state.valueBeforeBufferSearch = *value;
  if (state.searchResult != 0) {
    return state.searchResult;
  }
  const int fits = static_cast<int>(bufferSize / Cpusbxpm::kRecordSize);
  const int written = std::min(state.printerCount, fits);
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (int i = 0; i < written; ++i) {
    unsigned char* record = bytes + i * Cpusbxpm::kRecordSize;
    const auto model = static_cast<std::uint16_t>(state.printers[i].modelCode);
    record[0] = static_cast<unsigned char>(i);
    record[1] = 0;
    record[2] = static_cast<unsigned char>(model & 0xFF);
    record[3] = static_cast<unsigned char>(model >> 8);
    std::memset(record + 4, kPrivateByte, Cpusbxpm::kRecordSize - 4);
  }
  *count = state.reportedCount >= 0 ? state.reportedCount : written;
  return 0;
}

#ifndef FAKE_CPUSBXPM_WITHOUT_CHECK
__attribute__((visibility("default"))) int CPU9CheckPaperRemain(std::int16_t* remaining, const void* printerRecord) {
  const auto* record = static_cast<const unsigned char*>(printerRecord);
  const int index = record[0];
  if (state.checkCalls < 16) {
    state.checkedPrinters[state.checkCalls] = index;
  }
  ++state.checkCalls;
  for (int i = 4; i < Cpusbxpm::kRecordSize; ++i) {
    if (record[i] != kPrivateByte) {
      state.recordAltered = true;
    }
  }
  if (index >= FakeCpusbxpmState::kMaxPrinters || state.printers[index].checkResult != 0) {
    return index >= FakeCpusbxpmState::kMaxPrinters ? -1 : state.printers[index].checkResult;
  }
  *remaining = state.printers[index].remaining;
  return 0;
}
#endif

} // extern "C"
