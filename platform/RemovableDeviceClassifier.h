#pragma once

#include "MountTable.h"

#include <QList>
#include <QString>

// Decides from sysfs whether a mounted block device is a removable drive: a USB stick or
// card reader, or an SD card. Stateless apart from the sysfs root; any thread.
//
// The device is found by its number at <sysRoot>/dev/block/<major>:<minor> (a link into
// <sysRoot>/devices, like /sys/class/block/<name>). A partition's disk is the folder above it.
// The device counts as removable when
//  - its disk's "removable" attribute is 1 (card readers, many sticks), or
//  - its canonical sysfs path runs through a USB bus ("/usb"), which catches USB disks that
//    report removable=0, or
//  - it is an MMC block device (mmcblk*) whose card type ("device/type") is "SD". Internal SD
//    slots report removable=0, yet an SD card is what photographers bring; soldered eMMC
//    storage reports "MMC" and stays internal.
class RemovableDeviceClassifier {
public:
  explicit RemovableDeviceClassifier(QString sysRoot = QStringLiteral("/sys"));

  [[nodiscard]] bool isRemovable(const MountEntry& mount) const;

  // The canonical sysfs folder of the whole disk holding the mount's device; empty when unknown.
  [[nodiscard]] QString diskOf(const MountEntry& mount) const;

  // The removable drives of a mount table in mount order: the first mount of each removable
  // device. A disk that also holds the root filesystem (a station booted from a stick) is
  // never offered as a drive.
  [[nodiscard]] QList<MountEntry> removableDrives(const QList<MountEntry>& mountTable) const;

private:
  [[nodiscard]] QString deviceFolder(const MountEntry& mount) const;

  QString m_sysRoot;
};
