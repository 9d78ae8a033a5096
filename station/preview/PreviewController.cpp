/*
 * Carries out the preview's commands on the photo at m_index in the shared list. An editing
 * command looks the record up through photo(), changes it and passes it to recorded() for the
 * journal and the state writer. Changes to the picture go through render(), which only queues a
 * request; rendered() later stores the photo's size and places the crop frame, so the crop
 * commands need a picture to have arrived. Positions are list indices, so after a removal
 * showNextAfterRemoval() has to choose a new one. open() starts a session and resets what the last
 * one left.
 */
#include "preview/PreviewController.h"

#include "ClientConfig.h"
#include "ColorTemplateList.h"
#include "NameTables.h"
#include "PaperSizes.h"
#include "PhotoList.h"
#include "PhotoStoreNames.h"
#include "printflow/TfrmSelExtraCost.h"
#include "preview/PreviewFramePanel.h"
#include "preview/PreviewTexts.h"
#include "preview/PreviewView.h"
#include "shell/IPrompter.h"

#include <QComboBox>
#include <QMutexLocker>
#include <QDebug>
#include <QFile>
#include <QSignalBlocker>

#include <algorithm>

PreviewController::PreviewController(const Ui& ui, TPhotoList& photos, PreviewHooks& hooks, IPrompter& prompter,
                                     FrameCache& frames, QObject* parent)
    : QObject(parent), m_ui(ui), m_photos(photos), m_hooks(hooks), m_prompter(prompter), m_renderer(frames) {
  m_renderer.onRendered = [this](const PreviewRenderer::Request& request, const PreviewRenderer::Result& result) {
    rendered(request, result);
  };
}

PhotoRecord* PreviewController::photo() const {
  // The index is -1 once the group has run out, and may lie past the end when the list has shrunk.
  // Both give nullptr, so callers test the pointer, not the index.
  return m_index >= 0 && m_index < m_photos.size() ? m_photos.at(m_index) : nullptr;
}

int PreviewController::group() const { return m_hooks.currentGroup ? m_hooks.currentGroup() : 0; }

// A combo box without a selection reports -1; 0 keeps the value usable as a paper index.
int PreviewController::paper() const { return std::max(0, m_ui.cbbPaper->currentIndex()); }

void PreviewController::log(const QString& action, const QString& detail, bool success) const {
  if (m_hooks.addLog) {
    m_hooks.addLog(action, detail, success);
  } else {
    AddLog(action, detail, success ? 1 : 0);
  }
}

void PreviewController::recorded(PhotoRecord& photo) {
  m_changed = true;
  if (m_hooks.journalPhoto) {
    m_hooks.journalPhoto(photo);
  }
  if (m_hooks.notifyStateWriter) {
    m_hooks.notifyStateWriter();
  }
}

void PreviewController::showPaperOf(const PhotoRecord& photo) {
  // Without the blocker the change signal would run paperChosen(), which would log, journal and
  // perhaps ask for extra costs for a photo that is merely being shown.
  const QSignalBlocker block(m_ui.cbbPaper);
  m_ui.cbbPaper->setCurrentIndex(IsValidPaperIndex(photo.Paper) ? photo.Paper : 0);
}

void PreviewController::open(int photoIndex) {
  m_index = photoIndex;
  // commitCrop() compares this with m_index, so nothing can be cut before the first picture of
  // this session arrives.
  m_renderedIndex = -1;
  m_changed = false;
  m_turned = false;
  m_ui.view->setCropVisible(false);
  m_ui.view->setPicture({}, {});
  if (const PhotoRecord* shown = photo()) {
    showPaperOf(*shown);
    m_ui.frames->setChosen(shown->FrameName);
  }
  render();
}

void PreviewController::render() {
  const PhotoRecord* shown = photo();
  if (shown == nullptr || !QFile::exists(shown->FileName)) {
    return; // a missing photo leaves the view as it is
  }
  PreviewRenderer::Request request;
  request.photoIndex = m_index;
  request.source.photoPath = shown->FileName;
  request.source.rotation = shown->Angle;
  // A negative ColorIndex means no template.
  if (shown->ColorIndex >= 0) {
    request.source.colorTemplate = ColorTemplates().at(shown->ColorIndex);
  }
  request.source.viewSize = m_ui.view->size();
  request.framePath = shown->FrameName;
  m_renderer.request(std::move(request));
}

void PreviewController::rendered(const PreviewRenderer::Request& request, const PreviewRenderer::Result& result) {
  if (!result) {
    qWarning().noquote() << "preview keeps its picture:" << result.error().reason;
    return;
  }
  // Taken from the request, not from m_index: the user may have stepped on to a missing photo
  // meanwhile, for which render() asks nothing. The two then differ and commitCrop() refuses.
  m_renderedIndex = request.photoIndex;
  m_photoSize = result->photoSize;
  m_ui.view->setPicture(result->picture, result->displayed);
  placeCrop();
}

QSize PreviewController::paperPixels() const { return CropPaperPixels(paper(), m_photoSize, m_turned); }

