#pragma once

#include "ExtraCost.h"
#include "OperationLog.h"

#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>

struct PhotoRecord;

// What the preview asks of the rest of the station; the installer fills it from the pages
// and the print flow. Empty hooks do nothing. All are called on the UI thread.
struct PreviewHooks {
  std::function<int()> currentGroup;     // the group the preview steps through (photos' Tag)
  std::function<QStringList()> frameFiles; // the main window's frame list
  // The print request for one photo (its job, printer choice, sale and flags); false when
  // nothing was started. The photo may leave the list (AutoDeletePhoto).
  std::function<bool(int photoIndex)> printPhoto;
  std::function<void(const PhotoRecord&)> journalPhoto;
  // A deleted photo: its queued uploads are dropped (no seam for that exists yet).
  std::function<void(PhotoRecord&)> removeQueuedUploads;
  // A deleted photo leaves its batch and its bill.
  std::function<void(const QString& folder)> releaseDeletedPhoto;
  // The stored photo changed (a crop): its thumbnail is made again.
  std::function<void(PhotoRecord&)> photoFileChanged;
  std::function<void()> notifyStateWriter;
  // The extra-cost choice, its dialog's bottom-right corner at anchor (global); nullopt on
  // Cancel. Default: TfrmSelExtraCost over the configured catalogue.
  std::function<std::optional<TExtaCostArray>(const TExtaCostArray& preset, QPoint anchor)> pickExtraCost;
  AddLogFunction addLog; // empty: AddLog
};

// The preview's pauses; tests shorten them.
struct PreviewTimings {
  int exitHoldMs = 2000;  // tmrExit: hold in the top-left corner
  int idleTickMs = 1000;  // tmrIde
  int slideMs = 5000;     // tmrPicShow
  int transitionMs = 700; // the cross-fade between slides
};
