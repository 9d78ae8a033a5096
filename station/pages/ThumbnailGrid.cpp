/*
 * Lays out the thumbnail cells and keeps their pictures in step with the photo records while
 * painting as little as possible. A fill goes through setPhoto for the content and paintCells for
 * the picture; paintCells turns each record into a render job, drops jobs equal to the one stored
 * in m_shown, renders the rest in parallel and then updates cells and records on the calling
 * thread. Dropping an entry from m_shown is how the other methods force a cell to be painted
 * again.
 */
#include "pages/ThumbnailGrid.h"

#include "ClientConfig.h"
#include "Delay.h"
#include "PhotoRecord.h"
#include "pages/TFrameThumb.h"
#include "pages/ThumbCellSize.h"
#include "pages/ThumbGeometry.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr int kRetryPurgeMs = 200;
// Upper limit for the pool: two cores give 1 helper, four or more give 3, and a single core still
// gets 1.
constexpr int kMaxRenderHelpers = 3;
} // namespace

ThumbnailGrid::ThumbnailGrid(QWidget* area, QScrollBar* scrollBar, QObject* parent)
    : QObject(parent), m_area(area), m_scrollBar(scrollBar) {
  // Helpers beside the UI thread, which renders too.
  m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, kMaxRenderHelpers));
}

// Retired cells have no parent that would delete them, so they are deleted here; a QPointer whose
// cell is already gone yields null, which delete ignores.
ThumbnailGrid::~ThumbnailGrid() {
  m_pool.waitForDone();
  for (const QPointer<TFrameThumb>& cell : std::as_const(m_retired)) {
    delete cell.data();
  }
}

void ThumbnailGrid::purgeRetired() {
  if (m_retired.isEmpty()) {
    return;
  }
  if (TFrameThumb::callbackRunning()) {
    QTimer::singleShot(kRetryPurgeMs, this, &ThumbnailGrid::purgeRetired);
    return;
  }
  // The member list is emptied before deleting, so a call that leads back here finds no cell to
  // delete twice.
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
    cell->setParent(nullptr);
    m_retired.append(cell);
  }
  m_cells.clear();
  purgeRetired();
  // New cells reuse the same positions, so entries of the old ones would describe the wrong
  // pictures.
  m_shown.clear();

  if (m_area) {
    const int barWidth = m_scrollBar ? m_scrollBar->width() : 0;
    m_cellSize = CellSizeFor(m_area->size(), barWidth, layout);
    const QList<QRect> rects = CellRects(layout, m_cellSize);
    for (int position = 0; position < rects.size(); ++position) {
      auto* cell = new TFrameThumb(position, paperIndex, m_area);
      cell->setGeometry(rects[position]);
      cell->layoutBar();
      // Cells stay hidden until setPhoto shows them, so places without a photo remain blank.
      cell->hide();
      if (setupCell) {
        setupCell(*cell);
      }
      m_cells.append(cell);
    }
  }
  // If the area is gone, this publishes the previous size again.
  SetCurrentCellSize(m_cellSize);

  // Waiting comes last because events run meanwhile, and their handlers then find a complete grid.
  while (rebuildBusy && rebuildBusy()) {
    Delay(waitStepMs);
  }
}

TFrameThumb* ThumbnailGrid::cellAt(int position) const {
  return position >= 0 && position < m_cells.size() ? m_cells[position] : nullptr;
}

