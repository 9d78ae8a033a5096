#pragma once

struct TClientConfig;

// 2 when download receipts are merged per print request and some receipt is printed at all,
// else 1 (one receipt per job).
[[nodiscard]] int ComputeReceiptMode(const TClientConfig& config);
