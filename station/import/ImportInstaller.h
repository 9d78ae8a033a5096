#pragma once

class IPageRefresh;
class ImportController;
class TfrmMain;

// Puts photo import into the main window: the controller gets the window's controls, status
// bar, ImportBusy and NamePrefix; the timed import, WM_RECOVER_ITEM and the drive monitor are
// wired; the folder watch and the drive monitor start with the window (create steps 7 and
// 13) and the import stops before the photo list goes (destroy step 2). The controller is a
// child of the window. The print flow, uploads, offline store and journal fill
// ImportController::handOvers() when they are installed; the pages call setPages().
// UI thread.
ImportController* InstallImport(TfrmMain& window, IPageRefresh* pages = nullptr);
