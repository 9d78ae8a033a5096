/*
 * Answers drive questions from the mount table as it is at the moment of the call: the table is
 * read, parsed and filtered by the classifier each time, and nothing is cached.
 */
#include "DriveQueries.h"

#include "MountTable.h"
#include "RemovableDeviceClassifier.h"
#include "VolumeLabel.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
QList<MountEntry> removableDrives(const MountPaths& paths) {
  QFile file(paths.mountinfo);
  // An unreadable mount table counts as no drives, so callers see "none found" rather than an
  // error.
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return RemovableDeviceClassifier(paths.sysRoot).removableDrives(MountTable::parse(file.readAll()));
}
} // namespace

QString GetVolumeLabel(const QString& mountPoint, const MountPaths& paths) {
  return VolumeLabel::forMountPoint(mountPoint, paths);
}

std::optional<QString> FindRemovableDrive(const MountPaths& paths) {
  const QList<MountEntry> drives = removableDrives(paths);
  if (drives.isEmpty()) {
    return std::nullopt;
  }
  return drives.front().mountPoint;
}

bool IsRemovableDrive(const QString& mountPoint, const MountPaths& paths) {
  if (mountPoint.isEmpty()) {
    return false;
  }
  // cleanPath drops a trailing '/', which the exact comparison with the table's mount points
  // needs.
  const QString wanted = QDir::cleanPath(mountPoint);
  const QList<MountEntry> drives = removableDrives(paths);
  return std::any_of(drives.cbegin(), drives.cend(), [&](const MountEntry& d) { return d.mountPoint == wanted; });
}
