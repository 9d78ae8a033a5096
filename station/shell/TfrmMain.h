#pragma once

#include "account/AccountInstaller.h"
#include "shell/MainWindowUi.h"
#include "shell/MessageRouter.h"
#include "printflow/PrintFlowInstaller.h"
#include "shell/ShellHooks.h"
#include "shell/ShellKeys.h"
#include "shell/ShellSequence.h"
#include "shell/ShellState.h"
#include "offline/OfflineInstaller.h"
#include "recovery/RecoveryArea.h"
#include "upload/UploadWorkers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CommandSlots;
class ImportBlink;
class ImportController;
class ThumbnailPages;
class PrintFlow;
class IPrompter;
class KeyboardController;
class LocalRecordDatabase;
class LeaveController;
class MainHttpReplies;
class MessagePort;
class NetworkModeController;
class NetworkModeMarks;
class ShellStartup;
class QMenu;
class QPushButton;
class QTimer;
class RegisterReminder;
class SettingsAccess;
class ShellMessages;
class TrayController;
class ExternalProgramsController;

struct MainWindowOptions {
  int uploadLogIntervalMs = 3'600'000;
  int registerIntervalMs = 7'200'000;
  int importBlinkIntervalMs = 300;
  std::function<bool()> trayAvailable; // default: whether the desktop has a notification area
  IPrompter* prompter = nullptr;       // not owned; default: message boxes over the window
  PrintFlowOptions printFlow;          // printers and pauses of the print flow; default: the station's printers
  AccountOptions account;              // how the account dialogs reach the service; default: TDataTrans
  UploadOptions upload;                // pauses and client B port of the upload workers
  OfflineOptions offline;              // drives and tool file of the offline store
  RecoveryOptions recovery;            // the journal's file, the state writer's pause, the log upload
};

// The station's single full-screen window. It lays out the controls, owns the shell's small
// controllers and wires them together; the photo library, printing and the service plug in
// through hooks(), messages(), commands() and the four start and end sequences.
// UI thread only. Created by main() after core start-up; its end sequence runs once, when
// main() calls FormDestroy() or at the latest in the destructor.
class TfrmMain final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmMain)

public:
  explicit TfrmMain(MainWindowOptions options = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  [[nodiscard]] MainWindowUi& ui() { return m_ui; }
  [[nodiscard]] ShellState& state() { return m_state; }
  [[nodiscard]] ShellHooks& hooks() { return m_hooks; }
  [[nodiscard]] MessageRouter& messages() { return m_router; }
  [[nodiscard]] CommandSlots& commands() { return *m_commands; }
  [[nodiscard]] IPrompter& prompter() { return *m_prompter; }
  [[nodiscard]] NetworkModeMarks& netMarks() { return *m_netMarks; }
  [[nodiscard]] NetworkModeController& network() { return *m_network; }
  [[nodiscard]] MainHttpReplies& replies() { return *m_replies; }
  [[nodiscard]] ShellStartup& startup() { return *m_startup; }
  [[nodiscard]] SettingsAccess& settings() { return *m_settings; }
  [[nodiscard]] LeaveController& leave() { return *m_leave; }
  [[nodiscard]] TrayController& tray() { return *m_tray; }
  [[nodiscard]] ImportBlink& importBlink() { return *m_importBlink; }
  [[nodiscard]] ImportController& import() { return *m_import; }
  [[nodiscard]] ThumbnailPages& pages() { return *m_pages; }
  [[nodiscard]] PrintFlow& printFlow() { return *m_printFlow; }
  [[nodiscard]] UploadWorkers& upload() { return *m_upload; }
  [[nodiscard]] OfflineArea& offline() { return m_offline; }
  [[nodiscard]] RecoveryArea& recovery() { return *m_recovery; }
  [[nodiscard]] RegisterReminder& registerReminder() { return *m_registerReminder; }
  [[nodiscard]] ExternalProgramsController& externalPrograms() { return *m_externalPrograms; }
  [[nodiscard]] QTimer* uploadLogTimer() const { return m_uploadLogTimer; }
  // The window's connection to the local record database, open from the first start step
  // to the last end step; nullptr outside that time.
  [[nodiscard]] LocalRecordDatabase* database() const { return m_database.get(); }
  void openDatabase();
  void closeDatabase();
  [[nodiscard]] QTimer* monitorTimer() const { return m_monitorTimer; }

  // A message port for one worker, delivering into messages() on the UI thread. Owned by the
  // window and alive until the window is destroyed, after every worker has been stopped.
  [[nodiscard]] MessagePort* createPort();

  // The window's sequences; each subsystem adds its steps under their numbers.
  [[nodiscard]] ShellSequence& createSteps() { return m_createSteps; }
  [[nodiscard]] ShellSequence& showSteps() { return m_showSteps; }
  [[nodiscard]] ShellSequence& activateSteps() { return m_activateSteps; }
  [[nodiscard]] ShellSequence& destroySteps() { return m_destroySteps; }

  void FormCreate();
  void FormDestroy();

  // Borderless over the whole primary screen.
  void showOnPrimaryScreen();
  void toggleBars();
  void runShellKey(ShellKey key);
  // Asks ConfirmLeave for the operation and, when the operator may leave, ends the program
  // and then restarts or shuts down the machine.
  void leaveAndPowerOff(bool restart);
  void showHelp();
  // TfrmExit with the caption; true on OK.
  [[nodiscard]] bool showExitDialog(const QString& caption);

Q_SIGNALS:
  // The operator confirmed leaving and the window closed.
  void closed();

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void FormShow();
  void FormActivate();
  void wireTopBar();
  void wireMenus();
  void wireTimers();
  void addShellSteps();
  void installDefaultHooks();
  void routeShellMessages();
  void refreshShellCommands();
  void applyProgramIcon();
  void showFromTray();
  static void popupBelow(QPushButton* button, QMenu* menu);

  MainWindowUi m_ui;
  ShellState m_state;
  ShellHooks m_hooks;
  MessageRouter m_router;
  ShellSequence m_createSteps;
  ShellSequence m_showSteps;
  ShellSequence m_activateSteps;
  ShellSequence m_destroySteps;

  std::unique_ptr<IPrompter> m_ownPrompter;
  IPrompter* m_prompter = nullptr;
  CommandSlots* m_commands = nullptr;
  std::unique_ptr<NetworkModeMarks> m_netMarks;
  std::unique_ptr<LeaveController> m_leave;
  std::unique_ptr<ShellMessages> m_shellMessages;
  std::unique_ptr<NetworkModeController> m_network;
  std::unique_ptr<MainHttpReplies> m_replies;
  std::unique_ptr<ShellStartup> m_startup;
  std::unique_ptr<SettingsAccess> m_settings;
  std::unique_ptr<LocalRecordDatabase> m_database;
  TrayController* m_tray = nullptr;
  KeyboardController* m_keyboard = nullptr;
  ImportBlink* m_importBlink = nullptr;
  ImportController* m_import = nullptr;
  ThumbnailPages* m_pages = nullptr;
  PrintFlow* m_printFlow = nullptr;
  UploadWorkers* m_upload = nullptr;
  OfflineArea m_offline;
  RecoveryArea* m_recovery = nullptr;
  RegisterReminder* m_registerReminder = nullptr;
  ExternalProgramsController* m_externalPrograms = nullptr;
  QTimer* m_uploadLogTimer = nullptr;
  QTimer* m_monitorTimer = nullptr;

  bool m_created = false;
  bool m_destroyed = false;
  bool m_leaveConfirmed = false;
  std::optional<bool> m_powerOffRestart; // set when the program ends for a restart or shutdown
};
