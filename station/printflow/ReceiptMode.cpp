/*
 * Derives the receipt mode from the configuration; merging counts only if some receipt is printed.
 */
#include "printflow/ReceiptMode.h"

#include "ClientConfig.h"

int ComputeReceiptMode(const TClientConfig& config) {
  const bool anyReceipt = config.PrintDownloadReceipt || config.OnlyPrintDownloadReceipt || config.PrintAccountsReceipt;
  return config.MergeDownloadReceipt && anyReceipt ? 2 : 1;
}
