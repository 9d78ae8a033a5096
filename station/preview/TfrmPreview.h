#pragma once

#include "pages/FrameCache.h"
#include "pages/PagesHooks.h"
#include "preview/PreviewHooks.h"

#include <QWidget>

class IPrompter;
class PreviewController;
class PreviewFramePanel;
class PreviewSlideshow;
class PreviewView;
class QCheckBox;
class QComboBox;
class QMenu;
class QTimer;
class TPhotoList;

// The full-screen view of one photo: borderless, on top, over the whole screen. The viewer
// img32Preview with the crop frame, the tool panel pnlTool at the bottom, the frame panel
// pnlFrame at the bottom right, the slideshow PicShow, the crop menu pmCut. While it is open
// it takes every key of the application (acting on release) and any input stops the
// slideshow. It lays out and wires; the commands live in PreviewController.
// UI thread only; created once by the main window and reused.
class TfrmPreview final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmPreview)

public:
  TfrmPreview(TPhotoList& photos, PreviewHooks hooks, IPrompter& prompter, PreviewTimings timings = {},
              QWidget* parent = nullptr);
  ~TfrmPreview() override;

  // Shows the photo over the whole screen and returns at once.
  void open(int photoIndex);
  // open(), then waits (letting events through) until the preview closes.
  [[nodiscard]] PreviewOutcome exec(int photoIndex);
  [[nodiscard]] PreviewOutcome outcome() const;

  [[nodiscard]] PreviewController& controller() { return *m_controller; }
  [[nodiscard]] PreviewView* view() const { return m_view; }
  [[nodiscard]] PreviewSlideshow* slideshow() const { return m_slideshow; }
  [[nodiscard]] PreviewHooks& hooks() { return m_hooks; }

Q_SIGNALS:
  void previewClosed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void buildToolPanel();
  void layoutPanels();
  void wire();
  void onKey(int key);
  [[nodiscard]] bool takesKeys() const;

  PreviewHooks m_hooks;
  PreviewTimings m_timings;
  TPhotoList& m_photos;
  FrameCache m_frames;
  PreviewView* m_view = nullptr;
  QWidget* m_tool = nullptr;
  QComboBox* m_paper = nullptr;
  QCheckBox* m_qrcode = nullptr;
  QWidget* m_cut = nullptr;
  PreviewFramePanel* m_framePanel = nullptr;
  PreviewSlideshow* m_slideshow = nullptr;
  QMenu* m_cutMenu = nullptr;
  QTimer* m_exitTimer = nullptr;
  PreviewController* m_controller = nullptr;
  PreviewOutcome m_lastOutcome;
  bool m_open = false;
};
