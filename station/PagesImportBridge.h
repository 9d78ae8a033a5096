#pragma once

#include "IPageRefresh.h"

class PageController;
class ThumbnailPages;

// The thumbnail pages as photo import sees them: the cell size for thumbnails, the paging
// and the refill of a new photo's cell, the group of restored photos. UI thread; owned by
// the window beside the pages.
class PagesImportBridge final : public IPageRefresh {
public:
  explicit PagesImportBridge(ThumbnailPages& pages);

  [[nodiscard]] QSize cellSize() const override;
  [[nodiscard]] int currentGroup() const override;
  void showAllPhotos() override;
  void photoAppended(const PhotoRecord& record) override;
  void updatePageCommands() override;
  void refreshAfterImport(const PhotoRecord* record) override;
  void refreshAfterWatchedImport(const PhotoRecord& record) override;
  void refreshAfterRestore(const PhotoRecord& record) override;

private:
  [[nodiscard]] PageController& controller() const;
  void refillAdded(const PhotoRecord& record);

  ThumbnailPages& m_pages;
};
