#pragma once

#include <QString>

#include <functional>
#include <optional>

struct PhotoRecord;
class TFrameThumb;

// What the preview reports when it closes.
struct PreviewOutcome {
  bool changed = false;
  int photoIndex = -1; // the photo whose thumbnail is to be rebuilt
  int paper = 0;       // the paper the preview ended on
};

// What the thumbnail pages ask of the rest of the station. Each subsystem fills its hooks
// when it is wired in; an empty hook means "nothing there yet" (idle flags, no journal, no
// upload queue). All hooks are called on the UI thread.
struct PagesHooks {
  std::function<bool()> importBusy;        // an import batch runs (paging leaves the scroll bar alone)
  std::function<bool()> importWorkerAlive; // an import worker exists (the layout cannot change)
  std::function<void()> notifyStateWriter; // wake the state writer
  std::function<void(const PhotoRecord&)> journalPhoto;  // a photo's new state to the real-time journal
  std::function<void(PhotoRecord&)> uploadRemovedPhoto;  // upload rule for photos the operator removes
  std::function<int()> ftpQueueLength;
  std::function<void(TFrameThumb& cell, int tag)> printCell; // cell buttons: tag 0 photo, 1 receipt
  // The preview of a photo, modal; returns what it changed.
  std::function<PreviewOutcome(int photoIndex, const QString& path)> openPreview;
  // Batch bookkeeping: lower the photo count of the receivable bill of a folder.
  std::function<void(const QString& folder)> lowerBillPhotoCount;
};
