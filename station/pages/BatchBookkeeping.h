#pragma once

#include <QString>

#include <functional>

class TImportBatches;

// The bookkeeping of a photo deleted in the preview: its batch counts one live photo less
// (the batch entry is freed when none is left), and the receivable bill of its folder one
// photo less. Deletions from the thumbnail pages do not come here: there the batch and the
// bill keep their counts. UI thread only (the batches and bills belong to it).
void ReleaseDeletedPhoto(TImportBatches& batches, const QString& folder,
                         const std::function<void(const QString& folder)>& lowerBillPhotoCount);
