/*
 * Translates what photo import asks for into calls on the thumbnail pages. The refreshes recount
 * the model first and then repage it, and the scroll maximum and the command captions follow from
 * the new paging. Nothing is cached here: the controller is fetched from the pages on each call.
 */
#include "PagesImportBridge.h"

#include "GroupController.h"
#include "PageController.h"
#include "PhotoList.h"
#include "ThumbnailPages.h"

PagesImportBridge::PagesImportBridge(ThumbnailPages& pages) : m_pages(pages) {}

PageController& PagesImportBridge::controller() const { return m_pages.pages(); }

QSize PagesImportBridge::cellSize() const {
  const QSize cell = m_pages.CellSize();
  // One side of zero or less makes the size empty; 0 x 120 is reported as a plain QSize().
  return cell.isEmpty() ? QSize() : cell;
}

int PagesImportBridge::currentGroup() const { return controller().state().CurrentGroup; }

void PagesImportBridge::showAllPhotos() {
  if (currentGroup() != 0) {
    m_pages.groups().showGroup(0);
  }
}

void PagesImportBridge::photoAppended(const PhotoRecord& /*record*/) {
  controller().model().recount(false);
  controller().model().repage();
}

void PagesImportBridge::updatePageCommands() {
  controller().setScrollMaximum();
  controller().refreshCommandCaptions();
}

void PagesImportBridge::refillAdded(const PhotoRecord& record) {
  const int index = controller().photos().indexOf(&record);
  // A record the list does not hold gives a negative index, and no cell is touched.
  if (index >= 0) {
    m_pages.refreshAddedPhoto(index);
  }
}

void PagesImportBridge::refreshAfterImport(const PhotoRecord* record) {
  if (record == nullptr) {
    // The photo was printed and left the list again.
    controller().model().recount(false);
    controller().model().repage();
    controller().setScrollMaximum();
  } else {
    // A record still in the list only gets its cell refilled; recounting and repaging is
    // photoAppended's part.
    refillAdded(*record);
  }
  controller().refreshCommandCaptions();
}

void PagesImportBridge::refreshAfterWatchedImport(const PhotoRecord& record) {
  controller().model().recount(false);
  controller().model().repage();
  refillAdded(record);
  controller().setScrollMaximum();
  controller().refreshCommandCaptions();
}

void PagesImportBridge::refreshAfterRestore(const PhotoRecord& record) {
  // The button for the record's Tag is ensured before the refresh recounts and repages.
  m_pages.ensureGroupButton(record.Tag);
  refreshAfterWatchedImport(record);
}
