/*
 * Turns button clicks, scroll moves and cell changes into edits of the photo records, then brings
 * cells and captions into line with them. Commands work through m_model, which shares m_photos and
 * m_state with this class; RefreshCommandStates then repages, fills the current page and updates
 * the captions. After a layout change BuildGrid has to run before that fill, which goes over the
 * cells that exist. Long loops and dialogs let events through, so indices, record pointers and
 * cells held across them can be stale afterwards.
 */
#include "pages/PageController.h"

#include "ClientConfig.h"
#include "Delay.h"
#include "pages/PageTexts.h"
#include "PhotoList.h"
#include "pages/TFrameThumb.h"
#include "printflow/TfrmSelExtraCost.h"
#include "pages/ThumbCellSize.h"
#include "pages/ThumbnailFile.h"
#include "pages/ThumbnailGrid.h"
#include "shell/UploadProgressPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

const QString PageController::kDragMimeType = QStringLiteral("application/x-ortivo-thumbnail");

namespace {

// Accepts null because the window may leave out controls. QObject has no setEnabled, so
// unqualified calls inside the controller reach this helper.
template <class Widget>
void setEnabled(Widget* widget, bool enabled) {
  if (widget != nullptr) {
    widget->setEnabled(enabled);
  }
}

} // namespace

// m_state is declared before m_model and is therefore constructed by the time the model receives
// it. The layout is read first because the radio buttons below are checked against it.
PageController::PageController(const PagesUi& ui, PagesHooks& hooks, TPhotoList& photos, QObject* parent)
    : QObject(parent), m_ui(ui), m_hooks(hooks), m_photos(photos), m_model(photos, m_state) {
  m_state.Layout = ClientConfig().Layout;
  m_grid = new ThumbnailGrid(m_ui.pnlList, m_ui.sScrollBar, this);
  m_grid->setupCell = [this](TFrameThumb& cell) { setupCell(cell); };
  // Looked up on each call, since the owner assigns thumbRebuildBusy only after construction.
  m_grid->rebuildBusy = [this] { return thumbRebuildBusy && thumbRebuildBusy(); };

  if (m_ui.btnPrevPage != nullptr) {
    connect(m_ui.btnPrevPage, &QPushButton::clicked, this, [this] { page(-1); });
  }
  if (m_ui.btnNext != nullptr) {
    connect(m_ui.btnNext, &QPushButton::clicked, this, [this] { page(1); });
  }
  if (m_ui.btnSelectAll != nullptr) {
    connect(m_ui.btnSelectAll, &QPushButton::clicked, this, &PageController::toggleSelectAll);
  }
  if (m_ui.btnLRotate != nullptr) {
    connect(m_ui.btnLRotate, &QPushButton::clicked, this, [this] { rotate(-1); });
  }
  if (m_ui.btnRRotate != nullptr) {
    connect(m_ui.btnRRotate, &QPushButton::clicked, this, [this] { rotate(1); });
  }
  if (m_ui.btnDelete != nullptr) {
    connect(m_ui.btnDelete, &QPushButton::clicked, this, &PageController::deleteSelected);
  }
  if (m_ui.sScrollBar != nullptr) {
    connect(m_ui.sScrollBar, &QScrollBar::actionTriggered, this, &PageController::onScrollAction);
    connect(m_ui.sScrollBar, &QScrollBar::valueChanged, this, &PageController::onScrollValue);
  }
  for (QRadioButton* radio : m_ui.layoutButtons) {
    if (radio == nullptr) {
      continue;
    }
    radio->setChecked(radio->property("Tag").toInt() == m_state.Layout);
    // clicked is emitted for the operator's presses but not for setChecked, so checking a radio
    // button from code does not start a layout change.
    connect(radio, &QRadioButton::clicked, this, [this, radio] { chooseLayout(radio->property("Tag").toInt(), radio); });
  }
}

PageController::~PageController() = default;

bool PageController::importBusy() const { return m_hooks.importBusy && m_hooks.importBusy(); }

void PageController::NotifyStateWriter() {
  if (m_hooks.notifyStateWriter) {
    m_hooks.notifyStateWriter();
  }
}

