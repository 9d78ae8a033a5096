/*
 * Builds the station's main window and ties its parts together. The constructor creates the
 * controllers, fills in default hooks, wires buttons, menus and timers, and then installs the
 * subsystems. After that, worker messages travel through m_router to their handlers, m_hooks holds
 * the functions the parts call in each other, and m_state carries shared flags such as
 * startupDone. FormCreate, FormShow, FormActivate and FormDestroy run the step sequences, of which
 * the activation steps may run many times. Closing goes through closeEvent and m_leave; a restart
 * or shutdown is noted first and carried out at the end of FormDestroy.
 */
#include "shell/TfrmMain.h"

#include "ClientConfig.h"
#include "account/AccountInstaller.h"
#include "shell/CommandSlots.h"
#include "Delay.h"
#include "shell/ExternalProgramsController.h"
#include "shell/ImportBlink.h"
#include "import/ImportInstaller.h"
#include "pages/PagesInstaller.h"
#include "shell/KeyboardController.h"
#include "shell/LeaveController.h"
#include "records/LocalRecordDatabase.h"
#include "shell/MainHttpReplies.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxPrompter.h"
#include "MessagePort.h"
#include "shell/NetworkModeController.h"
#include "shell/NetworkModeMarks.h"
#include "OperationLog.h"
#include "PasswordDigest.h"
#include "printflow/PrintFlowInstaller.h"
#include "settings/SettingsInstaller.h"
#include "preview/PreviewInstaller.h"
#include "statistics/StatisticsInstaller.h"
#include "wifi/WifiInstaller.h"
#include "PhotoList.h"
#include "ProgramFolder.h"
#include "shell/RegisterReminder.h"
#include "shell/ShellMessages.h"
#include "shell/SettingsAccess.h"
#include "shell/ShellStartup.h"
#include "shell/StationIcon.h"
#include "shell/StationStatusBar.h"
#include "SystemActions.h"
#include "shell/TfrmExit.h"
#include "shell/TfrmHelp.h"
#include "shell/TfrmHint.h"
#include "shell/TfrmLog.h"
#include "ThridProgramCatalogue.h"
#include "shell/ThumbArea.h"
#include "shell/TrayController.h"
#include "UserInfo.h"
#include "shell/WindowFit.h"
#include "offline/OfflineInstaller.h"
#include "recovery/RecoveryInstaller.h"
#include "update/UpdateInstaller.h"
#include "upload/UploadInstaller.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

