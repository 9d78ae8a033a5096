#pragma once

#include "import/IPageRefresh.h"

#include <QObject>
#include <QPointer>

class ImportController;
class ThumbnailPages;

// The thumbnail pages as the photo import sees them: the cell size for thumbnails, the
// group shown, and the page refresh after each photo the import adds. It registers itself
// with the import and leaves it again when it goes. UI thread only; a child of the pages.
class PagesImportBridge final : public QObject, public IPageRefresh {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PagesImportBridge)

public:
  PagesImportBridge(ThumbnailPages& pages, ImportController& import);
  ~PagesImportBridge() override;

  [[nodiscard]] QSize cellSize() const override;
  [[nodiscard]] int currentGroup() const override;
  void showAllPhotos() override;
  void photoAppended(const PhotoRecord& record) override;
  void updatePageCommands() override;
  void refreshAfterImport(const PhotoRecord* record) override;
  void refreshAfterWatchedImport(const PhotoRecord& record) override;
  void refreshAfterRestore(const PhotoRecord& record) override;

private:
  void refreshFor(const PhotoRecord& record);

  ThumbnailPages& m_pages;
  QPointer<ImportController> m_import;
};
