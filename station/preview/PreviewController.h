#pragma once

#include "CropFrame.h"
#include "preview/PreviewHooks.h"
#include "preview/PreviewRenderer.h"

#include <QObject>
#include <QRectF>
#include <QSize>

#include <functional>

class FrameCache;
class IPrompter;
class PreviewFramePanel;
class PreviewView;
class QComboBox;
class QWidget;
class TPhotoList;
struct PhotoRecord;

// The preview's commands on the shown photo: stepping through the current group, rotating,
// the crop frame (size, turn, commit), the paper, the frame, printing and deleting. Every
// change goes into the photo's record at once and to the journal. The picture is rendered
// at screen size on a worker (PreviewRenderer) and shown when it arrives; a photo that is
// missing or cannot be decoded leaves the previous picture in place.
// UI thread only; owned by the preview form.
class PreviewController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PreviewController)

public:
  struct Ui {
    QWidget* form = nullptr;
    PreviewView* view = nullptr;
    QComboBox* cbbPaper = nullptr;
    PreviewFramePanel* frames = nullptr;
    QWidget* pnlTool = nullptr;
    QWidget* alblCut = nullptr;
  };

  PreviewController(const Ui& ui, TPhotoList& photos, PreviewHooks& hooks, IPrompter& prompter, FrameCache& frames,
                    QObject* parent = nullptr);

  // The form shows this photo: paper, crop frame hidden and not turned, rendered.
  void open(int photoIndex);
  void render();

  void step(int direction);
  void rotate(int direction);
  void toggleCrop();
  void resizeCrop(int step);
  void turnCrop();
  void moveCrop(const QRectF& crop);
  void commitCrop();
  void paperChosen(int paper);
  void choosePaperStep(int step); // Up / Down
  void chooseFrame(const QString& framePath);
  void print();
  void deletePhoto();

  [[nodiscard]] int photoIndex() const { return m_index; }
  [[nodiscard]] PhotoRecord* photo() const;
  [[nodiscard]] bool changed() const { return m_changed; }
  [[nodiscard]] int renderedIndex() const { return m_renderedIndex; }
  [[nodiscard]] bool cropTurned() const { return m_turned; }
  [[nodiscard]] const QRectF& initialCrop() const { return m_initialCrop; }
  [[nodiscard]] PreviewRenderer& renderer() { return m_renderer; }

  std::function<void()> closeRequested;

private:
  void rendered(const PreviewRenderer::Request& request, const PreviewRenderer::Result& result);
  void placeCrop();
  [[nodiscard]] QSize paperPixels() const;
  [[nodiscard]] int paper() const;
  void showPaperOf(const PhotoRecord& photo);
  // Another photo of the list: its paper and frame in the panels, rendered.
  void show(int photoIndex);
  void recorded(PhotoRecord& photo);
  void log(const QString& action, const QString& detail, bool success) const;
  // After the shown photo left the list at index: the next photo of the group, or close.
  void showNextAfterRemoval(int removedAt);
  [[nodiscard]] int group() const;

  Ui m_ui;
  TPhotoList& m_photos;
  PreviewHooks& m_hooks;
  IPrompter& m_prompter;
  PreviewRenderer m_renderer;
  int m_index = -1;
  int m_renderedIndex = -1;
  QSize m_photoSize;
  QRectF m_initialCrop;
  bool m_turned = false;
  bool m_changed = false;
};