TfrmMain::TfrmMain(MainWindowOptions options, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TfrmMain"));
  setAttribute(Qt::WA_StyledBackground);
  setWindowFlag(Qt::FramelessWindowHint);
  resize(1362, 851);
  m_ui.setup(this);

  // The prompter must be settled before the controllers below, because they are handed a reference
  // to it. One passed in by the caller stays the caller's; otherwise the window owns a message box
  // prompter.
  if (options.prompter != nullptr) {
    m_prompter = options.prompter;
  } else {
    m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
    m_prompter = m_ownPrompter.get();
  }
  m_commands = new CommandSlots(this);
  m_netMarks = std::make_unique<NetworkModeMarks>(m_ui.menus.mniConnected, m_ui.menus.mnioffline, m_ui.menus.mniLocal);
  m_tray = new TrayController(
      this, m_ui.menus.pmIcon, [this] { showFromTray(); }, options.trayAvailable, this);
  m_leave = std::make_unique<LeaveController>(
      m_state, *m_prompter, m_hooks.pendingWork, [this](const QString& caption) { return showExitDialog(caption); },
      [this] { m_tray->hideToBackground(); });
  m_shellMessages = std::make_unique<ShellMessages>(this, m_ui, m_state, *m_prompter, m_hooks.messages);
  m_shellMessages->install(m_router);
  // Takes references to the marks and the command slots, so both must exist by now; the HTTP
  // replies below in turn need this controller.
  m_network = std::make_unique<NetworkModeController>(*m_netMarks, *m_commands, m_ui.menus, m_state, *m_prompter,
                                                      m_hooks.network);
  m_replies = std::make_unique<MainHttpReplies>(m_ui, m_state, *m_prompter, *m_network, m_hooks.replies);
  m_importBlink = new ImportBlink(m_ui.stsbrInfo, options.importBlinkIntervalMs, this);
  m_registerReminder = new RegisterReminder({[] { return ClientConfig().Registered; },
                                             [this] { return m_hooks.showRegisterHint(); },
                                             [this] { m_ui.menus.mniRegister->trigger(); }},
                                            options.registerIntervalMs, this);
  m_externalPrograms = new ExternalProgramsController(m_ui.top.btnThridProgram, m_ui.menus.pmThridProgram,
                                                      *m_prompter, m_hooks.externalPrograms, this);
  m_keyboard = new KeyboardController(
      this,
      {[this] { return m_state.importBusy; }, [this] { return m_hooks.pageCount ? m_hooks.pageCount() : 0; },
       [this](ShellKey key) { runShellKey(key); }},
      this);
  m_keyboard->exemptFromWheel(m_ui.right.lvPrintTask);

  m_uploadLogTimer = new QTimer(this);
  m_uploadLogTimer->setObjectName(QStringLiteral("tmrUploadLog"));
  m_uploadLogTimer->setInterval(options.uploadLogIntervalMs);
  m_monitorTimer = new QTimer(this);
  m_monitorTimer->setObjectName(QStringLiteral("tmrMonitor"));

  // The defaults go in before the subsystems are installed, so a hook that an installer sets
  // replaces the default instead of being overwritten by it.
  installDefaultHooks();
  wireTopBar();
  wireMenus();
  wireTimers();
  routeShellMessages();
  addShellSteps();
  m_startup = std::make_unique<ShellStartup>(*this, *m_network);
  m_startup->addSteps();
  m_settings = std::make_unique<SettingsAccess>(*this, m_hooks.settings);
  // The order of the installers follows what they hand on: the pages need the import controller,
  // and the print flow and pages must both exist before they are connected.
  m_import = InstallImport(*this);
  m_pages = InstallPages(*this, m_import);
  m_printFlow = InstallPrintFlow(*this, std::move(options.printFlow));
  InstallAccount(*this, options.account);
  ConnectPrintFlowToPages(*m_printFlow, *m_pages);
  m_offline = InstallOffline(*this, std::move(options.offline));
  // The upload workers need the offline store, so this must come after InstallOffline has returned
  // it and before options.upload is moved away on the next line.
  options.upload.offline = m_offline.store;
  m_upload = InstallUpload(*this, std::move(options.upload));
  m_recovery = InstallRecovery(*this, std::move(options.recovery));
  InstallUpdateCheck(*this);
  InstallPreview(*this);
  InstallStatistics(*this);
  InstallWifi(*this);
  InstallSettings(*this, *m_printFlow);
}

bool TfrmMain::showExitDialog(const QString& caption) {
  // The dialog lives on the stack, and exec() returns only after it has closed, so its callbacks
  // into this window cannot outlive the call.
  TfrmExit dialog(
      caption,
      [this](const QString& typed) { return m_hooks.exitPasswordAccepted && m_hooks.exitPasswordAccepted(typed); },
      *m_prompter, this);
  // Without a request function no logout could be sent, so the dialog then keeps to the plain
  // password check.
  if (m_hooks.exitLogout.request) {
    dialog.setLogout(m_hooks.exitLogout);
  }
  return dialog.exec() == QDialog::Accepted;
}

