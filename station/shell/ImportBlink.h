#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class StationStatusBar;

// After an import batch, "照片导入完成,请移除设备!" blinks in the import panel of the status
// bar and then stays. UI thread only; owned by the main window.
class ImportBlink final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ImportBlink)

public:
  static constexpr int kDefaultIntervalMs = 300;
  static constexpr int kBlinks = 20;

  explicit ImportBlink(StationStatusBar* statusBar, int intervalMs = kDefaultIntervalMs, QObject* parent = nullptr);

  // Every batch blinks, not only the first of the run.
  void start();
  [[nodiscard]] QTimer* timer() const { return m_timer; }

private:
  void tick();

  QPointer<StationStatusBar> m_statusBar;
  QTimer* m_timer = nullptr;
  int m_counter = kBlinks;
};
