#pragma once

#include "MountPaths.h"

#include <QString>

#include <optional>

// Questions about mounted drives. A drive is named by its mount point ("/media/op/CARD",
// no trailing '/'). The paths of the mount table, sysfs and the label links are injectable
// for tests. Stateless; any thread.

// The label of the filesystem mounted at mountPoint (trailing '/' allowed); empty when it
// has none or nothing is mounted exactly there.
[[nodiscard]] QString GetVolumeLabel(const QString& mountPoint, const MountPaths& paths = {});

// The first removable drive in mount order (RemovableDeviceClassifier decides what counts);
// nullopt when none is mounted.
[[nodiscard]] std::optional<QString> FindRemovableDrive(const MountPaths& paths = {});

// Whether a removable drive is mounted at mountPoint (trailing '/' allowed).
[[nodiscard]] bool IsRemovableDrive(const QString& mountPoint, const MountPaths& paths = {});
