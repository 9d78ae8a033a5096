#pragma once

#include "ExtraCost.h"
#include "pages/PageState.h"
#include "pages/PagesHooks.h"
#include "pages/PagesUi.h"
#include "pages/ThumbPageModel.h"

#include <QObject>

#include <functional>
#include <optional>

class QRadioButton;
class TFrameThumb;
class TPhotoList;
class ThumbnailGrid;
struct CellChange;

// The thumbnail pages' commands: building and filling the grid, paging (buttons, scroll
// bar; keys and wheel arrive as clicks on the page buttons), select all and deselect,
// rotate, delete, the layout choice, the cells' change callback and the command states.
// Every change is written into the photo records at once and the state writer is woken.
// UI thread only; owned by the window's pages facade.
class PageController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PageController)

public:
  PageController(const PagesUi& ui, PagesHooks& hooks, TPhotoList& photos, QObject* parent = nullptr);
  ~PageController() override;

  [[nodiscard]] PageState& state() { return m_state; }
  [[nodiscard]] ThumbPageModel& model() { return m_model; }
  [[nodiscard]] ThumbnailGrid& grid() { return *m_grid; }
  [[nodiscard]] TPhotoList& photos() { return m_photos; }

  void BuildGrid();
  void FillPage(int page);
  // Fills the cell at position with the first photo of the current group at or after
  // photoIndex (or empties it).
  void FillPage(int photoIndex, int position);
  void RefreshCommandStates(bool recount, bool clearSelection, bool hideWhenEmpty);
  void NotifyStateWriter();
  // Captions and enabling of the print, delete, rotate and adjust commands.
  void refreshCommandCaptions();
  // Copies of the visible cells whose photo file exists ("打印整页 (%d)").
  [[nodiscard]] int pageCopies() const;

  void page(int step);
  void toggleSelectAll();
  void deselectAll();
  void rotate(int step);
  // btnDelete: the selected photos of the current group.
  void deleteSelected();
  // The Delete key: the selected photos, or with Shift every photo of the current group.
  void deleteByKey(bool wholeGroup);
  // A layout radio button was clicked.
  void chooseLayout(int value, QRadioButton* clicked);
  // Shows the pages with this many cells and makes the thumbnails again at their new size,
  // with the progress bar; the caller has saved the layout.
  void applyLayout(int value);
  [[nodiscard]] bool layoutLocked() const;
  // A photo joined the list (import, watched folder, restore): the group is counted and
  // paged again, and the photo's cell is filled when it falls on the current page.
  void photoAdded(int photoIndex);

  // Seams to the other controllers and dialogs; unset ones do nothing.
  std::function<void()> showColorTemplatePage;
  std::function<void()> hideFrameMarker;
  std::function<void(bool selectedOnly)> regenerateThumbnails;
  std::function<bool()> thumbRebuildBusy;
  std::function<void(const QPoint& globalPos)> showGroupMenu;
  std::function<void(TFrameThumb& cell)> startDrag; // default: a drag with the thumbnail
  // The extra-cost choice for a photo, nothing on Cancel; default: TfrmSelExtraCost beside the cell.
  std::function<std::optional<TExtaCostArray>(const TExtaCostArray& preset, TFrameThumb& cell)> pickExtraCost;

  // Mime type of a dragged thumbnail; group buttons accept it.
  static const QString kDragMimeType;

private:
  // Sets the selection of every photo of the current group, cell by cell.
  void selectGroup(bool selected);
  // "打印选中 (%d)" and "打印书签 (%d)" with the selected copies, enabled when positive.
  void refreshSelectionCaptions();
  void setupCell(TFrameThumb& cell);
  void onCellChange(TFrameThumb& cell, const CellChange& change);
  void onCellDoubleClick(TFrameThumb& cell);
  void onScrollAction(int action);
  void onScrollValue(int value);
  void setScrollValue(int value);
  void setScrollMaximum();
  void refillPhotoCell(int photoIndex);
  void removePhotos(bool selectedOnly);
  [[nodiscard]] std::optional<TExtaCostArray> defaultPickExtraCost(const TExtaCostArray& preset, TFrameThumb& cell);
  void defaultStartDrag(TFrameThumb& cell);
  [[nodiscard]] bool importBusy() const;

  PagesUi m_ui;
  PagesHooks& m_hooks;
  TPhotoList& m_photos;
  PageState m_state;
  ThumbPageModel m_model;
  ThumbnailGrid* m_grid = nullptr;
  bool m_settingScroll = false;
};
