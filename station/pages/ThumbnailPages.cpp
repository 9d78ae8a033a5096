/*
 * Creates the parts of the thumbnail pages, links them and passes the window's operations on to
 * the one responsible. The page controller comes first because every other part takes a reference
 * to it. The controllers also share m_hooks, and the parts are children of this object, which
 * deletes them with itself.
 */
#include "pages/ThumbnailPages.h"

#include "pages/BatchBookkeeping.h"
#include "pages/ButtonSpreading.h"
#include "ClientConfig.h"
#include "ColorTemplateList.h"
#include "pages/ColorTemplateStrip.h"
#include "pages/FrameStrip.h"
#include "pages/GroupController.h"
#include "ImportInfo.h"
#include "pages/PageController.h"
#include "pages/PhotoSearch.h"
#include "pages/ThumbCellSize.h"
#include "pages/ThumbRegeneration.h"

ThumbnailPages::ThumbnailPages(const PagesUi& ui, TPhotoList& photos, QObject* parent) : QObject(parent), m_ui(ui) {
  m_pages = new PageController(m_ui, m_hooks, photos, this);
  m_groups = new GroupController(m_ui, m_hooks, *m_pages, this);
  m_frames = new FrameStrip(m_ui, *m_pages, this);
  m_colors = new ColorTemplateStrip(m_ui, *m_pages, this);
  m_search = new PhotoSearch(m_ui, *m_pages, this);
  // Lets the search switch groups through the group controller without holding a reference to it.
  m_search->makeGroupCurrent = [this](int group) { m_groups->makeCurrent(group); };
  m_regeneration = new ThumbRegeneration(m_ui, *m_pages, this);
  // The commands start the way an empty photo list leaves them: nothing to print, rotate or delete.
  m_pages->refreshCommandCaptions();
}

// The child objects are deleted only after this object's members are gone, so running work is
// ended here, while m_ui, m_hooks and the page controller still exist.
ThumbnailPages::~ThumbnailPages() { shutdown(); }

void ThumbnailPages::start() {
  reloadFrames();
  reloadColorTemplates();
}

void ThumbnailPages::rebuildGrid() {
  m_pages->BuildGrid();
  spreadButtons();
}

void ThumbnailPages::spreadButtons() {
  SpreadButtons(m_ui.pnlPage);
  SpreadButtons(m_ui.pnlPrintAll);
}

void ThumbnailPages::refillCurrentPage() {
  // Without pages there is nothing to fill, and both the cells and the captions are left as they
  // are.
  if (m_pages->state().PageCount() > 0) {
    m_pages->FillPage(m_pages->state().CurrentPage);
    m_pages->refreshCommandCaptions();
  }
}

int ThumbnailPages::pageCount() const { return m_pages->state().PageCount(); }

void ThumbnailPages::deselectGroup() { m_pages->deselectAll(); }

void ThumbnailPages::deleteSelectedPhotos() { m_pages->deleteByKey(false); }

void ThumbnailPages::deleteGroupPhotos() { m_pages->deleteByKey(true); }

void ThumbnailPages::undoGroupMoves() { m_groups->undo(); }

void ThumbnailPages::dissolveGroups() { m_groups->dissolveAll(); }

// Takes the selected photos of the whole list, not just those of the current group.
void ThumbnailPages::regenerateSelectedThumbnails() { m_regeneration->start(true); }

// The folder is read from the configuration at each call, so a changed setting takes effect here.
void ThumbnailPages::reloadFrames() { m_frames->setFrameFiles(LoadFrameFiles(ClientConfig().FramePath)); }

void ThumbnailPages::reloadColorTemplates() { m_colors->reload(); }

int ThumbnailPages::colorTemplateCount() const { return ColorTemplates().count(); }

QSize ThumbnailPages::CellSize() const { return CurrentCellSize(); }

void ThumbnailPages::photoAdded(int photoIndex) { m_pages->photoAdded(photoIndex); }

void ThumbnailPages::ensureGroupButton(int group) { m_groups->ensureGroupButton(group); }

void ThumbnailPages::releaseDeletedPhoto(const QString& folder) {
  // The hook is looked up at the time of the call, so it may be filled in after construction.
  ReleaseDeletedPhoto(ImportBatches(), folder, m_hooks.lowerBillPhotoCount);
}

// Runs again from the destructor when the window has already called it; the regeneration then has
// no thread left and its stop returns at once.
void ThumbnailPages::shutdown() {
  m_search->stop();
  m_regeneration->stop();
}
