#pragma once

#include "TBillsreceivable.h"

#include <QString>

struct PhotoRecord;
struct TClientConfig;
class TImportBatches;

// The receivable bills of the day's batches ("Bills"): one bill per batch folder, collecting
// the copies and amounts printed per paper size (4 x 6 to 4 x 8) and the extras sold, until
// "打印应收单" prints them and starts them again from zero. UI thread only; owned by the
// print commands.
class ReceivableBills final {
public:
  // Collects a printed photo on its batch's bill (made on first use). Nothing when receivable
  // receipts are printed per job (PrintAccountsReceipt without MergeDownloadReceipt) or for a
  // receipt-only sale. amount: what the photo's copies cost under a package when packageUsed.
  // Whether the photo went on a bill.
  bool addPhoto(const PhotoRecord& photo, bool packageUsed, int amount, const TClientConfig& config,
                const TImportBatches& batches);
  // A photo of the folder was deleted in the preview.
  void lowerPhotoCount(const QString& folder);
  // Every bill's copies, amounts and extra counts back to 0 (after printing them).
  void resetCounts();

  [[nodiscard]] bool isEmpty() const { return m_bills.isEmpty(); }
  [[nodiscard]] const TBillsreceivableArray& bills() const { return m_bills; }
  // Whether a bill has anything to print.
  [[nodiscard]] static bool hasCopies(const TBillsreceivable& bill);

private:
  TBillsreceivableArray m_bills;
};
