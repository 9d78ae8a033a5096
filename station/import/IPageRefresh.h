#pragma once

#include <QSize>

struct PhotoRecord;

// What photo import asks of the thumbnail pages. The main window implements it with its
// pages; every call comes on the UI thread, after the photo list has changed.
class IPageRefresh {
public:
  virtual ~IPageRefresh() = default;

  // The thumbnail cell (CellSize); invalid while not known.
  [[nodiscard]] virtual QSize cellSize() const = 0;
  // The group shown (CurrentGroup); 0 for all photos.
  [[nodiscard]] virtual int currentGroup() const = 0;
  // Shows all photos when a group is shown, as the "全部照片" button does.
  virtual void showAllPhotos() = 0;

  // A photo of the import worker was appended: recompute PageCount and PageStarts for the
  // whole list with Layout photos per page.
  virtual void photoAppended(const PhotoRecord& record) = 0;
  // After the per-photo actions: the scroll bar's maximum and "打印整页 (%d)" with its enabling.
  virtual void updatePageCommands() = 0;
  // The page refresh after an imported photo: CurrentPage -1 becomes 0; when the current
  // page is the last page, refill the cell of the last photo of the list on it. record is
  // null when the photo has already left the list again (printed and removed).
  virtual void refreshAfterImport(const PhotoRecord* record) = 0;

  // A photo of the watched folder was appended: recount the selection, page the photos of
  // the current group, CurrentPage -1 becomes 0, refill the new photo's cell when the current
  // page is the last page, scroll bar maximum.
  virtual void refreshAfterWatchedImport(const PhotoRecord& record) = 0;

  // A restored photo was appended: its group button, and the paging, selection counts and
  // captions kept by the journal's counts of group 0.
  virtual void refreshAfterRestore(const PhotoRecord& record) = 0;

protected:
  IPageRefresh() = default;
  IPageRefresh(const IPageRefresh&) = default;
  IPageRefresh& operator=(const IPageRefresh&) = default;
};
