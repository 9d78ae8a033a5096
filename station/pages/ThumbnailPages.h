#pragma once

#include "pages/PagesHooks.h"
#include "pages/PagesUi.h"

#include <QObject>
#include <QSize>

class ColorTemplateStrip;
class FrameStrip;
class GroupController;
class PageController;
class PhotoSearch;
class TPhotoList;
class ThumbRegeneration;

// The thumbnail pages of the main window, wired to the window's controls: the page
// controller (grid, paging, selection, commands), the group bar, the frame and colour
// template strips, the photo search and the thumbnail regeneration. The window creates
// one after its controls, fills hooks() as the other subsystems are wired in, and calls
// the operations below from its sequences, keys and message handlers.
// UI thread only; owned by the window.
class ThumbnailPages final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ThumbnailPages)

public:
  ThumbnailPages(const PagesUi& ui, TPhotoList& photos, QObject* parent = nullptr);
  ~ThumbnailPages() override;

  [[nodiscard]] PagesHooks& hooks() { return m_hooks; }
  [[nodiscard]] PageController& pages() { return *m_pages; }
  [[nodiscard]] GroupController& groups() { return *m_groups; }
  [[nodiscard]] FrameStrip& frameStrip() { return *m_frames; }
  [[nodiscard]] ColorTemplateStrip& colorStrip() { return *m_colors; }
  [[nodiscard]] PhotoSearch& search() { return *m_search; }
  [[nodiscard]] ThumbRegeneration& regeneration() { return *m_regeneration; }

  // Window start: loads FrameFiles from FramePath and shows frame page 0, shows colour
  // template page 0.
  void start();
  // BuildGrid (activation, Ctrl+F6) and the spreading of the command and print bars.
  void rebuildGrid();
  void spreadButtons();
  // The current page again (activation, after the settings).
  void refillCurrentPage();
  [[nodiscard]] int pageCount() const;
  // Keys.
  void deselectGroup();     // Q
  void deleteSelectedPhotos(); // Delete
  void deleteGroupPhotos(); // Shift+Delete
  void undoGroupMoves();    // Ctrl+Z
  void dissolveGroups();    // Ctrl+D
  // After an external program changed the selected photos' files.
  void regenerateSelectedThumbnails();
  // After the settings dialog: frames from FramePath again, templates from page 0.
  void reloadFrames();
  void reloadColorTemplates();
  [[nodiscard]] int colorTemplateCount() const;

  // For the import: the cell size thumbnails are made for (empty until the grid exists),
  // and the page refresh after a photo joined the list.
  [[nodiscard]] QSize CellSize() const;
  void photoAdded(int photoIndex);
  // For restored photos: the button of their group.
  void ensureGroupButton(int group);
  // For the preview: a photo it deleted leaves its batch and bill.
  void releaseDeletedPhoto(const QString& folder);

  // Window end: ends the search and the regeneration and waits for them.
  void shutdown();

private:
  PagesUi m_ui;
  PagesHooks m_hooks;
  PageController* m_pages = nullptr;
  GroupController* m_groups = nullptr;
  FrameStrip* m_frames = nullptr;
  ColorTemplateStrip* m_colors = nullptr;
  PhotoSearch* m_search = nullptr;
  ThumbRegeneration* m_regeneration = nullptr;
};
