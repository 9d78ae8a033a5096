/*
 * Hands the folder of a deleted photo first to the batches, then to the bill callback, which may
 * be empty.
 */
#include "pages/BatchBookkeeping.h"

#include "ImportInfo.h"

void ReleaseDeletedPhoto(TImportBatches& batches, const QString& folder,
                         const std::function<void(const QString&)>& lowerBillPhotoCount) {
  batches.releasePhoto(folder);
  if (lowerBillPhotoCount) {
    lowerBillPhotoCount(folder);
  }
}
