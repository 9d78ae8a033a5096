/*
 * Follows a mount's device number to its sysfs folder, climbs from a partition to its disk, and
 * tests the attributes found there. removableDrives() applies that test to the mount table after
 * working out which disk holds the root filesystem. An unknown device gives an empty path and
 * counts as not removable.
 */
#include "RemovableDeviceClassifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {
// Sysfs values end in a line break, hence the trim. An unreadable attribute gives empty text,
// which matches none of the values tested for.
QByteArray readAttribute(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.read(64).trimmed();
}
} // namespace

RemovableDeviceClassifier::RemovableDeviceClassifier(QString sysRoot) : m_sysRoot(std::move(sysRoot)) {}

QString RemovableDeviceClassifier::deviceFolder(const MountEntry& mount) const {
  // Major number 0 marks mounts with no block device behind them, such as tmpfs.
  if (mount.major == 0) {
    return {};
  }
  return QFileInfo(m_sysRoot + QStringLiteral("/dev/block/") + mount.deviceNumber()).canonicalFilePath();
}

QString RemovableDeviceClassifier::diskOf(const MountEntry& mount) const {
  const QString device = deviceFolder(mount);
  if (device.isEmpty()) {
    return {};
  }
  // Only partitions have this file: ".../sda/sda1" gives ".../sda", while ".../sda" is returned as
  // it is.
  if (QFileInfo::exists(device + QStringLiteral("/partition"))) {
    return QFileInfo(device).path();
  }
  return device;
}

bool RemovableDeviceClassifier::isRemovable(const MountEntry& mount) const {
  const QString device = deviceFolder(mount);
  if (device.isEmpty()) {
    return false;
  }
  const QString disk = diskOf(mount);
  if (readAttribute(disk + QStringLiteral("/removable")) == "1") {
    return true;
  }
  // Only the part below the sysfs root counts, so a test tree's own location cannot match.
  const QString sysRoot = QFileInfo(m_sysRoot).canonicalFilePath();
  const QString below = device.startsWith(sysRoot) ? device.mid(sysRoot.size()) : device;
  if (below.contains(QLatin1String("/usb"))) {
    return true;
  }
  return QFileInfo(disk).fileName().startsWith(QLatin1String("mmcblk")) &&
         readAttribute(disk + QStringLiteral("/device/type")) == "SD";
}

QList<MountEntry> RemovableDeviceClassifier::removableDrives(const QList<MountEntry>& mountTable) const {
  QString systemDisk;
  for (const MountEntry& entry : mountTable) {
    if (entry.mountPoint == QLatin1String("/")) {
      systemDisk = diskOf(entry);
    }
  }
  QList<MountEntry> drives;
  for (const MountEntry& entry : MountTable::deviceMounts(mountTable)) {
    if (!isRemovable(entry)) {
      continue;
    }
    // Disks are compared, not partitions, so the other partitions of the system disk are left out
    // too. When the root's disk is unknown, nothing is excluded here.
    if (!systemDisk.isEmpty() && diskOf(entry) == systemDisk) {
      continue;
    }
    drives.append(entry);
  }
  return drives;
}
