#pragma once

#include "MountPaths.h"

#include <QDate>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class IPrompter;
class MessagePort;
class QProgressBar;
class QThread;
class StationStatusBar;
class TOfflineData;

// The menu command "发送离线数据": copies the day's offline store to the first removable drive
// (into "Ortivo/yyyyMMdd" there) on a worker thread while the progress bar below the photo list
// and status panel 6 tell the operator to wait. The worker's WM_OFFLINE_COPY reports reach the
// shell's handler through the port, which also shows the final message. One copy at a time.
// UI thread; a child of the main window, which stops the copy at exit.
class OfflineExportController final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(OfflineExportController)

public:
  struct Setup {
    std::shared_ptr<TOfflineData> store;
    MessagePort* port = nullptr;
    IPrompter* prompter = nullptr;
    QProgressBar* progress = nullptr;   // pbOfflineData
    StationStatusBar* status = nullptr; // stsbrInfo
    MountPaths drives;
    std::function<QDate()> today;       // default: the current date
  };

  OfflineExportController(Setup setup, QObject* parent);
  ~OfflineExportController() override;

  // Whether there is anything to copy: the store folder exists.
  [[nodiscard]] bool available() const;
  void sendOffline();
  [[nodiscard]] bool running() const;
  // Asks a running copy to end after its current file and waits for it, serving its reports.
  void stop();

private:
  Setup m_setup;
  std::unique_ptr<QThread> m_thread;
  std::shared_ptr<std::atomic<bool>> m_stop;
};
