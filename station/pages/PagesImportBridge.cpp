#include "pages/PagesImportBridge.h"

#include "pages/GroupController.h"
#include "import/ImportController.h"
#include "pages/PageController.h"
#include "PhotoList.h"
#include "pages/ThumbnailPages.h"

PagesImportBridge::PagesImportBridge(ThumbnailPages& pages, ImportController& import)
    : QObject(&pages), m_pages(pages), m_import(&import) {
  import.setPages(this);
}

PagesImportBridge::~PagesImportBridge() {
  if (m_import) {
    m_import->setPages(nullptr);
  }
}

QSize PagesImportBridge::cellSize() const { return m_pages.CellSize(); }

int PagesImportBridge::currentGroup() const { return m_pages.pages().state().CurrentGroup; }

void PagesImportBridge::showAllPhotos() {
  if (currentGroup() != 0) {
    m_pages.groups().showGroup(0);
  }
}

void PagesImportBridge::photoAppended(const PhotoRecord&) {
  // Counted and paged once the per-photo actions are done (refreshAfterImport); until then
  // the photo may still leave the list again.
}

void PagesImportBridge::updatePageCommands() { m_pages.pages().refreshCommandCaptions(); }

void PagesImportBridge::refreshFor(const PhotoRecord& record) {
  const int index = PhotoList().indexOf(&record);
  if (index >= 0) {
    m_pages.photoAdded(index);
  }
}

void PagesImportBridge::refreshAfterImport(const PhotoRecord* record) {
  if (record != nullptr) {
    refreshFor(*record);
  } else {
    // Printed and removed again: the counts and the page follow the list.
    m_pages.pages().RefreshCommandStates(true, false, true);
  }
}

void PagesImportBridge::refreshAfterWatchedImport(const PhotoRecord& record) { refreshFor(record); }

void PagesImportBridge::refreshAfterRestore(const PhotoRecord& record) {
  if (record.Tag != 0) {
    m_pages.ensureGroupButton(record.Tag);
  }
  // The restored photo's group is shown, with the selection the photos were saved with; the
  // page, counts and captions follow from the photos restored so far.
  if (currentGroup() != record.Tag) {
    m_pages.groups().showGroup(record.Tag, false);
    return;
  }
  refreshFor(record);
}
