/*
 * Builds the full-screen preview window, wires its controls to the controller and runs its open
 * and close cycle. Buttons and released keys end in controller commands, while an application-wide
 * event filter, installed by open() and removed on close, takes the keys and tells the slideshow
 * about input. m_open marks that span and decides whether outcome() reads the controller or the
 * stored result. Closing saves the outcome before tearing anything down, then emits previewClosed,
 * which ends the loop in exec().
 */
#include "preview/TfrmPreview.h"

#include "ClientConfig.h"
#include "ConfigStore.h"
#include "NameTables.h"
#include "PhotoList.h"
#include "preview/PreviewController.h"
#include "preview/PreviewFramePanel.h"
#include "preview/PreviewLabel.h"
#include "preview/PreviewSlideshow.h"
#include "preview/PreviewTexts.h"
#include "preview/PreviewView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

TfrmPreview::TfrmPreview(TPhotoList& photos, PreviewHooks hooks, IPrompter& prompter, PreviewTimings timings,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_hooks(std::move(hooks)), m_timings(timings), m_photos(photos) {
  setObjectName(QStringLiteral("TfrmPreview"));
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#TfrmPreview { background: black; }"));
  m_view = new PreviewView(this);
  buildToolPanel();
  m_framePanel = new PreviewFramePanel(m_frames, this);
  m_slideshow = new PreviewSlideshow(m_timings, this);
  m_cutMenu = new QMenu(this);
  m_cutMenu->setObjectName(QStringLiteral("pmCut"));
  QAction* turn = m_cutMenu->addAction(PreviewText::kTurnCrop);
  turn->setObjectName(QStringLiteral("mniRotate"));
  m_exitTimer = new QTimer(this);
  m_exitTimer->setObjectName(QStringLiteral("tmrExit"));
  m_exitTimer->setSingleShot(true);
  m_exitTimer->setInterval(m_timings.exitHoldMs);
  // Built after the view, the panels and the paper box because it receives their pointers. wire()
  // comes last, since it connects all of them to the controller.
  m_controller = new PreviewController({this, m_view, m_paper, m_framePanel, m_tool, m_cut}, m_photos, m_hooks,
                                       prompter, m_frames, this);
  connect(turn, &QAction::triggered, m_controller, &PreviewController::turnCrop);
  wire();
}

// When the form is destroyed while still open, closeEvent has not run, so the filter is taken off
// here before the members it uses go away.
TfrmPreview::~TfrmPreview() {
  if (m_open) {
    qApp->removeEventFilter(this);
  }
}

void TfrmPreview::buildToolPanel() {
  m_tool = new QWidget(this);
  m_tool->setObjectName(QStringLiteral("pnlTool"));
  m_tool->setAttribute(Qt::WA_StyledBackground);
  m_tool->setStyleSheet(QStringLiteral("#pnlTool { background: rgba(40, 40, 40, 200); border-radius: 6px; }"));
  auto* row = new QHBoxLayout(m_tool);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(14);
  // The commands passed in read m_controller when the label is clicked, not now: it is still null
  // while the panel is being built.
  const auto label = [this, row](const char* name, const QString& text, auto command) {
    auto* l = new PreviewLabel(QString::fromLatin1(name), text, m_tool);
    row->addWidget(l);
    connect(l, &PreviewLabel::clicked, this, command);
    return l;
  };
  label("alblPrev", PreviewText::kPrev, [this] { m_controller->step(-1); });
  label("alblNext", PreviewText::kNext, [this] { m_controller->step(1); });
  label("alblLRotate", PreviewText::kRotateLeft, [this] { m_controller->rotate(-1); });
  label("alblRRotate", PreviewText::kRotateRight, [this] { m_controller->rotate(1); });
  label("alblZoomIn", PreviewText::kZoomIn, [this] { m_controller->resizeCrop(1); });
  label("alblZoomOut", PreviewText::kZoomOut, [this] { m_controller->resizeCrop(-1); });
  label("alblDel", PreviewText::kDelete, [this] { m_controller->deletePhoto(); });
  m_cut = label("alblCut", PreviewText::kCut, [this] { m_controller->toggleCrop(); });
  label("alblPrint", PreviewText::kPrint, [this] { m_controller->print(); });
  m_paper = new QComboBox(m_tool);
  m_paper->setObjectName(QStringLiteral("cbbPaper"));
  m_paper->setFocusPolicy(Qt::NoFocus);
  // Items keep the table's order, so the combo index is the index into PaperSizeNames. They are
  // added before wire() connects currentIndexChanged, because the first item moves the index from
  // -1 to 0 and would otherwise count as a choice.
  for (const QString& name : PaperSizeNames) {
    m_paper->addItem(name);
  }
  row->addWidget(m_paper);
  m_qrcode = new QCheckBox(PreviewText::kPrintQrcode, m_tool);
  m_qrcode->setObjectName(QStringLiteral("chkPrintQrcode"));
  m_qrcode->setFocusPolicy(Qt::NoFocus);
  m_qrcode->setStyleSheet(QStringLiteral("color: white;"));
  row->addWidget(m_qrcode);
  m_tool->adjustSize();
}

void TfrmPreview::wire() {
  connect(m_paper, &QComboBox::currentIndexChanged, m_controller, &PreviewController::paperChosen);
  connect(m_qrcode, &QCheckBox::toggled, this, [](bool checked) {
    EditClientConfig([checked](TClientConfig& config) { config.PrintQrcode = checked; });
    SaveConfig();
  });
  m_framePanel->onChoose = [this](const QString& path) { m_controller->chooseFrame(path); };
  // The press starts the single-shot timer and the release stops it, so this route closes the
  // window only when the button is held for the full interval.
  connect(m_view, &PreviewView::exitCornerPressed, m_exitTimer, qOverload<>(&QTimer::start));
  connect(m_view, &PreviewView::exitCornerReleased, m_exitTimer, &QTimer::stop);
  connect(m_exitTimer, &QTimer::timeout, this, &QWidget::close);
  connect(m_view, &PreviewView::backgroundClicked, this, &QWidget::close);
  connect(m_view, &PreviewView::rightClicked, this, [this](QPoint globalPos) {
    if (m_view->cropVisible()) {
      m_cutMenu->popup(globalPos);
    } else {
      close();
    }
  });
  connect(m_view, &PreviewView::doubleClicked, m_controller, &PreviewController::commitCrop);
  connect(m_view, &PreviewView::wheelStep, m_controller, &PreviewController::step);
  connect(m_view, &PreviewView::cropMoved, m_controller, &PreviewController::moveCrop);
  // The close is queued for the next turn of the event loop, so the controller command that asks
  // for it can return before closeEvent tears things down.
  m_controller->closeRequested = [this] { QTimer::singleShot(0, this, &QWidget::close); };

  const auto group = [this] { return m_hooks.currentGroup ? m_hooks.currentGroup() : 0; };
  m_slideshow->enabled = [] { return ClientConfig().EnablePicShow; };
  m_slideshow->idleSeconds = [] { return ClientConfig().PicShowTime; };
  // PicShowMode 0 offers the whole list; any other value offers just the photos whose Tag is the
  // current group. currentPosition must apply the same test, or its result would not index this
  // list.
  m_slideshow->photoPaths = [this, group] {
    const bool wholeList = ClientConfig().PicShowMode == 0;
    QStringList paths;
    for (const auto& photo : m_photos) {
      if (wholeList || photo->Tag == group()) {
        paths.append(photo->FileName);
      }
    }
    return paths;
  };
  // Counts the offered photos before the current one. With tags 1, 2, 1, 2, group 2 and photo
  // index 3, only index 1 counts, giving position 1, the second of the group's two photos. If the
  // current photo is outside the group, the result points at the next one that belongs to it, or
  // equals the list's length when none follows.
  m_slideshow->currentPosition = [this, group] {
    const bool wholeList = ClientConfig().PicShowMode == 0;
    int position = 0;
    for (int i = 0; i < m_controller->photoIndex() && i < m_photos.size(); ++i) {
      position += wholeList || m_photos.at(i)->Tag == group() ? 1 : 0;
    }
    return position;
  };
}

void TfrmPreview::open(int photoIndex) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(screen->geometry());
  }
  const TClientConfig config = ClientConfigSnapshot();
  m_cut->setEnabled(config.PrintMode == 1);
  {
    // Loading the saved value must not look like a toggle by the operator, which would write the
    // configuration again.
    const QSignalBlocker block(m_qrcode);
    m_qrcode->setChecked(config.PrintQrcode);
  }
  m_framePanel->setFrameFiles(m_hooks.frameFiles ? m_hooks.frameFiles() : QStringList());
  layoutPanels();
  // open() may be called again while the window is up; the filter is then already in place.
  if (!m_open) {
    qApp->installEventFilter(this);
    m_open = true;
  }
  show();
  raise();
  activateWindow();
  // The layout is settled by now, so the photo is opened with the view at its full size. The
  // slideshow is armed afterwards because its position comes from the controller's photo index.
  m_controller->open(photoIndex);
  m_slideshow->armOnShow();
}

