#pragma once

#include <QString>

// Where the kernel and udev publish what is mounted and what it is. Tests point these
// at a fixture file and fake trees.
struct MountPaths {
  QString mountinfo = QStringLiteral("/proc/self/mountinfo");
  QString sysRoot = QStringLiteral("/sys");
  QString labelFolder = QStringLiteral("/dev/disk/by-label");
};