void TfrmMain::installDefaultHooks() {
  m_hooks.exitPasswordAccepted = [](const QString& typed) {
    // While logged in to the service the account's password stands in for the local one.
    const TUserInfo account = UserInfoSnapshot();
    // The account's password counts only if the station is both registered and logged in. A
    // registered station that is logged out falls back to the password in the configuration.
    const QString expected =
        ClientConfig().Registered && account.LoggedIn ? account.Password : ClientConfig().Password;
    // An empty stored password matches nothing, so leaving is refused then. The stored values are
    // digests, compared without regard to case: "AB12" equals "ab12".
    return !expected.isEmpty() && PasswordDigest(typed).compare(expected, Qt::CaseInsensitive) == 0;
  };
  m_hooks.powerOff = [](bool restart) {
    (void)ShutdownWindows(restart ? IPowerControl::Mode::Reboot : IPowerControl::Mode::Shutdown);
  };
  m_hooks.helpContacts = [] {
    const TClientConfig& config = ClientConfig();
    return HelpContacts{config.HelpInfo, config.HelpTel, config.HelpQQ, config.HelpPhone, config.HelpAddress};
  };
  m_hooks.showRegisterHint = [this] {
    TfrmHint hint(this);
    return hint.exec() == QDialog::Accepted;
  };
  m_hooks.replies.delay = [](int milliseconds) { Delay(milliseconds); };
  m_hooks.replies.localPrintCounts = [this] {
    // The database is open only between openDatabase() and closeDatabase(); outside that time the
    // five counts are all 0.
    return m_database ? m_database->printedCopies(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                      : std::array<int, 5>{};
  };
  m_hooks.externalPrograms.programs = [] { return ThridPrograms(); };
  m_hooks.externalPrograms.selectedPhotoPaths = [this] {
    // Group 0 is used while no subsystem reports a current group.
    return ExternalProgramsController::selectedPaths(PhotoList(), m_hooks.currentGroup ? m_hooks.currentGroup() : 0);
  };
}

void TfrmMain::routeShellMessages() {
  m_router.route(WindowMessage::WM_HTTP_REPLY,
                 [this](qint64 wParam, const MessagePayload& payload) { m_replies->onReply(wParam, payload); });
  m_router.route(WindowMessage::WM_NET_ERROR, [this](qint64, const MessagePayload&) { m_network->onNetError(); });
  // When the print queue runs dry, the log entry is added before the save is requested, so that
  // this save can include it; the replies are told last.
  m_router.route(WindowMessage::WM_PRINT_IDLE, [this](qint64, const MessagePayload&) {
    AddLog(QStringLiteral("打印任务结束"), kLogSucceeded, 1);
    RequestLogSave();
    m_replies->onPrintQueueIdle();
  });
}

TfrmMain::~TfrmMain() {
  // Covers the case that main() has not run the end sequence. It must happen in the destructor
  // body, while the members the steps use still exist; a repeated call does nothing.
  FormDestroy();
}

MessagePort* TfrmMain::createPort() {
  // Each port feeds the same router, so a message is handled alike whichever worker sent it. The
  // window as parent deletes the port.
  return new MessagePort(
      [this](WindowMessage message, qint64 wParam, const MessagePayload& payload) {
        m_router.dispatch(message, wParam, payload);
      },
      this);
}

void TfrmMain::popupBelow(QPushButton* button, QMenu* menu) {
  // The menu's top left corner lands on the button's lower left one: for a button 32 pixels high
  // that is the point (0, 32) within the button. popup() returns at once, without waiting for a
  // choice.
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TfrmMain::wireTopBar() {
  const TopBarUi& top = m_ui.top;
  connect(top.btnNetState, &QPushButton::clicked, this, [this] { popupBelow(m_ui.top.btnNetState, m_ui.menus.pmNet); });
  connect(top.btnLogin, &QPushButton::clicked, this, [this] { popupBelow(m_ui.top.btnLogin, m_ui.menus.pmLogin); });
  connect(top.btnSet, &QPushButton::clicked, this, [this] { popupBelow(m_ui.top.btnSet, m_ui.menus.pmSystem); });
  connect(top.btnExitWindows, &QPushButton::clicked, this,
          [this] { popupBelow(m_ui.top.btnExitWindows, m_ui.menus.pmExitWindows); });
  connect(top.btnThridProgram, &QPushButton::clicked, m_externalPrograms, &ExternalProgramsController::openMenu);
}

void TfrmMain::wireMenus() {
  const MainMenusUi& m = m_ui.menus;
  // Their dialogs come with the account, settings, Wi-Fi, statistics, offline store, log and
  // printer subsystems, which bind them when they are installed.
  for (QAction* later : {m.mniConnected, m.mniLogin, m.mniRegister, m.mniWifi, m.mniReport, m.mniSendOffline,
                         m.mniPrintSet}) {
    m_commands->declare(later);
  }
  m_commands->bind(m.mnioffline, [this] { m_network->offlineCommand(); });
  // Done just before the menu appears, so the login item reflects the network state of that
  // moment.
  connect(m.pmLogin, &QMenu::aboutToShow, this, [this] { m_network->refreshLoginItem(); });
  m_commands->bind(m.mniConfig, [this] { m_settings->openSettings(); });
  m_commands->bind(m.mniLog, [this] {
    TfrmLog log(*m_prompter, this);
    log.exec();
  });
  m_commands->bind(m.mniClose, [this] { close(); });
  m_commands->bind(m.mniReStart, [this] { leaveAndPowerOff(true); });
  m_commands->bind(m.mniShuntDown, [this] { leaveAndPowerOff(false); });
  m_commands->bind(m.mniHelp, [this] { showHelp(); });
  m_commands->bind(m.mniMin, [this] { m_tray->minimiseByMenu(); });
  m_commands->bind(m.mniShow, [this] {
    // Set before the window is shown, because showEvent would otherwise queue the start-up steps.
    m_state.startupDone = true;
    m_tray->removeIcon();
    showFromTray();
  });
  m_commands->bind(m.mniExit, [this] {
    // Must precede close(), since closeEvent asks m_leave, which works on this same state. Create
    // step 5 resets the flag at start-up.
    m_state.forcedExit = true;
    close();
  });
}

void TfrmMain::wireTimers() {
  // The hook is looked up at each tick, so it may be set after the timer has started; while it is
  // empty the tick does nothing. The monitor timer below works the same way, but gets no interval
  // and is not started here.
  connect(m_uploadLogTimer, &QTimer::timeout, this, [this] {
    if (m_hooks.uploadLogHourly) {
      m_hooks.uploadLogHourly();
    }
  });
  connect(m_monitorTimer, &QTimer::timeout, this, [this] {
    if (m_hooks.timedImport) {
      m_hooks.timedImport();
    }
  });
  m_uploadLogTimer->start();
}

// The numbers leave gaps in which the subsystems place their own steps, so a number is part of the
// start-up order and should not be changed alone.
void TfrmMain::addShellSteps() {
  m_createSteps.add(5, QStringLiteral("clear forced exit"), [this] { m_state.forcedExit = false; });
  m_createSteps.add(6, QStringLiteral("whole primary screen"), [this] {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      setGeometry(screen->geometry());
    }
  });
  m_createSteps.add(9, QStringLiteral("bookmark count"),
                    [this] { m_ui.right.btnPrintBookMark->setText(MainText::kPrintBookMark.arg(0)); });
  m_createSteps.add(15, QStringLiteral("today's local print counts"), [this] { m_replies->showLocalCounts(); });
  m_createSteps.add(20, QStringLiteral("clear resume after login"), [this] { m_state.resumeAfterLogin = false; });
  m_createSteps.add(21, QStringLiteral("program icon"), [this] { applyProgramIcon(); });
  m_createSteps.add(26, QStringLiteral("colour template strip"), [this] {
    m_ui.right.pnlColorTemplate->setEnabled(true);
    const int templates = m_hooks.colorTemplateCount ? m_hooks.colorTemplateCount() : 0;
    // The label stands in for an empty strip: it shows with 0 templates, or with no hook to count
    // them, and is hidden from the first template on.
    m_ui.right.lblColorTemplate->setVisible(templates == 0);
  });

  m_activateSteps.add(1, QStringLiteral("build grid"), [this] {
    if (m_hooks.rebuildGrid) {
      m_hooks.rebuildGrid();
    }
  });
  m_activateSteps.add(3, QStringLiteral("status panel widths"), [this] { m_ui.stsbrInfo->spreadEvenly(width()); });
  m_activateSteps.add(4, QStringLiteral("refill current page"), [this] {
    if (m_hooks.pageCount && m_hooks.pageCount() > 0 && m_hooks.refillCurrentPage) {
      m_hooks.refillCurrentPage();
    }
  });

  // Stops the timers so that no tick starts a timed import, a log upload or a registration
  // reminder while the program is ending.
  m_destroySteps.add(1, QStringLiteral("stop timers"), [this] {
    m_uploadLogTimer->stop();
    m_registerReminder->stop();
    m_monitorTimer->stop();
    m_importBlink->timer()->stop();
  });
}

void TfrmMain::openDatabase() {
  m_database = std::make_unique<LocalRecordDatabase>(ProgramFolder() + QStringLiteral("data"));
}

void TfrmMain::closeDatabase() {
  m_database.reset();
}

void TfrmMain::applyProgramIcon() {
  const QString logo = ProgramFolder() + QStringLiteral("logo.ico");
  QIcon icon;
  if (QFileInfo::exists(logo)) {
    icon = QIcon(logo);
  }
  // Reached with no icon either because logo.ico is absent or because nothing could be taken from
  // it; the built-in icon serves for both.
  if (icon.isNull()) {
    icon = StationIcon::make();
  }
  QApplication::setWindowIcon(icon);
  setWindowIcon(icon);
  m_ui.top.imgIcon->setPixmap(icon.pixmap(24, 24));
}

// An empty hook means that nothing stands behind the command, so its menu item or button is
// disabled. FormCreate calls this after the create steps, so hooks set by those steps count too.
void TfrmMain::refreshShellCommands() {
  m_commands->setAllowed(m_ui.menus.mniReStart, static_cast<bool>(m_hooks.powerOff));
  m_commands->setAllowed(m_ui.menus.mniShuntDown, static_cast<bool>(m_hooks.powerOff));
  m_commands->setAllowed(m_ui.menus.mniHelp, static_cast<bool>(m_hooks.helpContacts));
  m_commands->setAllowed(m_ui.menus.mniConfig, m_settings->available());
  m_ui.top.btnThridProgram->setEnabled(static_cast<bool>(m_hooks.externalPrograms.programs));
}

void TfrmMain::FormCreate() {
  if (m_created) {
    return;
  }
  // Set before the steps run, so a call made from inside one of them returns at once instead of
  // starting the sequence again.
  m_created = true;
  m_createSteps.run();
  refreshShellCommands();
}

void TfrmMain::FormShow() {
  // Two showings in quick succession can queue two calls; once the first has finished, the second
  // ends here.
  if (m_state.startupDone) {
    return;
  }
  m_showSteps.run();
  m_state.startupDone = true;
}

// Runs at the first showing and again each time the window becomes active, so activation steps
// must bear being repeated.
void TfrmMain::FormActivate() {
  m_activateSteps.run();
}

void TfrmMain::FormDestroy() {
  if (m_destroyed) {
    return;
  }
  // Guards against the second call from the destructor after main() has already ended the window.
  m_destroyed = true;
  m_destroySteps.run();
  // Last of all, once everything is saved and every worker has stopped.
  if (m_powerOffRestart && m_hooks.powerOff) {
    m_hooks.powerOff(*m_powerOffRestart);
  }
}

void TfrmMain::showOnPrimaryScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(screen->geometry());
  }
  showFullScreen();
}