void PreviewController::placeCrop() {
  const QRectF displayed = m_ui.view->displayed();
  if (m_photoSize.isEmpty() || displayed.isEmpty()) {
    return;
  }
  const QSize pixels = paperPixels();
  // Kept as the reference for resizeCrop(), which passes it along with the current frame.
  m_initialCrop = InitialCropRect(m_photoSize, displayed.size(), pixels);
  // The ratio is screen pixels per photo pixel: a photo 3000 wide shown 600 wide gives 0.2.
  m_ui.view->setCrop(m_initialCrop,
                     CropQualityFor(pixels, displayed.width() / m_photoSize.width(), m_initialCrop.size()));
}

void PreviewController::show(int photoIndex) {
  // The index must be valid, as nothing is checked here. Unlike open(), this keeps m_turned, so a
  // turned crop frame stays turned from photo to photo.
  m_index = photoIndex;
  showPaperOf(*m_photos.at(photoIndex));
  m_ui.frames->setChosen(m_photos.at(photoIndex)->FrameName);
  render();
}

void PreviewController::step(int direction) {
  const int wanted = group();
  // Walks over photos of other groups and does not wrap: with tags 1, 2, 1 and group 1, a step of
  // 1 from index 0 lands on 2, and a further one changes nothing. direction must not be 0, or i
  // would never move.
  for (int i = m_index + direction; i >= 0 && i < m_photos.size(); i += direction) {
    if (m_photos.at(i)->Tag == wanted) {
      // Both directions show the photo's paper: the print takes its paper from the list.
      show(i);
      return;
    }
  }
}

void PreviewController::rotate(int direction) {
  PhotoRecord* shown = photo();
  if (shown == nullptr) {
    return;
  }
  int angle = shown->Angle + 90 * direction;
  // Angle stays within -360 to 360, and a full turn is stored as 360, not 0. The next quarter
  // would give 450, which becomes 90; on the other side -450 becomes -90.
  if (angle > 360) {
    angle = 90;
  } else if (angle < -360) {
    angle = -90;
  }
  shown->Angle = angle;
  recorded(*shown);
  render();
}

void PreviewController::toggleCrop() {
  if (!m_ui.alblCut->isEnabled() || photo() == nullptr) {
    return;
  }
  m_ui.view->setCropVisible(!m_ui.view->cropVisible());
}

void PreviewController::resizeCrop(int step) {
  if (!m_ui.view->cropVisible() || m_photoSize.isEmpty()) {
    return;
  }
  const QRectF displayed = m_ui.view->displayed();
  // No result means the step is not possible, and the frame stays as it is.
  if (const auto resized = ResizedCrop(m_ui.view->crop(), m_initialCrop, step, displayed.size())) {
    m_ui.view->setCrop(*resized, CropQualityFor(paperPixels(), displayed.width() / m_photoSize.width(), resized->size()));
  }
}

void PreviewController::turnCrop() {
  m_turned = !m_turned;
  // Starts again from the initial frame for the turned paper, so earlier moving and resizing are
  // lost.
  placeCrop();
}

// Reuses the quality already shown, so the caller may shift the frame but not change its size.
void PreviewController::moveCrop(const QRectF& crop) { m_ui.view->setCrop(crop, m_ui.view->quality()); }

void PreviewController::commitCrop() {
  PhotoRecord* shown = photo();
  // The crop is measured on the picture in the view. While that still belongs to another photo,
  // the cut would land in the wrong place of this one.
  if (shown == nullptr || !m_ui.view->cropVisible() || m_renderedIndex != m_index) {
    return;
  }
  if (!m_prompter.question(PreviewText::kCaption, PreviewText::kCropQuestion)) {
    return;
  }
  m_ui.view->setCropVisible(false);
  const QString number = FileNameWithoutExtension(shown->FileName);
  // The crop is in view coordinates; the displayed width relates it to the pixels of the file.
  const auto cut = CommitCrop(shown->FileName, shown->Angle, m_ui.view->crop(), m_ui.view->displayed().width());
  if (!cut) {
    log(PreviewText::kCropLog.arg(number), kLogFailed + cut.error(), false);
    return;
  }
  // The stored photo is now upright and cut; template and frame stay attributes, applied
  // once when it prints.
  shown->Angle = 0;
  shown->Size = QFile(shown->FileName).size();
  log(PreviewText::kCropLog.arg(number), QString(), true);
  // Runs before recorded() because the hook may write to the record: InstallPreview() sets Scale
  // from the new thumbnail, and the journal then gets the finished record.
  if (m_hooks.photoFileChanged) {
    m_hooks.photoFileChanged(*shown);
  }
  recorded(*shown);
  render();
}

