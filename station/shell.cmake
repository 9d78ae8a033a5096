# The station's shell: main window layout and skin, menus, keys, tray, timers, start and end
# sequences, leaving the program, external programs and the small dialogs.
target_sources(ortivo_station PRIVATE
  CommandSlots.cpp CommandSlots.h
  ExternalProgramRunner.cpp ExternalProgramRunner.h
  ExternalProgramsController.cpp ExternalProgramsController.h
  ImportBlink.cpp ImportBlink.h
  IPrompter.h
  KeyboardController.cpp KeyboardController.h
  LeaveController.cpp LeaveController.h
  LogTableModel.cpp LogTableModel.h
  LogTextExport.cpp LogTextExport.h
  MainHttpReplies.cpp MainHttpReplies.h
  MainMenusUi.cpp MainMenusUi.h
  MainReply.cpp MainReply.h
  MainWindowTexts.h
  MainWindowUi.cpp MainWindowUi.h
  MessageBoxPrompter.cpp MessageBoxPrompter.h
  MessageRouter.cpp MessageRouter.h
  NetworkModeController.cpp NetworkModeController.h
  NetworkModeMarks.cpp NetworkModeMarks.h
  PrintTaskListView.cpp PrintTaskListView.h
  ReceiptMode.cpp ReceiptMode.h
  RegisterReminder.cpp RegisterReminder.h
  RightPanelUi.cpp RightPanelUi.h
  SettingsAccess.cpp SettingsAccess.h
  ShellHooks.h
  ShellKeys.cpp ShellKeys.h
  ShellMessages.cpp ShellMessages.h
  ShellSequence.cpp ShellSequence.h
  ShellStartup.cpp ShellStartup.h
  ShellState.h
  StationIcon.cpp StationIcon.h
  StationSkin.cpp StationSkin.h
  StationStatusBar.cpp StationStatusBar.h
  StatusTexts.cpp StatusTexts.h
  TfrmExit.cpp TfrmExit.h
  TfrmHelp.cpp TfrmHelp.h
  TfrmHint.cpp TfrmHint.h
  TfrmLog.cpp TfrmLog.h
  TfrmMain.cpp TfrmMain.h
  ThumbArea.cpp ThumbArea.h
  ThumbListUi.cpp ThumbListUi.h
  TopBarUi.cpp TopBarUi.h
  TrayController.cpp TrayController.h
  UiFactory.cpp UiFactory.h
  UploadProgressPanel.cpp UploadProgressPanel.h
)
