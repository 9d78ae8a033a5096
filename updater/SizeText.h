#pragma once

#include <QString>

// The updater's progress sizes: "512 Byte", "1.5 KB", "2.25 MB", "1 GB", "3.1 GB", or "error"
// for a negative size. Two decimals at most, rounded half to even, no trailing zeros.
[[nodiscard]] QString SizeText(qint64 bytes);