void TfrmMain::showFromTray() {
  // Clears just the minimised flag, so a full-screen window comes back full screen.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TfrmMain::toggleBars() {
  // The top bar's state decides for both bars, so they cannot drift apart. The grid is rebuilt
  // because the space left for the photos changes.
  const bool visible = !m_ui.top.pnlTootle->isVisible();
  m_ui.top.pnlTootle->setVisible(visible);
  m_ui.stsbrInfo->setVisible(visible);
  if (m_hooks.rebuildGrid) {
    m_hooks.rebuildGrid();
  }
}

// Keys with a button go through click(), which does nothing on a disabled button, so a key is held
// to the same limits as the mouse. The others call their hook, or do nothing while it is empty.
void TfrmMain::runShellKey(ShellKey key) {
  const auto call = [](const std::function<void()>& hook) {
    if (hook) {
      hook();
    }
  };
  const ThumbListUi& t = m_ui.thumbs;
  switch (key) {
  case ShellKey::None: break;
  case ShellKey::ToggleBars: toggleBars(); break;
  case ShellKey::PrintSelected: m_ui.right.btnPrintSelect->click(); break;
  case ShellKey::Import: t.btnImport->click(); break;
  case ShellKey::Search: t.btnSearch->click(); break;
  case ShellKey::DeleteSelected: call(m_hooks.deleteSelectedByKey); break;
  case ShellKey::DeleteGroup: call(m_hooks.deleteGroupPhotos); break;
  case ShellKey::RotateLeft: t.btnLRotate->click(); break;
  case ShellKey::RotateRight: t.btnRRotate->click(); break;
  case ShellKey::PreviousPage: t.btnPrevPage->click(); break;
  case ShellKey::NextPage: t.btnNext->click(); break;
  case ShellKey::ToggleSelectAll: t.btnSelectAll->click(); break;
  case ShellKey::DeselectGroup: call(m_hooks.deselectGroup); break;
  case ShellKey::UndoGroupMoves: call(m_hooks.undoGroupMoves); break;
  case ShellKey::DissolveGroups: call(m_hooks.dissolveGroups); break;
  }
}

