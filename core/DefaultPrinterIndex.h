#pragma once

// The position of the system's default printer in the printer list, recorded at core
// start-up; 0 when it cannot be determined (no printer directory yet, no default printer,
// or a default that is not in the list). The printing subsystem installs its directory
// before core start-up so the position is known.
[[nodiscard]] int FindDefaultPrinterIndex();
void RecordDefaultPrinterIndex();
[[nodiscard]] int DefaultPrinterIndex();
