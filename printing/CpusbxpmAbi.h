#pragma once

#include <cstdint>

// The three entry points of the Mitsubishi CP printer control library
// (libCPUSBXPM.so), as the station calls them. Plain C calling convention.
extern "C" {

// Prepares the library; its result means nothing to the station.
using CPUXInitFunction = int (*)();

// With no buffer (and size 0): *count receives the number of connected printers.
// With a buffer of count * 12 bytes: returns 0 on success, fills one 12-byte printer
// record per printer and sets *count to the number of records. *value is set to 0 by
// the caller before the call that passes a buffer.
using CPUXSearchPrintersFunction = int (*)(void* buffer, std::uint32_t bufferSize, std::int32_t* value,
                                           std::int32_t* count);

// Returns 0 on success and stores the remaining media count of the printer the record
// describes.
using CPU9CheckPaperRemainFunction = int (*)(std::int16_t* remaining, const void* printerRecord);

} // extern "C"

namespace Cpusbxpm {
// The library's printer record: 12 bytes, of which bytes 2-3 hold the model code, a
// little-endian signed 16-bit value. The rest belongs to the library.
inline constexpr int kRecordSize = 12;
inline constexpr int kModelCodeOffset = 2;
inline constexpr const char* kLibraryFileName = "libCPUSBXPM.so";
} // namespace Cpusbxpm
