#pragma once

#include "TOfflineData.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class MessageTarget;
class QThread;

// The copy of the day's offline store to a removable drive: every photo and frame of the
// store's list, then data.xml, then the offline upload tool, each below the target folder
// under the path it has in the store (folders created, existing files replaced). After each
// photo item, after the list and after data.xml the target hears WM_OFFLINE_COPY 0 (payload:
// the steps so far); at the end WM_OFFLINE_COPY 1 (payload: the target folder). So the
// progress bar receives items + 2 steps. Copy errors are logged, not reported; a path that
// would lead out of the store or the target is not copied.
struct OfflineExportPlan {
  QString storeFolder;                    // with a trailing '/'
  QString target;                         // drive root + "Ortivo/" + yyyyMMdd
  QList<TOfflineData::ExportItem> items;  // in document order
};

// The copy on the calling thread.
void RunOfflineExport(const OfflineExportPlan& plan, MessageTarget* target, const std::atomic<bool>* stop = nullptr);

// The copy on a thread of its own, started at once. The caller keeps the thread until it has
// finished (the window waits for it at exit, serving its messages; stop asks it to end early).
[[nodiscard]] std::unique_ptr<QThread> StartOfflineExport(OfflineExportPlan plan, MessageTarget* target,
                                                          std::shared_ptr<std::atomic<bool>> stop);