// Connects a cell's callbacks to this controller. The seams and hooks are tested when a callback
// runs, so one assigned after the cell was set up still takes effect.
void PageController::setupCell(TFrameThumb& cell) {
  cell.onChange = [this](TFrameThumb& c, const CellChange& change) { onCellChange(c, change); };
  cell.onDoubleClick = [this](TFrameThumb& c) { onCellDoubleClick(c); };
  cell.onPrint = [this](TFrameThumb& c, int tag) {
    if (m_hooks.printCell) {
      m_hooks.printCell(c, tag);
    }
  };
  cell.onStartDrag = [this](TFrameThumb& c) {
    if (startDrag) {
      startDrag(c);
    } else {
      defaultStartDrag(c);
    }
  };
  cell.onContextMenu = [this](TFrameThumb&, const QPoint& globalPos) {
    if (showGroupMenu) {
      showGroupMenu(globalPos);
    }
  };
}

// The payload is the photo's list index as decimal text: index 12 travels as "12". A drop target
// has to read it that way. The drag object takes ownership of the mime data, and Qt deletes the
// drag itself once it has ended.
void PageController::defaultStartDrag(TFrameThumb& cell) {
  auto* drag = new QDrag(&cell);
  auto* data = new QMimeData;
  data->setData(kDragMimeType, QByteArray::number(cell.photoIndex()));
  drag->setMimeData(data);
  const QImage picture = cell.picture();
  if (!picture.isNull()) {
    drag->setPixmap(QPixmap::fromImage(picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  drag->exec(Qt::MoveAction);
}

void PageController::BuildGrid() {
  // The anchor is a cell position, which means nothing in the rebuilt grid.
  m_state.RangeAnchor = -1;
  m_grid->build(m_state.Layout, ClientConfig().PrintPage);
}

// Cell positions map one to one to the page's indices, and leftover cells are emptied: with 8
// cells and 5 indices, cells 0 to 4 get photos and 5 to 7 are cleared. Photos are assigned to
// their cells first and painted together afterwards.
void PageController::FillPage(int page) {
  const QList<int> indices = m_model.pageIndices(page);
  QWidget* area = m_ui.pnlList;
  // One repaint of the area for the whole page.
  const bool updates = area != nullptr && area->updatesEnabled();
  // Updates are switched back on only if they were on at entry, so a caller that has frozen the
  // area keeps it frozen.
  if (updates) {
    area->setUpdatesEnabled(false);
  }
  QList<std::pair<TFrameThumb*, PhotoRecord*>> toPaint;
  const QList<TFrameThumb*> cells = m_grid->cells();
  for (int position = 0; position < cells.size(); ++position) {
    TFrameThumb* cell = cells[position];
    if (position >= indices.size()) {
      m_grid->clearCell(*cell);
      continue;
    }
    const int index = indices[position];
    PhotoRecord* photo = m_photos.at(index);
    m_grid->setPhoto(*cell, index, *photo);
    toPaint.append({cell, photo});
  }
  m_grid->paintCells(toPaint);
  if (updates) {
    area->setUpdatesEnabled(true);
  }
}

// Leaves the rest of the page alone. A position outside the grid is ignored, and the cell is
// emptied when the group has no photo from photoIndex on.
void PageController::FillPage(int photoIndex, int position) {
  TFrameThumb* cell = m_grid->cellAt(position);
  if (cell == nullptr) {
    return;
  }
  const int index = m_model.nextGroupPhoto(photoIndex);
  if (index < 0) {
    m_grid->clearCell(*cell);
    return;
  }
  m_grid->showPhoto(*cell, index, *m_photos.at(index));
}

// Does nothing when the photo is not on the shown page, so loops over a whole group can call it
// for each photo.
void PageController::refillPhotoCell(int photoIndex) {
  if (TFrameThumb* cell = m_grid->cellShowing(photoIndex)) {
    m_grid->showPhoto(*cell, photoIndex, *m_photos.at(photoIndex));
  }
}

int PageController::pageCopies() const {
  int copies = 0;
  for (const TFrameThumb* cell : m_grid->cells()) {
    const int index = cell->photoIndex();
    // isVisibleTo asks whether the cell itself is hidden within its parent, so the count stays
    // right while the window is minimised or not yet shown. The range check skips empty cells and
    // indices left over from a longer list.
    if (!cell->isVisibleTo(cell->parentWidget()) || index < 0 || index >= m_photos.size()) {
      continue;
    }
    const PhotoRecord& photo = *m_photos.at(index);
    if (photo.Copies != 0 && QFileInfo::exists(photo.FileName)) {
      copies += photo.Copies;
    }
  }
  return copies;
}

// Reads the cells as well as the counters, so it has to run after the page is filled; otherwise
// the page caption counts the copies of the previous page.
void PageController::refreshCommandCaptions() {
  const int pageCopiesShown = pageCopies();
  if (m_ui.btnPrintCurrentPage != nullptr) {
    m_ui.btnPrintCurrentPage->setText(PageText::kPrintCurrentPage.arg(pageCopiesShown));
    m_ui.btnPrintCurrentPage->setEnabled(pageCopiesShown > 0);
  }
  refreshSelectionCaptions();
  const bool anySelected = m_state.SelectedCount >= 1;
  setEnabled(m_ui.btnDelete, anySelected);
  setEnabled(m_ui.btnRRotate, anySelected);
  setEnabled(m_ui.btnLRotate, anySelected);
  setEnabled(m_ui.btnAddToGroup, anySelected);
  setEnabled(m_ui.btnPrintThumb, anySelected);
  setEnabled(m_ui.pnlAdjust, anySelected);
}

// Printing depends on copies, not on the number of photos: with two photos selected at 0 copies
// each, both print buttons are disabled while delete and rotate stay enabled.
void PageController::refreshSelectionCaptions() {
  const int copies = m_state.SelectedCopies;
  if (m_ui.btnPrintSelect != nullptr) {
    m_ui.btnPrintSelect->setText(PageText::kPrintSelect.arg(copies));
    m_ui.btnPrintSelect->setEnabled(copies > 0);
  }
  if (m_ui.btnPrintBookMark != nullptr) {
    m_ui.btnPrintBookMark->setText(PageText::kPrintBookMark.arg(copies));
    m_ui.btnPrintBookMark->setEnabled(copies > 0);
  }
}

void PageController::setScrollMaximum() {
  if (m_ui.sScrollBar == nullptr) {
    return;
  }
  const int pages = m_state.PageCount();
  // Lowering the maximum can pull the value down and emit valueChanged at once. The flag makes
  // onScrollValue ignore that, since the caller fills the page itself.
  m_settingScroll = true;
  // Bar values are page numbers from 0, so 5 pages give a maximum of 4 and no pages give 0. A
  // single page gives 1, which leaves the bar a range to move in.
  m_ui.sScrollBar->setMaximum(pages == 1 ? 1 : qMax(pages - 1, 0));
  m_settingScroll = false;
}

void PageController::setScrollValue(int value) {
  if (m_ui.sScrollBar == nullptr) {
    return;
  }
  m_settingScroll = true;
  m_ui.sScrollBar->setValue(value);
  m_settingScroll = false;
}

// The order matters: the page split follows the recounted group, the fill needs the new split and
// a valid current page, and the captions read the filled cells. Pass recount when photos, groups
// or selection changed without the counters being updated.
void PageController::RefreshCommandStates(bool recount, bool clearSelection, bool hideWhenEmpty) {
  if (recount) {
    m_model.recount(clearSelection);
  }
  m_model.repage();
  setScrollMaximum();
  if (m_state.PageCount() >= 1) {
    FillPage(m_state.CurrentPage);
  } else if (hideWhenEmpty) {
    for (TFrameThumb* cell : m_grid->cells()) {
      m_grid->clearCell(*cell);
    }
  }
  refreshCommandCaptions();
}

void PageController::page(int step) {
  if (m_state.PageCount() == 0) {
    return;
  }
  // The page buttons stay disabled until the new page is filled, so that a press cannot start a
  // second page change in between.
  setEnabled(m_ui.btnPrevPage, false);
  setEnabled(m_ui.btnNext, false);
  if (hideFrameMarker) {
    hideFrameMarker();
  }
  m_model.movePage(step);
  // A Shift click must not extend from a cell position that belonged to the previous page.
  m_state.RangeAnchor = -1;
  if (!importBusy()) {
    setScrollValue(m_state.CurrentPage);
  }
  FillPage(m_state.CurrentPage);
  setEnabled(m_ui.btnPrevPage, true);
  setEnabled(m_ui.btnNext, true);
  refreshCommandCaptions();
}

// Qt emits actionTriggered after moving the slider position but before copying it to the value.
// Setting the slider position here therefore decides where the bar ends up.
void PageController::onScrollAction(int action) {
  QScrollBar* bar = m_ui.sScrollBar;
  int step = 0;
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd:
  case QAbstractSlider::SliderPageStepAdd: step = 1; break;
  case QAbstractSlider::SliderSingleStepSub:
  case QAbstractSlider::SliderPageStepSub: step = -1; break;
  case QAbstractSlider::SliderMove:
    // Dragging the thumb is undone: the bar keeps showing the current page.
    bar->setSliderPosition(bar->value());
    return;
  default: return;
  }
  // Taken before page() because that call may move the bar. During an import page() leaves the bar
  // alone, and this value puts it back where it was.
  const int before = bar->value();
  page(step);
  // The bar takes this position once the action is done; it is the page now shown, so the
  // value change that follows finds nothing to do.
  bar->setSliderPosition(importBusy() ? before : m_state.CurrentPage);
}

void PageController::onScrollValue(int value) {
  if (m_settingScroll || value == m_state.CurrentPage || m_state.PageCount() == 0) {
    return;
  }
  // A position set by the program shows that page.
  m_state.CurrentPage = qBound(0, value, m_state.PageCount() - 1);
  FillPage(m_state.CurrentPage);
  refreshCommandCaptions();
}

void PageController::toggleSelectAll() {
  // selectGroup lets events through between photos, so the button is disabled to keep a second
  // press from starting a nested run.
  setEnabled(m_ui.btnSelectAll, false);
  selectGroup(!m_state.SelectAllState);
  setEnabled(m_ui.btnSelectAll, true);
}

void PageController::deselectAll() { selectGroup(false); }

void PageController::selectGroup(bool selected) {
  m_state.SelectAllState = selected;
  // Only the selection's captions change photo by photo; the rest follows once at the end.
  m_model.setGroupSelected(selected, [this](int index) {
    refillPhotoCell(index);
    refreshSelectionCaptions();
    LetEventsThrough();
  });
  RefreshCommandStates(false, false, true);
  NotifyStateWriter();
}

void PageController::rotate(int step) {
  // Events run between photos to keep the window responsive; the page is filled once, after the
  // last rotation.
  m_model.rotateSelected(step, [](int) { LetEventsThrough(); });
  FillPage(m_state.CurrentPage);
  NotifyStateWriter();
}

// Shared by both delete commands. The upload hook receives the record while it is still valid, and
// the final recount is needed because group size and selection have changed.
void PageController::removePhotos(bool selectedOnly) {
  m_model.removeGroupPhotos(
      selectedOnly,
      [this](PhotoRecord& photo) {
        if (m_hooks.uploadRemovedPhoto) {
          m_hooks.uploadRemovedPhoto(photo);
        }
      },
      [] { LetEventsThrough(); });
  // Cell indices point into the old list; every cell is filled again.
  m_grid->invalidateAll();
  RefreshCommandStates(true, false, true);
  NotifyStateWriter();
}

void PageController::deleteSelected() {
  m_state.SelectAllState = false;
  // Disabled while the removal lets events through. The refresh at the end of removePhotos sets
  // both again from the selection that remains.
  setEnabled(m_ui.btnDelete, false);
  setEnabled(m_ui.pnlAdjust, false);
  removePhotos(true);
  // The queue length is read after the removal so that it includes uploads queued by
  // uploadRemovedPhoto.
  if (ClientConfig().FTPUploadMode != 0 && m_ui.pbFTPTrans != nullptr && m_hooks.ftpQueueLength) {
    UploadProgressPanel::setOverallMaximum(m_ui.pbFTPTrans, m_hooks.ftpQueueLength());
  }
}

void PageController::deleteByKey(bool wholeGroup) {
  setEnabled(m_ui.btnDelete, false);
  setEnabled(m_ui.pnlAdjust, false);
  removePhotos(!wholeGroup);
  if (ClientConfig().FTPUploadMode != 0 && m_ui.pbFTPTrans != nullptr && m_hooks.ftpQueueLength) {
    UploadProgressPanel::setOverallMaximum(m_ui.pbFTPTrans, m_hooks.ftpQueueLength());
  }
}

bool PageController::layoutLocked() const {
  return (thumbRebuildBusy && thumbRebuildBusy()) || (m_hooks.importWorkerAlive && m_hooks.importWorkerAlive());
}

void PageController::chooseLayout(int value, QRadioButton* clicked) {
  if (layoutLocked()) {
    // The click has already checked the new radio button, so the checks are put back to the layout
    // in use, with signals blocked to keep other listeners quiet.
    for (QRadioButton* radio : m_ui.layoutButtons) {
      if (radio != nullptr) {
        const QSignalBlocker block(radio);
        radio->setChecked(radio->property("Tag").toInt() == m_state.Layout);
      }
    }
    if (clicked != nullptr && clicked->property("Tag").toInt() != m_state.Layout) {
      const QSignalBlocker block(clicked);
      clicked->setChecked(false);
    }
    return;
  }
  if (value == m_state.Layout) {
    return;
  }
  // Saved with the configuration at exit or with the next save.
  EditClientConfig([value](TClientConfig& config) { config.Layout = static_cast<quint8>(value); });
  applyLayout(value);
}

void PageController::applyLayout(int value) {
  m_state.Layout = value;
  // The new cells have to exist before the refresh splits the group by the new layout and fills
  // the page.
  BuildGrid();
  RefreshCommandStates(true, false, false);
  if (!m_photos.isEmpty()) {
    if (m_ui.pbOfflineData != nullptr) {
      m_ui.pbOfflineData->setMaximum(m_photos.size());
      m_ui.pbOfflineData->setValue(0);
      m_ui.pbOfflineData->show();
    }
    if (regenerateThumbnails) {
      regenerateThumbnails(false);
    }
  }
}

void PageController::photoAdded(int photoIndex) {
  m_model.recount(false);
  m_model.repage();
  setScrollMaximum();
  // An empty grid shows no page; its first photo opens the first one.
  if (m_state.CurrentPage < 0 && m_state.PageCount() > 0) {
    m_state.CurrentPage = 0;
  }
  if (m_model.inGroup(photoIndex)) {
    // The photo's position counts the group's photos before it. With 4 cells per page and 6
    // earlier photos the position is 6, which is page 1, cell 2.
    int position = 0;
    for (int i = 0; i < photoIndex; ++i) {
      if (m_photos.at(i)->Tag == m_state.CurrentGroup) {
        ++position;
      }
    }
    // Only the page that shows it changes; other pages are filled when they are shown.
    if (m_state.Layout > 0 && position / m_state.Layout == m_state.CurrentPage) {
      FillPage(photoIndex, position % m_state.Layout);
    }
  }
  refreshCommandCaptions();
}

std::optional<TExtaCostArray> PageController::defaultPickExtraCost(const TExtaCostArray& preset, TFrameThumb& cell) {
  TfrmSelExtraCost dialog(ClientConfig().ExtraCosts, m_ui.window);
  dialog.setChoice(preset);
  // The size has to be settled before the placement below uses the dialog's width and height.
  dialog.adjustSize();
  // Beside the cell, moved up so that it stays inside the window.
  QPoint at = cell.mapToGlobal(QPoint(cell.width(), 0));
  if (m_ui.window != nullptr) {
    const QRect window(m_ui.window->mapToGlobal(QPoint(0, 0)), m_ui.window->size());
    // If the dialog would pass the right edge, it goes to the left of the cell: with the cell
    // spanning 800 to 900, a 300 wide dialog and the window ending at 1100, it moves from 900 to
    // 500.
    if (at.x() + dialog.width() > window.right()) {
      at.setX(cell.mapToGlobal(QPoint(0, 0)).x() - dialog.width());
    }
    if (at.y() + dialog.height() > window.bottom()) {
      at.setY(window.bottom() - dialog.height());
    }
  }
  dialog.move(at);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return dialog.choice();
}

void PageController::onCellChange(TFrameThumb& cell, const CellChange& change) {
  const int index = cell.photoIndex();
  if (index < 0 || index >= m_photos.size()) {
    return;
  }
  PhotoRecord* photo = m_photos.at(index);
  // The extra-cost dialog can outlive the cell, so the position is copied now and the guard tells
  // later whether the cell still exists.
  const QPointer<TFrameThumb> guard(&cell);
  const int position = cell.position();
  photo->Paper = static_cast<quint8>(change.paper);
  photo->Copies = change.copies;
  photo->Selected = change.selected;

  if (change.paperChanged && ClientConfig().EnableExtraCost) {
    const auto chosen = pickExtraCost ? pickExtraCost(photo->Extracost, cell) : defaultPickExtraCost(photo->Extracost, cell);
    // The dialog let events through: the photo may be gone, the grid rebuilt.
    if (index >= m_photos.size() || m_photos.at(index) != photo) {
      return;
    }
    if (chosen) {
      photo->Extracost = *chosen;
      m_model.applyExtraCostToSelected(*chosen);
    }
  }
  const bool cellInGrid = guard && m_grid->cells().contains(guard.data());

  // A paper choice goes to every selected photo; "+" and "-" change only this cell's photo,
  // or one press would raise the copies of a whole selection.
  if (!change.clicked && change.paperChanged) {
    m_model.applyToSelected(photo->Paper, photo->Copies);
  }

  m_state.SelectedTemplate = photo->ColorIndex;
  if (showColorTemplatePage) {
    showColorTemplatePage();
  }

  // Shift selects the cells strictly between anchor and click: anchor 2 and click 6 add 3, 4 and
  // 5, while 6 keeps the state its own change reported. The anchor stays, so the next Shift click
  // extends from the same cell.
  if (change.shift) {
    if (m_state.RangeAnchor >= 0 && cellInGrid) {
      const int from = qMin(m_state.RangeAnchor, position);
      const int to = qMax(m_state.RangeAnchor, position);
      for (int between = from + 1; between < to; ++between) {
        const TFrameThumb* other = m_grid->cellAt(between);
        if (other != nullptr && other->hasPhoto() && other->photoIndex() < m_photos.size()) {
          m_photos.at(other->photoIndex())->Selected = true;
        }
      }
    }
  } else {
    // A plain click that deselects also drops the anchor, so a following Shift click selects no
    // range.
    m_state.RangeAnchor = photo->Selected ? position : -1;
  }

  // The page is filled once, here, for everything this change did to it.
  RefreshCommandStates(true, false, true);
  NotifyStateWriter();
}

void PageController::onCellDoubleClick(TFrameThumb& cell) {
  // The index is looked up by file name instead of taken from the cell, so a cell with an outdated
  // index still opens the photo it shows.
  int index = -1;
  for (int i = 0; i < m_photos.size(); ++i) {
    if (m_photos.at(i)->FileName == cell.fileName()) {
      index = i;
      break;
    }
  }
  if (index < 0 || !m_hooks.openPreview) {
    return;
  }
  const PreviewOutcome outcome = m_hooks.openPreview(index, m_photos.at(index)->FileName);
  // The index is checked against the present list size, because the preview may have shortened the
  // list.
  if (outcome.changed && outcome.photoIndex >= 0 && outcome.photoIndex < m_photos.size()) {
    PhotoRecord* photo = m_photos.at(outcome.photoIndex);
    // If no thumbnail could be made, the old scale is kept.
    if (auto made = CreateThumbnail(photo->FileName, photo->ThumbName, CurrentCellSize())) {
      photo->Scale = made->scale;
    }
    // The new thumbnail has the same file name as the old one, so the cached picture is dropped
    // and the cell invalidated; otherwise the fill below could show the old picture.
    m_grid->thumbnails().forget(photo->ThumbName);
    photo->Paper = static_cast<quint8>(outcome.paper);
    if (TFrameThumb* shown = m_grid->cellShowing(outcome.photoIndex)) {
      m_grid->invalidate(*shown);
    }
  }
  if (m_ui.chkPrintQrcode != nullptr) {
    // The box only mirrors the configuration here, so its handlers must not take this as an
    // operator's choice.
    const QSignalBlocker block(m_ui.chkPrintQrcode);
    m_ui.chkPrintQrcode->setChecked(ClientConfig().PrintQrcode);
  }
  // The preview may have deleted photos: count again before the page is filled.
  RefreshCommandStates(true, false, true);
}
