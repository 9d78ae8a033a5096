#pragma once

#include "MountPaths.h"

#include <QString>

// Volume labels as udev publishes them: links in /dev/disk/by-label named by the label
// (unsafe characters written as \xNN) pointing at the device node. Any thread.
namespace VolumeLabel {

// The label of the device node (e.g. "/dev/sdb1"); empty when it has none.
[[nodiscard]] QString forDevice(const QString& deviceNode, const QString& labelFolder);

// The label of the filesystem mounted at mountPoint (with or without a trailing '/');
// empty when nothing is mounted exactly there or it has no label.
[[nodiscard]] QString forMountPoint(const QString& mountPoint, const MountPaths& paths = {});

} // namespace VolumeLabel
