/*
 * Creates the upload workers as a child of the window and hands the import, the pages, the print
 * flow and the message router their ways to reach them. Work flows in through the hand-over hooks,
 * and reports come back through the routed messages. The hooks hold a plain pointer, so none may
 * be called after the window has deleted its children.
 */
#include "upload/UploadInstaller.h"

#include "ClientConfig.h"
#include "MessagePort.h"
#include "OperationLog.h"
#include "import/ImportController.h"
#include "pages/PagesHooks.h"
#include "pages/ThumbnailPages.h"
#include "printflow/PrintFlow.h"
#include "shell/MessageRouter.h"
#include "shell/TfrmMain.h"
#include "TTransThread.h"
#include "TUploadFileRecord.h"
#include "TUploadPrint.h"

UploadWorkers* InstallUpload(TfrmMain& window, UploadOptions options) {
  const RightPanelUi& right = window.ui().right;
  // Each worker gets a port of its own, so that stopping one can close its port without cutting
  // off the others. The three calls are alike, so their order of evaluation does not matter.
  auto* workers = new UploadWorkers(std::move(options), UploadProgressPanel(right.pbFTPTrans, right.pbFile, right.lblUpload),
                                    window.createPort(), window.createPort(), window.createPort(), &window);

  MessageRouter& messages = window.messages();
  messages.route(WindowMessage::WM_FTP_TASK,
                 [workers](qint64 wParam, const MessagePayload& payload) { workers->onFtpTask(wParam, payload); });
  messages.route(WindowMessage::WM_FTP_IDLE, [workers](qint64, const MessagePayload&) {
    RequestLogSave();
    workers->onFtpIdle();
  });
  // The two record queues have no part in the progress panel, so their idle reports only save the
  // log.
  for (const WindowMessage idle : {WindowMessage::WM_PRINT_RECORDS_IDLE, WindowMessage::WM_UPLOAD_RECORDS_IDLE}) {
    messages.route(idle, [](qint64, const MessagePayload&) { RequestLogSave(); });
  }

  ImportHandOvers& handOvers = window.import().handOvers();
  handOvers.queueUploadRecord = [workers](const QString& record, const QString& folder) {
    workers->queueUploadRecord(record, folder);
  };
  handOvers.queueUpload = [workers](const UploadTask& task) { workers->queueUpload(task); };
  handOvers.uploadQueueLength = [workers] { return workers->ftpQueueLength(); };
  window.pages().hooks().ftpQueueLength = [workers] { return workers->ftpQueueLength(); };
  window.printFlow().setRecordSink(workers);

  LeavePendingWork& pending = window.hooks().pendingWork;
  // The queues are asked at the moment of the call, so the answer counts work added since the
  // installation.
  pending.ftpTransfers = [workers] { return workers->transfers().Count() > 0; };
  pending.printRecords = [workers] { return workers->printRecords().Count() > 0; };
  pending.uploadRecords = [workers] { return workers->uploadRecords().Count() > 0; };

  // A transfer mode chosen in the settings applies from the next photo on.
  window.hooks().settings.settingsClosed.push_back(
      [workers](const SettingsAccess::Change&) { workers->transfers().setMode(ClientConfig().FTPTransmittalMode); });

  window.createSteps().add(19, QStringLiteral("upload workers"), [workers] { workers->start(); });
  window.destroySteps().add(3, QStringLiteral("stop the upload workers"), [workers] { workers->stop(); });
  return workers;
}