TFrameThumb* ThumbnailGrid::cellShowing(int photoIndex) const {
  for (TFrameThumb* cell : m_cells) {
    // isVisibleTo ignores whether the window itself is shown, so cells are found even while it is
    // hidden.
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

void ThumbnailGrid::setPhoto(TFrameThumb& cell, int photoIndex, const PhotoRecord& photo) {
  CellContent content;
  content.photoIndex = photoIndex;
  content.fileName = photo.FileName;
  content.scale = photo.Scale;
  content.copies = photo.Copies;
  content.paper = photo.Paper;
  content.selected = photo.Selected;
  content.printEnabled = photo.Copies >= 1 && !ClientConfig().OnlyPrintDownloadReceipt;
  content.receiptEnabled = photo.Copies > 0;
  cell.setContent(content);
  cell.show();
}

void ThumbnailGrid::showPhoto(TFrameThumb& cell, int photoIndex, PhotoRecord& photo) {
  setPhoto(cell, photoIndex, photo);
  paintCells({{&cell, &photo}});
}

void ThumbnailGrid::clearCell(TFrameThumb& cell) {
  cell.hide();
  cell.clearContent();
  // Otherwise the entry would still claim that this position shows the old photo.
  m_shown.remove(cell.position());
}

// Updates only the selection mark before painting. A cell whose job is unchanged is still skipped;
// call invalidate first to force it.
void ThumbnailGrid::repaint(TFrameThumb& cell, PhotoRecord& photo) {
  cell.setSelectedFlag(photo.Selected);
  paintCells({{&cell, &photo}});
}

void ThumbnailGrid::paintCells(const QList<std::pair<TFrameThumb*, PhotoRecord*>>& cells) {
  const ThumbCellStyle style = currentStyle();
  struct Work {
    TFrameThumb* cell;
    PhotoRecord* photo;
    CellRenderJob job;
    CellRenderResult result;
  };
  std::vector<Work> work;
  work.reserve(static_cast<size_t>(cells.size()));
  for (const auto& [cell, photo] : cells) {
    CellRenderJob job = MakeCellRenderJob(*photo, cell->fitArea().size(), m_cellSize, style);
    const auto shown = m_shown.constFind(cell->position());
    // An equal job is not enough: a cell without a picture must still be painted.
    if (shown != m_shown.cend() && shown->sameAs(job) && !cell->picture().isNull()) {
      continue; // already shows exactly this
    }
    work.push_back({cell, photo, std::move(job), {}});
  }

  // The cells are rendered side by side: the pool's threads and this thread take the next
  // cell until none is left. Rendering touches no widget and no record.
  std::atomic<size_t> next{0};
  // The atomic counter gives each index to one thread, so results go to separate elements without
  // a lock. work must not grow once helpers have started, as that could move its elements.
  const auto renderAll = [&] {
    for (size_t i = next++; i < work.size(); i = next++) {
      work[i].result = RenderThumbCell(work[i].job, m_thumbnails, m_frames);
    }
  };
  // This thread takes a share, so one helper fewer than cells is enough: with 3 pool threads, 2
  // cells use 1 helper and 6 cells use 3. A single cell is rendered here alone.
  const int helpers = work.size() > 1 ? qMin(m_pool.maxThreadCount(), static_cast<int>(work.size()) - 1) : 0;
  std::vector<std::future<void>> helping;
  for (int h = 0; h < helpers; ++h) {
    // A packaged_task cannot be copied, so the pool's lambda holds it through a shared pointer.
    auto task = std::make_shared<std::packaged_task<void()>>(renderAll);
    helping.push_back(task->get_future());
    m_pool.start([task] { (*task)(); });
  }
  renderAll();
  // Each helper must be done before the results are read and before the locals captured by
  // reference go out of scope.
  for (std::future<void>& helper : helping) {
    helper.get();
  }

  for (Work& w : work) {
    if (w.result.newScale) {
      w.photo->Scale = *w.result.newScale;
      w.cell->setScale(*w.result.newScale);
      // The job was made before rendering, so its thumbnail time is read again for the entry
      // stored in m_shown.
      w.job.thumbModified = QFileInfo(w.job.thumbName).lastModified();
    }
    w.cell->setPicture(w.result.image.bitmap, w.result.image.rect);
    if (w.result.missing) {
      m_shown.remove(w.cell->position()); // tried again at the next fill
    } else {
      m_shown.insert(w.cell->position(), std::move(w.job));
    }
  }
}

void ThumbnailGrid::invalidate(TFrameThumb& cell) { m_shown.remove(cell.position()); }

void ThumbnailGrid::invalidateAll() { m_shown.clear(); }