void PreviewController::paperChosen(int paper) {
  PhotoRecord* shown = photo();
  if (shown == nullptr || !IsValidPaperIndex(paper)) {
    return;
  }
  // paperPixels() reads the combo box, not the record, so the frame already follows the new paper
  // although Paper is set afterwards.
  placeCrop();
  shown->Paper = static_cast<quint8>(paper);
  log(PreviewText::kPaperLog.arg(FileNameWithoutExtension(shown->FileName), PaperSizeNames[static_cast<size_t>(paper)]),
      kLogSucceeded, true);
  // Recorded before the extra costs are asked for, so cancelling that dialog keeps the paper.
  recorded(*shown);
  if (!ClientConfig().EnableExtraCost) {
    return;
  }
  const QPoint anchor = m_ui.pnlTool->mapToGlobal(QPoint(m_ui.pnlTool->width(), 0));
  std::optional<TExtaCostArray> chosen;
  if (m_hooks.pickExtraCost) {
    chosen = m_hooks.pickExtraCost(shown->Extracost, anchor);
  } else {
    TfrmSelExtraCost dialog(ClientConfig().ExtraCosts, m_ui.form);
    dialog.setChoice(shown->Extracost);
    // The position below is worked out from the dialog's size, so the size has to be settled
    // first.
    dialog.adjustSize();
    // Above the tool panel's right end, kept inside the form.
    const QRect form(m_ui.form->mapToGlobal(QPoint(0, 0)), m_ui.form->size());
    QPoint at = anchor - QPoint(dialog.width(), dialog.height());
    // With a form from x 100 to 899 and a dialog 300 wide, x may run from 100 to 599. The inner
    // max covers a dialog wider than the form: std::clamp needs its upper bound not to be below
    // the lower one.
    at.setX(std::clamp(at.x(), form.left(), std::max(form.left(), form.right() - dialog.width())));
    at.setY(std::clamp(at.y(), form.top(), std::max(form.top(), form.bottom() - dialog.height())));
    dialog.move(at);
    if (dialog.exec() == QDialog::Accepted) {
      chosen = dialog.choice();
    }
  }
  // The dialog let events through: the photo may be gone.
  if (chosen && photo() == shown) {
    shown->Extracost = *chosen;
    recorded(*shown);
  }
}

void PreviewController::choosePaperStep(int step) {
  const int next = m_ui.cbbPaper->currentIndex() + step;
  // Stops at both ends of the list instead of wrapping.
  if (next >= 0 && next < m_ui.cbbPaper->count()) {
    m_ui.cbbPaper->setCurrentIndex(next); // the list's change signal runs paperChosen
  }
}

void PreviewController::chooseFrame(const QString& framePath) {
  PhotoRecord* shown = photo();
  if (shown == nullptr) {
    return;
  }
  // An empty path takes the frame off; the panel sends one when the chosen picture is clicked
  // again.
  shown->FrameName = framePath;
  recorded(*shown);
  render();
}

void PreviewController::print() {
  PhotoRecord* shown = photo();
  if (shown == nullptr || !m_hooks.printPhoto) {
    return;
  }
  if (shown->Copies == 0) {
    shown->Copies = 1;
  }
  shown->Paper = static_cast<quint8>(paper());
  const int at = m_index;
  // Copied before the hook runs, because printing may remove the photo and its record must not be
  // read afterwards.
  const QString folder = shown->Folder;
  if (!m_hooks.printPhoto(at)) {
    return;
  }
  m_changed = true;
  // From here shown may point to a removed record, so it is only compared as an address until the
  // list is known to hold it.
  if (m_photos.indexOf(shown) < 0) {
    // AutoDeletePhoto took it out of the list (its files stay, as for every printed photo:
    // the upload rule for removed photos may still send them).
    if (m_hooks.releaseDeletedPhoto) {
      m_hooks.releaseDeletedPhoto(folder);
    }
    showNextAfterRemoval(at);
    return;
  }
  recorded(*shown);
}

void PreviewController::deletePhoto() {
  PhotoRecord* shown = photo();
  if (shown == nullptr) {
    return;
  }
  const int at = m_index;
  // Needed after removeAt(), when the record can no longer be asked.
  const QString folder = shown->Folder;
  if (m_hooks.removeQueuedUploads) {
    m_hooks.removeQueuedUploads(*shown);
  }
  QFile::remove(shown->FileName);
  if (!shown->ThumbName.isEmpty()) {
    QFile::remove(shown->ThumbName);
  }
  {
    // Workers that read the list under the library lock must not see it change.
    QMutexLocker lock(&PhotoLibraryLock());
    m_photos.removeAt(at);
  }
  m_changed = true;
  if (m_hooks.releaseDeletedPhoto) {
    m_hooks.releaseDeletedPhoto(folder);
  }
  // Called directly instead of through recorded(), since there is no record left to journal.
  if (m_hooks.notifyStateWriter) {
    m_hooks.notifyStateWriter();
  }
  showNextAfterRemoval(at);
}

void PreviewController::showNextAfterRemoval(int removedAt) {
  const int wanted = group();
  // The photo after the removed one has moved into its index, so the search starts there: taking B
  // out of A, B, C leaves C at 1. Earlier photos are not considered, so removing the last of a
  // group closes the preview even if others remain before it.
  for (int i = removedAt; i < m_photos.size(); ++i) {
    if (m_photos.at(i)->Tag == wanted) {
      show(i);
      return;
    }
  }
  m_index = -1;
  if (closeRequested) {
    closeRequested();
  }
}
