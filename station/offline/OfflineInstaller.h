#pragma once

#include "MountPaths.h"

#include <QDate>

#include <memory>

class OfflineExportController;
class TfrmMain;
class TOfflineData;

// How the window's offline store is made; tests give their own drives and tool file.
struct OfflineOptions {
  MountPaths drives;  // where the removable drive for the copy is looked for
  QString toolFile;   // the offline upload tool copied into the store; default: beside the program
};

// Puts the day's offline store into the main window: made for the account before the upload
// workers (which hand work to it while offline), today's data.xml continued at create step 18,
// the import's offline hand-overs, the menu "发送离线数据" with its copy to a removable drive,
// and at exit the copy stopped and unsaved items written. UI thread.
struct OfflineArea {
  std::shared_ptr<TOfflineData> store;
  OfflineExportController* exporter = nullptr; // a child of the window
};
OfflineArea InstallOffline(TfrmMain& window, OfflineOptions options = {});
