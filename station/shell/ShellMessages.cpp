/*
 * Turns messages from background work into changes on the main window: status bar texts, the
 * shared progress bar, prompts and requests to save the log. install() registers one handler per
 * message with the router, and each handler reads its step from wParam or from the payload.
 * Update, offline copy and recovery all write to the same status bar, and the last two also share
 * pbOfflineData, so one can overwrite what the other shows.
 */
#include "shell/ShellMessages.h"

#include "shell/IPrompter.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowUi.h"
#include "shell/MessageRouter.h"
#include "OperationLog.h"
#include "shell/ShellState.h"
#include "shell/StationStatusBar.h"
#include "shell/UploadProgressPanel.h"

#include <QProgressBar>
#include <QSlider>
#include <QWidget>

ShellMessages::ShellMessages(QWidget* window, MainWindowUi& ui, ShellState& state, IPrompter& prompter,
                             const Hooks& hooks)
    : m_window(window), m_ui(ui), m_state(state), m_prompter(prompter), m_hooks(hooks) {}

// The handlers capture this, so the object must live as long as the router can deliver messages to
// them.
void ShellMessages::install(MessageRouter& router) {
  router.route(WindowMessage::WM_UPDATE_CHECK,
               [this](qint64 wParam, const MessagePayload& payload) { onUpdateCheck(wParam, payload); });
  router.route(WindowMessage::WM_OFFLINE_COPY,
               [this](qint64 wParam, const MessagePayload& payload) { onOfflineCopy(wParam, payload); });
  router.route(WindowMessage::WM_RECOVER_STAGE,
               [this](qint64, const MessagePayload& payload) { onRecoverStage(payload); });
  router.route(WindowMessage::WM_FTP_IDLE, [this](qint64, const MessagePayload&) { onUploadIdle(); });
  // The two record queues only ask for a log save when idle, so their handlers need nothing from
  // this object.
  router.route(WindowMessage::WM_PRINT_RECORDS_IDLE, [](qint64, const MessagePayload&) { RequestLogSave(); });
  router.route(WindowMessage::WM_UPLOAD_RECORDS_IDLE, [](qint64, const MessagePayload&) { RequestLogSave(); });
}

void ShellMessages::onUpdateCheck(qint64 wParam, const MessagePayload& payload) {
  StationStatusBar* status = m_ui.stsbrInfo;
  switch (wParam) {
  case 0:
    status->setPanelText(StatusPanel::ServerVersion, StatusTexts::serverVersion(payload.number()));
    break;
  case 1:
    status->setPanelText(StatusPanel::Update, StatusTexts::updating());
    // repaint() draws at once, whereas update() would wait for the event loop; the new text is
    // thus visible before the prompt appears.
    status->repaint();
    m_prompter.information(MainText::kHintCaption,
                           QStringLiteral("尊敬的用户，软件正在升级，请稍等片刻。\n软件在升级完成后，请重新启动软件，"
                                          "随后即可正常使用，感谢您对软件的支持！"));
    break;
  case 2:
    status->setPanelText(StatusPanel::Update, StatusTexts::updateFailed());
    break;
  case 3:
    status->setPanelText(StatusPanel::Update, StatusTexts::updateDone());
    status->repaint();
    if (m_prompter.question(MainText::kHintCaption, QStringLiteral("升级成功，是否立即重启软件？"))) {
      // Cleared before close(), so that whatever runs during the close already sees the update as
      // finished. If the operator declines, the flag stays as it was.
      m_state.updateRunning = false;
      m_window->close(); // the updater starts once the window is gone
    }
    break;
  default:
    break;
  }
  status->repaint();
}

void ShellMessages::onOfflineCopy(qint64 wParam, const MessagePayload& payload) {
  QProgressBar* bar = m_ui.pbOfflineData;
  if (wParam == 0) {
    bar->show();
    // Each message moves the bar one step, whatever its payload, and stops at the maximum: at 100
    // of 100 a further message leaves 100. The maximum isn't set here, so the one last set on the
    // bar applies.
    bar->setValue(qMin(bar->value() + 1, bar->maximum()));
  } else if (wParam == 1) {
    bar->hide();
    bar->setValue(0);
    m_ui.stsbrInfo->setPanelText(StatusPanel::Update, {});
    // The export names the folder it copied to in the payload.
    m_prompter.information(MainText::kHintCaption, QStringLiteral("离线数据拷贝成功，文件发送至：\n") + payload.text());
  }
}

void ShellMessages::onRecoverStage(const MessagePayload& payload) {
  const qint64 stage = payload.number();
  const auto text = StatusTexts::recoveryStage(stage);
  // A stage without a text ends here, before the status bar or the progress bar is touched.
  if (!text) {
    return;
  }
  m_ui.stsbrInfo->setPanelText(StatusPanel::Recovery, *text);
  QProgressBar* bar = m_ui.pbOfflineData;
  if (stage == 0) {
    const int photos = m_hooks.photosToRestore ? m_hooks.photosToRestore() : 0;
    // At least 1, because a QProgressBar with minimum and maximum both 0 turns into a busy
    // indicator. No photos gives a maximum of 1, 250 photos give 250. The recovery batch below
    // still gets the real count, even 0.
    bar->setMaximum(qMax(1, photos));
    bar->setValue(0);
    bar->show();
    if (m_hooks.addRecoveryBatch) {
      m_hooks.addRecoveryBatch(photos);
    }
  } else if (stage == 5) {
    bar->hide();
    // Only asks for a redraw of the adjustment sliders; their values stay as they are.
    for (QSlider* slider : {m_ui.right.tckbrRed, m_ui.right.tckbrGreen, m_ui.right.tckbrBlue,
                            m_ui.right.tckbrConstrast, m_ui.right.tckbrBrightness}) {
      slider->update();
    }
  }
}

void ShellMessages::onUploadIdle() {
  RequestLogSave();
  // The panel object is a temporary around the three widgets, used for this one reset.
  UploadProgressPanel(m_ui.right.pbFTPTrans, m_ui.right.pbFile, m_ui.right.lblUpload).reset();
}
