#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One line of /proc/self/mountinfo.
struct MountEntry {
  int mountId = -1;
  int parentId = -1;
  unsigned major = 0; // 0 for tmpfs, overlay, proc and other mounts without a block device
  unsigned minor = 0;
  QString root; // the folder of the filesystem shown at the mount point ("/" unless a bind mount of a subfolder)
  QString mountPoint;
  QString fsType;
  QString source; // e.g. "/dev/sdb1", "tmpfs"
  QString label;  // filled by whoever knows it (see VolumeLabel); never by the parser

  [[nodiscard]] QString deviceNumber() const { return QString::number(major) + u':' + QString::number(minor); }
  bool operator==(const MountEntry& other) const = default;
};

// Pure reading and comparing of the kernel's mount table, so that drive arrival and
// removal can be tested with fixture text. Stateless; any thread.
namespace MountTable {

// Parses the text of /proc/<pid>/mountinfo. Octal escapes (\040 space, \011 tab, \012 newline,
// \134 backslash) are decoded and names are taken as the file system encodes them. Malformed
// lines are skipped.
[[nodiscard]] QList<MountEntry> parse(const QByteArray& mountinfo);

// The first mount, in mount order, of every block device. Later mounts of the same device
// (bind mounts) show the same drive again and are left out; mounts without a block device
// (tmpfs, overlay, proc...) are left out too.
[[nodiscard]] QList<MountEntry> deviceMounts(const QList<MountEntry>& entries);

struct Diff {
  QList<MountEntry> arrivals; // in the order of the new table
  QList<MountEntry> removals; // in the order of the old table
};

// The same device mounted at the same point.
[[nodiscard]] bool sameDrive(const MountEntry& a, const MountEntry& b);

// Entries are the same when their device and mount point are: a drive that moved to another
// mount point counts as removed and arrived again.
[[nodiscard]] Diff diff(const QList<MountEntry>& before, const QList<MountEntry>& now);

} // namespace MountTable
