/*
 * Keeps the list of mounted removable drives current and signals the differences. The socket
 * notifier and rescan() both lead to update(), which parses the mount table text, filters it
 * through the classifier, compares it with m_drives and then replaces that list. start() uses the
 * same path with reporting off, which sets the baseline silently.
 */
#include "MountMonitor.h"

#include "VolumeLabel.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// procfs reports a size of 0, so read until the end.
QByteArray readDescriptor(int fd) {
  // The descriptor stays open between readings, so each one must seek back to the beginning first.
  QByteArray text;
  char buffer[16384];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    text.append(buffer, n);
  }
  return text;
}
} // namespace

MountMonitor::MountMonitor(MountPaths paths, QObject* parent)
    : QObject(parent), m_paths(std::move(paths)), m_classifier(m_paths.sysRoot) {}

MountMonitor::~MountMonitor() {
  m_notifier.reset();
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

bool MountMonitor::start() {
  // A second call changes nothing, so the baseline and the notifier survive it.
  if (m_fd >= 0) {
    return true;
  }
  m_fd = ::open(QFile::encodeName(m_paths.mountinfo).constData(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) {
    // m_fd stays negative, so a later start() tries to open the table again.
    update(readFile(m_paths.mountinfo), false);
    return false;
  }
  update(readDescriptor(m_fd), false);
  // A Read notifier would fire constantly, because the mount table always counts as readable.
  m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Exception);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &MountMonitor::onMountTableChanged);
  return true;
}

void MountMonitor::rescan() { update(readFile(m_paths.mountinfo), true); }

void MountMonitor::onMountTableChanged() { update(readDescriptor(m_fd), true); }

void MountMonitor::update(const QByteArray& mountinfo, bool report) {
  QList<MountEntry> drives = m_classifier.removableDrives(MountTable::parse(mountinfo));
  // Must run while m_drives still holds the previous reading, which is replaced further down.
  const MountTable::Diff changes = MountTable::diff(m_drives, drives);
  // Labels are read once, on arrival; the old reading keeps those of drives still present.
  for (MountEntry& drive : drives) {
    const auto known = std::find_if(m_drives.cbegin(), m_drives.cend(),
                                    [&](const MountEntry& old) { return MountTable::sameDrive(old, drive); });
    drive.label = known != m_drives.cend() ? known->label : VolumeLabel::forDevice(drive.source, m_paths.labelFolder);
  }
  // Stored before the signals go out, so a slot that calls drives() sees the new state.
  m_drives = std::move(drives);
  if (!report) {
    return;
  }
  for (const MountEntry& gone : changes.removals) {
    Q_EMIT removed(gone.mountPoint);
  }
  for (const MountEntry& added : changes.arrivals) {
    // The diff copied its arrivals before the labels were filled in, so the label has to come from
    // the stored list.
    const auto drive = std::find_if(m_drives.cbegin(), m_drives.cend(),
                                    [&](const MountEntry& d) { return MountTable::sameDrive(d, added); });
    Q_EMIT arrived(added.mountPoint, drive != m_drives.cend() ? drive->label : QString());
  }
}
