/*
 * Builds the offline store and its export controller and wires them into the main window. The
 * store is shared by the controller, the import callbacks and the start and end steps, so it lives
 * as long as the last of them. Import fills it through the two hand-over functions, the menu
 * command copies it to a drive, and the end steps stop that copy and save what has changed.
 */
#include "offline/OfflineInstaller.h"

#include "FtpInfo.h"
#include "OperationLog.h"
#include "TOfflineData.h"
#include "UserInfo.h"
#include "import/ImportController.h"
#include "offline/OfflineExportController.h"
#include "shell/CommandSlots.h"
#include "shell/MainWindowUi.h"
#include "shell/TfrmMain.h"

#include <QFileInfo>
#include <QAction>
#include <QMenu>

OfflineArea InstallOffline(TfrmMain& window, OfflineOptions options) {
  const TUserInfo account = UserInfoSnapshot();
  TOfflineData::Options storeOptions;
  storeOptions.toolFile = options.toolFile;
  // Takes a new snapshot on each call, so the store can see a login made after this function ran.
  // The constructor below gets only the values of this moment.
  storeOptions.account = [] {
    const TUserInfo current = UserInfoSnapshot();
    return std::pair{current.mid, current.Password};
  };
  auto store = std::make_shared<TOfflineData>(FtpInfo(), account.Password, account.mid, storeOptions);

  OfflineExportController::Setup exportSetup;
  exportSetup.store = store;
  exportSetup.port = window.createPort();
  exportSetup.prompter = &window.prompter();
  exportSetup.progress = window.ui().pbOfflineData;
  exportSetup.status = window.ui().stsbrInfo;
  exportSetup.drives = options.drives;
  // Owned by the window as its parent; the lambdas below therefore keep a plain pointer and must
  // not outlive the window.
  auto* exporter = new OfflineExportController(std::move(exportSetup), &window);

  // The copy is offered while the day's store folder exists.
  QAction* menu = window.ui().menus.mniSendOffline;
  CommandSlots& commands = window.commands();
  commands.bind(menu, [exporter] { exporter->sendOffline(); });
  auto refreshMenu = [menu, exporter, &commands] { commands.setAllowed(menu, exporter->available()); };
  // Checked each time the menu opens, because the folder can appear during the run, after the
  // program started without one. The action is the context object, so the connection ends with it.
  QObject::connect(window.ui().menus.pmSystem, &QMenu::aboutToShow, menu, refreshMenu);

  // Only today's store is continued; an earlier day's folder is never loaded or resent.
  window.createSteps().add(18, QStringLiteral("offline store"), [store, refreshMenu] {
    // Without a data file the store stays as constructed; the menu is refreshed in both cases.
    if (QFileInfo::exists(store->dataFile())) {
      (void)store->Load(store->dataFile(), false);
    }
    refreshMenu();
  });

  // The records are saved at once as well: nothing else writes the store before the next add.
  ImportHandOvers& handOvers = window.import().handOvers();
  // The lambdas hold the store by shared pointer, so the import can call them without regard to
  // who else still keeps it.
  handOvers.addOfflineUploadRecord = [store](const QString& record) { (void)store->AddUploadRecord(record, true, true); };
  handOvers.addOfflineUploadFile = [store](const UploadTask& task) { (void)store->AddFileTransfer(task, true, true); };


  // The wait for the worker happens in this step, while the window and its progress widgets still
  // exist; the controller's destructor then finds no thread left.
  window.destroySteps().add(2, QStringLiteral("stop the offline copy"), [exporter] { exporter->stop(); });
  window.destroySteps().add(4, QStringLiteral("save the offline store"), [store] { store->SaveIfChanged(); });
  return {store, exporter};
}