void TfrmMain::leaveAndPowerOff(bool restart) {
  if (!m_hooks.powerOff || !m_leave->ConfirmLeave(restart ? MainText::kRestart : MainText::kShutDown)) {
    return;
  }
  // The choice is only noted here; FormDestroy acts on it after the end steps. Setting
  // m_leaveConfirmed before close() keeps closeEvent from asking the operator a second time.
  m_powerOffRestart = restart;
  m_leaveConfirmed = true;
  close();
}

void TfrmMain::showHelp() {
  if (!m_hooks.helpContacts) {
    return;
  }
  TfrmHelp help(m_hooks.helpContacts(), this);
  help.exec();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Both calls are queued on this window and run in the order they are posted, so the grid is
  // built before the start-up steps begin. Later showings queue neither.
  if (!m_state.startupDone) {
    // A desktop without a window manager never activates the window, and the grid that
    // photos arrive in is built on activation: the first showing builds it too.
    QMetaObject::invokeMethod(this, &TfrmMain::FormActivate, Qt::QueuedConnection);
    // After the window is on screen, so the start-up dialogs appear over it.
    QMetaObject::invokeMethod(this, &TfrmMain::FormShow, Qt::QueuedConnection);
  }
}

void TfrmMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event also comes when the window loses activation, so isActiveWindow() picks out the
  // change that matters.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    FormActivate();
  }
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout is derived from the new size at each resize, and the status panels are spread over
  // the new width to match.
  m_ui.fit(FitWindow(size()));
  m_ui.stsbrInfo->spreadEvenly(width());
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!m_leaveConfirmed && !m_leave->ConfirmLeave(MainText::kExitSystem)) {
    // Ignoring the event keeps the window open and leaves m_leaveConfirmed false, so the next
    // attempt asks again.
    event->ignore();
    return;
  }
  m_leaveConfirmed = true;
  event->accept();
  Q_EMIT closed();
}
