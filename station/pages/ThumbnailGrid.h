#pragma once

#include "pages/FrameCache.h"
#include "pages/ThumbCellRender.h"
#include "pages/ThumbnailCache.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

class QScrollBar;
class QWidget;
class TFrameThumb;
class TPhotoList;
struct PhotoRecord;

// The cells of the thumbnail area: builds them for a layout, fills them from photo records
// and paints them. Painting goes through the thumbnail and frame caches, and a cell that
// already shows exactly what a fill asks for is not painted again; the cells of a page are
// rendered side by side on a small pool (pure work on copies of the records), and put on
// screen by the UI thread. What the cells' buttons
// and clicks mean is left to the callbacks that setupCell installs on each new cell.
// UI thread only; owned by the page controller; the cells are children of the area.
class ThumbnailGrid final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ThumbnailGrid)

public:
  ThumbnailGrid(QWidget* area, QScrollBar* scrollBar, QObject* parent = nullptr);
  ~ThumbnailGrid() override;

  // BuildGrid: retires every cell and creates the cells of layout at their places, each
  // with no photo, not selected, paper paperIndex. Then, while rebuildBusy() holds, waits
  // in steps of waitStepMs letting events through. Publishes the cell size.
  void build(int layout, int paperIndex);
  std::function<bool()> rebuildBusy;
  int waitStepMs = 10;
  std::function<void(TFrameThumb& cell)> setupCell;

  [[nodiscard]] QSize cellSize() const { return m_cellSize; }
  [[nodiscard]] const QList<TFrameThumb*>& cells() const { return m_cells; }
  [[nodiscard]] TFrameThumb* cellAt(int position) const;
  // The visible cell showing the photo at index, or nullptr.
  [[nodiscard]] TFrameThumb* cellShowing(int photoIndex) const;

  // Puts the photo into the cell (index, texts, copies, paper, buttons, selection) without
  // painting it: the one place a cell's content is made from its record. The photo button is
  // off while only download receipts are sold.
  void setPhoto(TFrameThumb& cell, int photoIndex, const PhotoRecord& photo);
  // setPhoto, then paints the cell.
  void showPhoto(TFrameThumb& cell, int photoIndex, PhotoRecord& photo);
  // Hides the cell and forgets its photo and picture.
  void clearCell(TFrameThumb& cell);
  // Paints the cell again from its photo (thumbnail rebuilt when missing).
  void repaint(TFrameThumb& cell, PhotoRecord& photo);
  // Paints several cells in one pass (a page fill).
  void paintCells(const QList<std::pair<TFrameThumb*, PhotoRecord*>>& cells);

  // Forget what a cell shows, so the next fill paints it (after the photo file changed).
  void invalidate(TFrameThumb& cell);
  void invalidateAll();

  [[nodiscard]] ThumbnailCache& thumbnails() { return m_thumbnails; }
  [[nodiscard]] FrameCache& frames() { return m_frames; }

private:
  [[nodiscard]] ThumbCellStyle currentStyle() const;
  void purgeRetired();

  QPointer<QWidget> m_area;
  QPointer<QScrollBar> m_scrollBar;
  QList<TFrameThumb*> m_cells;
  QList<QPointer<TFrameThumb>> m_retired; // out of the area, deleted when no callback runs
  QHash<int, CellRenderJob> m_shown; // by cell position: what the cell's picture shows
  QSize m_cellSize;
  ThumbnailCache m_thumbnails;
  FrameCache m_frames;
  QThreadPool m_pool; // bounded helpers for painting a page
};
