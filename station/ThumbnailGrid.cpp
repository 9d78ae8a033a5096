/*
 * Builds the thumbnail cells of an area and paints photos into them. build() replaces the cells
 * for a layout; showPhoto() and repaint() then both end in paintCells(), which renders a cell only
 * when its job differs from the one last painted there. Those jobs are kept by cell position in
 * m_shown, so whatever makes a picture stale has to drop the entry. Replaced cells wait in
 * m_retired until no cell callback is running.
 */
#include "ThumbnailGrid.h"

#include "ClientConfig.h"
#include "Delay.h"
#include "PhotoRecord.h"
#include "TFrameThumb.h"
#include "ThumbCellSize.h"
#include "ThumbGeometry.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>

#include <utility>

namespace {
constexpr int kRetryPurgeMs = 200;
} // namespace

ThumbnailGrid::ThumbnailGrid(QWidget* area, QScrollBar* scrollBar, QObject* parent)
    : QObject(parent), m_area(area), m_scrollBar(scrollBar) {}

// Retired cells have no parent left to delete them, so the grid does it. The current cells are
// children of the area and go with it.
ThumbnailGrid::~ThumbnailGrid() {
  for (const QPointer<TFrameThumb>& cell : std::as_const(m_retired)) {
    delete cell.data();
  }
}

void ThumbnailGrid::purgeRetired() {
  if (m_retired.isEmpty()) {
    return;
  }
  if (TFrameThumb::callbackRunning()) {
    // The grid is the timer's context object, so a pending retry is dropped if the grid is
    // destroyed first.
    QTimer::singleShot(kRetryPurgeMs, this, &ThumbnailGrid::purgeRetired);
    return;
  }
  // The member list is emptied before the first delete, so nothing that runs during a deletion
  // meets a half-processed list.
  const QList<QPointer<TFrameThumb>> retired = std::exchange(m_retired, {});
  for (const QPointer<TFrameThumb>& cell : retired) {
    delete cell.data();
  }
}

void ThumbnailGrid::build(int layout, int paperIndex) {
  // build() may run while one of these cells is inside its own callback (a double click
  // that opened the modal preview, after which the window rebuilds the grid): retired
  // cells leave the area at once but are deleted only once no cell callback runs.
  for (TFrameThumb* cell : std::as_const(m_cells)) {
    cell->hide();
    cell->setObjectName(QString());
    // Without a parent the cell belongs to m_retired alone. The QPointer turns null should
    // something else delete the cell.
    cell->setParent(nullptr);
    m_retired.append(cell);
  }
  m_cells.clear();
  purgeRetired();
  m_shown.clear();

  if (m_area) {
    const int barWidth = m_scrollBar ? m_scrollBar->width() : 0;
    m_cellSize = CellSizeFor(m_area->size(), barWidth, layout);
    const QList<QRect> rects = CellRects(layout, m_cellSize);
    for (int position = 0; position < rects.size(); ++position) {
      auto* cell = new TFrameThumb(position, paperIndex, m_area);
      cell->setGeometry(rects[position]);
      cell->layoutBar();
      cell->hide();
      // The hook sees a cell with its geometry set but not yet in m_cells, so cellAt() cannot find
      // it at this point.
      if (setupCell) {
        setupCell(*cell);
      }
      m_cells.append(cell);
    }
  }
  // Without an area no cells are made, and the size published is the one m_cellSize already had.
  SetCurrentCellSize(m_cellSize);

  while (rebuildBusy && rebuildBusy()) {
    Delay(waitStepMs);
  }
}

TFrameThumb* ThumbnailGrid::cellAt(int position) const {
  return position >= 0 && position < m_cells.size() ? m_cells[position] : nullptr;
}

TFrameThumb* ThumbnailGrid::cellShowing(int photoIndex) const {
  for (TFrameThumb* cell : m_cells) {
    // isVisibleTo() asks only whether the cell itself is hidden within its parent, so the search
    // also works while the window is not on screen.
    if (cell->isVisibleTo(cell->parentWidget()) && cell->photoIndex() == photoIndex) {
      return cell;
    }
  }
  return nullptr;
}

ThumbCellStyle ThumbnailGrid::currentStyle() const {
  const TClientConfig& config = ClientConfig();
  return {config.PrintMode, config.ShowCut, config.ShowPrinted};
}

void ThumbnailGrid::showPhoto(TFrameThumb& cell, int photoIndex, PhotoRecord& photo) {
  CellContent content;
  content.photoIndex = photoIndex;
  content.fileName = photo.FileName;
  content.scale = photo.Scale;
  content.copies = photo.Copies;
  content.paper = photo.Paper;
  content.selected = photo.Selected;
  // Printing needs a copy count and a station not limited to receipts; the receipt needs only the
  // copies.
  content.printEnabled = photo.Copies >= 1 && !ClientConfig().OnlyPrintDownloadReceipt;
  content.receiptEnabled = photo.Copies > 0;
  cell.setContent(content);
  cell.show();
  paintCells({{&cell, &photo}});
}

void ThumbnailGrid::clearCell(TFrameThumb& cell) {
  cell.hide();
  cell.clearContent();
  m_shown.remove(cell.position());
}

void ThumbnailGrid::repaint(TFrameThumb& cell, PhotoRecord& photo) {
  cell.setSelectedFlag(photo.Selected);
  paintCells({{&cell, &photo}});
}

void ThumbnailGrid::paintCells(const QList<std::pair<TFrameThumb*, PhotoRecord*>>& cells) {
  // Read once, so the cells of one call are painted with the same settings.
  const ThumbCellStyle style = currentStyle();
  for (const auto& [cell, photo] : cells) {
    CellRenderJob job = MakeCellRenderJob(*photo, cell->fitArea().size(), m_cellSize, style);
    const auto shown = m_shown.constFind(cell->position());
    // An equal job is not enough: a cell that holds no picture is rendered again.
    if (shown != m_shown.cend() && shown->sameAs(job) && !cell->picture().isNull()) {
      continue;
    }
    const CellRenderResult result = RenderThumbCell(job, m_thumbnails, m_frames);
    if (result.newScale) {
      photo->Scale = *result.newScale;
      cell->setScale(*result.newScale);
      // The stored job has to carry the thumbnail file's present time, or the next comparison
      // would work with an outdated one.
      job.thumbModified = QFileInfo(job.thumbName).lastModified();
    }
    cell->setPicture(result.image.bitmap, result.image.rect);
    if (result.missing) {
      m_shown.remove(cell->position()); // tried again at the next fill
    } else {
      m_shown.insert(cell->position(), job);
    }
  }
}

// Nothing is repainted here; the next paint of this position finds no stored job and renders.
void ThumbnailGrid::invalidate(TFrameThumb& cell) { m_shown.remove(cell.position()); }

void ThumbnailGrid::invalidateAll() { m_shown.clear(); }
