/*
 * Creates one UpdateCheck as a child of the window and ties it to the login replies, the message
 * router and the end sequence.
 */
#include "update/UpdateInstaller.h"

#include "shell/MessageRouter.h"
#include "shell/TfrmMain.h"
#include "update/UpdateCheck.h"

UpdateCheck* InstallUpdateCheck(TfrmMain& window) {
  auto* check = new UpdateCheck(window.state(), window.createPort(), &TUpdateThread::DefaultOptions, &window);
  // A login during a running check starts no second one, and the refusal is ignored.
  window.hooks().replies.startUpdateCheck = [check](int softVersion) { (void)check->start(softVersion); };
  window.messages().route(WindowMessage::WM_UPDATE_CHECK, [&window](qint64 wParam, const MessagePayload&) {
    if (wParam == 1) {
      window.state().updateReady = true;
    } else if (wParam == 2) {
      window.state().updateReady = false;
    }
  });
  window.destroySteps().add(3, QStringLiteral("stop the update check"), [check] { check->stop(); });
  return check;
}
