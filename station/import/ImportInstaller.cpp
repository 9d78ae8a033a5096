#include "import/ImportInstaller.h"

#include "shell/ImportBlink.h"
#include "import/ImportController.h"
#include "shell/IPrompter.h"
#include "shell/MessageRouter.h"
#include "MountMonitor.h"
#include "shell/StationStatusBar.h"
#include "shell/TfrmMain.h"

#include <QPushButton>
#include <QTimer>

ImportController* InstallImport(TfrmMain& window, IPageRefresh* pages) {
  MainWindowUi& ui = window.ui();
  ImportWindow controls;
  controls.btnImport = ui.thumbs.btnImport;
  controls.btnSelectAll = ui.thumbs.btnSelectAll;
  controls.btnSearch = ui.thumbs.btnSearch;
  controls.btnPrintCurrentPage = ui.right.btnPrintCurrentPage;
  controls.pbFTPTrans = ui.right.pbFTPTrans;
  controls.pbOfflineData = ui.pbOfflineData;
  controls.dialogParent = &window;
  StationStatusBar* statusBar = ui.stsbrInfo;
  controls.setStatus = [statusBar](StatusPanel panel, const QString& text) { statusBar->setPanelText(panel, text); };
  controls.startImportBlink = [&window] { window.importBlink().start(); };
  controls.importBusyChanged = [&window](bool busy) { window.state().importBusy = busy; };
  controls.repaint = [&window] { window.update(); };
  controls.namePrefix = [&window] { return window.state().namePrefix; };
  controls.tellOperator = [&window](const QString& text) {
    // Shown once the worker's report has been handled: the worker waits for the handler.
    QTimer::singleShot(0, &window, [&window, text] { window.prompter().information(QStringLiteral("提示"), text); });
  };

  ImportHandOvers handOvers;
  handOvers.database = [&window] { return window.database(); };

  auto* controller = new ImportController(controls, pages, handOvers, ImportLogging{}, ImportController::Options{},
                                          &window);
  window.hooks().timedImport = [controller] { controller->onTimedImport(); };
  window.messages().route(WindowMessage::WM_RECOVER_ITEM, [controller](qint64 wParam, const MessagePayload& payload) {
    controller->handleMessage(WindowMessage::WM_RECOVER_ITEM, wParam, payload);
  });

  auto* drives = new MountMonitor(MountPaths{}, controller);
  controller->watchDrives(*drives);
  window.createSteps().add(7, QStringLiteral("drive monitor"), [drives] { drives->start(); });
  window.createSteps().add(13, QStringLiteral("folder watch"), [controller] { controller->applyMonitorSettings(); });
  // Before the account is saved: a running batch takes file numbers, and a number taken
  // after the save would be handed out again on the next start.
  window.destroySteps().add(0, QStringLiteral("stop the import"), [controller] { controller->shutdown(); });
  // A new watched folder or monitor mode takes effect as soon as the settings are closed.
  window.hooks().settings.settingsClosed.push_back(
      [controller](const SettingsAccess::Change&) { controller->applyMonitorSettings(); });
  return controller;
}
