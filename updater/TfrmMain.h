#pragma once

#include "UpdateArchive.h"

#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace Velmark {

struct UpdaterOptions {
  int startDelayMs = 2000;                               // tmrUpDate
  std::chrono::milliseconds stationGrace{10000};         // SIGTERM to SIGKILL
  std::function<void()> stopStation;                     // default: end this folder's Ortivo
  std::function<void()> startStation;                    // default: start this folder's Ortivo
  std::function<void(const UpdateArchive::Progress&)> onProgress; // after the window showed it
};

// The updater's window: waits two seconds, ends the station of its program folder, installs
// the downloaded update (DownloadedUpdate) showing its progress, and closes after a successful
// install. A failure is written to the operation log only and the window stays; closing the
// window, either way, starts the station again. UI thread.
class TfrmMain final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmMain)

public:
  explicit TfrmMain(UpdaterOptions options = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // What the progress label shows for one step.
  [[nodiscard]] static QString progressText(const UpdateArchive::Progress& progress);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void onTimer();
  void showProgress(const UpdateArchive::Progress& progress);

  UpdaterOptions m_options;
  QProgressBar* m_pbOverallBar;
  QProgressBar* m_pbSingleBar;
  QLabel* m_lblFile;
  QTimer* m_tmrUpDate;
  bool m_stationStarted = false;
};

} // namespace Velmark
