#pragma once

#include "MountPaths.h"
#include "MountTable.h"
#include "RemovableDeviceClassifier.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Reports removable drives as they are mounted and unmounted. The kernel flags the mount
// table file as exceptional (POLLPRI) whenever it changes; the monitor then re-reads it,
// keeps the removable drives (RemovableDeviceClassifier) and compares them with the last
// reading. Drives already mounted when start() runs are the baseline, not arrivals.
//
// Lives on the thread that creates it (the UI thread); its signals are emitted there.
class MountMonitor final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MountMonitor)

public:
  explicit MountMonitor(MountPaths paths = {}, QObject* parent = nullptr);
  ~MountMonitor() override;

  // Reads the baseline and starts watching. False when the mount table cannot be opened;
  // rescan() still works then.
  bool start();

  // Re-reads the mount table and emits the changes since the last reading.
  void rescan();

  // The removable drives of the last reading, in mount order, labels filled.
  [[nodiscard]] QList<MountEntry> drives() const { return m_drives; }

Q_SIGNALS:
  void arrived(const QString& mountPoint, const QString& label);
  void removed(const QString& mountPoint);

private:
  void onMountTableChanged();
  void update(const QByteArray& mountinfo, bool report);

  MountPaths m_paths;
  RemovableDeviceClassifier m_classifier;
  QList<MountEntry> m_drives;
  int m_fd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
};
