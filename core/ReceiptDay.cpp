/*
 * Zeroes both receipt counters in one configuration edit when the stored date differs from today,
 * whether earlier or later.
 */
#include "ReceiptDay.h"

#include "ClientConfig.h"
#include "ConfigStore.h"

bool ResetReceiptNumbersIfNewDay(const QDate& today) {
  bool reset = false;
  EditClientConfig([&](TClientConfig& config) {
    if (config.Date != today) {
      config.DownloadReceiptID = 0;
      config.AccountsReceiotID = 0;
      config.Date = today;
      reset = true;
    }
  });
  // Saving waits until the edit callback has returned.
  if (reset) {
    (void)SaveConfig();
  }
  return reset;
}