// While open, the result is read live from the controller, with paper 0 when there is no photo.
// After closing, it is the copy closeEvent stored.
PreviewOutcome TfrmPreview::outcome() const {
  PreviewOutcome result = m_lastOutcome;
  if (m_open) {
    const PhotoRecord* shown = m_controller->photo();
    result = {m_controller->changed(), m_controller->photoIndex(), shown != nullptr ? shown->Paper : 0};
  }
  return result;
}

PreviewOutcome TfrmPreview::exec(int photoIndex) {
  QEventLoop loop;
  connect(this, &TfrmPreview::previewClosed, &loop, &QEventLoop::quit);
  open(photoIndex);
  // If the window was closed during open(), previewClosed has already fired and quit() had no
  // running loop to end. Entering the loop now would wait for a signal that has passed.
  if (m_open) {
    loop.exec();
  }
  return m_lastOutcome;
}

void TfrmPreview::layoutPanels() {
  m_view->setGeometry(rect());
  m_tool->adjustSize();
  // Centred along the bottom edge: a panel 800 wide in a window 1920 wide starts at x 560. The
  // frame panel sits above it with a gap of 8 pixels.
  m_tool->move((width() - m_tool->width()) / 2, height() - m_tool->height());
  m_framePanel->move(width() - m_framePanel->width(), height() - m_framePanel->height() - m_tool->height() - 8);
  m_tool->raise();
  m_framePanel->raise();
  if (m_slideshow->isVisible()) {
    m_slideshow->setGeometry(rect());
  }
}

void TfrmPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPanels();
  // Resizes also arrive while the preview is not open, when there is nothing to render.
  if (m_open) {
    m_controller->render();
  }
}

void TfrmPreview::closeEvent(QCloseEvent* event) {
  if (m_open) {
    // Must run while m_open is still true; once it is false, outcome() would just return the
    // previous stored result.
    m_lastOutcome = outcome();
    m_open = false;
    qApp->removeEventFilter(this);
    m_exitTimer->stop();
    m_slideshow->disarm();
    // Rendering under way is waited for before the view lets go of its picture.
    m_controller->renderer().waitForIdle();
    m_view->setPicture({}, {}); // the composed picture is freed with the view's copy
  }
  event->accept();
  QWidget::closeEvent(event);
  Q_EMIT previewClosed();
}

void TfrmPreview::mouseReleaseEvent(QMouseEvent* event) {
  // The form's own background (outside the viewer and the panels).
  if (event->button() == Qt::LeftButton) {
    close();
  }
}

bool TfrmPreview::takesKeys() const {
  // A dialog over the preview (the crop question, the extra-cost picker) keeps its keys.
  const QWidget* modal = QApplication::activeModalWidget();
  // The preview is application modal, so it is normally the active modal widget itself. A
  // different one means a dialog lies on top.
  return m_open && (modal == nullptr || modal == this);
}

// Installed on the application, this sees events for every object. Mouse and wheel input is only
// noted and passed on, while keys are swallowed so that no focused widget reacts to them.
bool TfrmPreview::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::Wheel:
    if (m_open) {
      m_slideshow->noteInput();
    }
    break;
  // Accepting ShortcutOverride tells Qt not to run a shortcut for the key. The press is consumed
  // without acting, since the command runs on release.
  case QEvent::KeyPress:
  case QEvent::ShortcutOverride:
    if (takesKeys()) {
      m_slideshow->noteInput();
      event->accept();
      return true;
    }
    break;
  case QEvent::KeyRelease:
    if (takesKeys()) {
      m_slideshow->noteInput();
      // Consumed here, so it goes no further along its way and acts once.
      onKey(static_cast<QKeyEvent*>(event)->key());
      return true;
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

// Only the key code is compared, so modifiers make no difference: Ctrl+C toggles the crop just as
// C does.
void TfrmPreview::onKey(int key) {
  switch (key) {
  case Qt::Key_Left:
  case Qt::Key_A:
    m_controller->step(-1);
    break;
  case Qt::Key_Right:
  case Qt::Key_D:
    m_controller->step(1);
    break;
  case Qt::Key_Up:
    m_controller->choosePaperStep(-1);
    break;
  case Qt::Key_Down:
    m_controller->choosePaperStep(1);
    break;
  case Qt::Key_Delete:
    m_controller->deletePhoto();
    break;
  case Qt::Key_C:
    m_controller->toggleCrop();
    break;
  case Qt::Key_P:
    m_controller->print();
    break;
  case Qt::Key_R:
    m_controller->rotate(-1);
    break;
  case Qt::Key_T:
    m_controller->rotate(1);
    break;
  case Qt::Key_X:
    m_controller->resizeCrop(-1);
    break;
  case Qt::Key_Z:
    m_controller->resizeCrop(1);
    break;
  default:
    break;
  }
}
