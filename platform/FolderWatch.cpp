/*
 * Turns inotify events from a folder tree into fileArrived and rescanNeeded signals. watch() opens
 * one non-blocking inotify descriptor, registers the folders and attaches a socket notifier, which
 * calls readEvents() when events wait. An event carries only a watch descriptor and a bare name,
 * so m_folders is needed to rebuild the full path. stop() undoes all this and also runs at the
 * start of watch().
 */
#include "FolderWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_ONLYDIR;

QString withoutTrailingSlash(QString path) {
  // The size check keeps the root folder "/" from becoming an empty string.
  while (path.size() > 1 && path.endsWith(u'/')) {
    path.chop(1);
  }
  return path;
}

} // namespace

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {}

FolderWatch::~FolderWatch() { stop(); }

void FolderWatch::stop() {
  // The notifier goes before the descriptor is closed, so it cannot monitor a closed or reused
  // number.
  m_notifier.reset();
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  m_folders.clear();
  m_root.clear();
}

bool FolderWatch::watch(const QString& root) {
  stop();
  if (!QFileInfo(root).isDir()) {
    return false;
  }
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) {
    qWarning("folder watch: inotify unavailable: %s", qPrintable(QString::fromLocal8Bit(strerror(errno))));
    return false;
  }
  m_root = withoutTrailingSlash(root);
  addTree(m_root);
  // addFolder only logs a failure, so an empty map is how watch() learns that no folder could be
  // registered.
  if (m_folders.isEmpty()) {
    stop();
    return false;
  }
  m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &FolderWatch::readEvents);
  return true;
}

void FolderWatch::addFolder(const QString& folder) {
  const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
  if (wd < 0) {
    qWarning("folder watch: cannot watch %s: %s", qPrintable(folder), qPrintable(QString::fromLocal8Bit(strerror(errno))));
    return;
  }
  // inotify returns the same descriptor for a folder it already watches, so adding a tree again
  // overwrites entries instead of duplicating them.
  m_folders.insert(wd, folder);
}

void FolderWatch::addTree(const QString& folder) {
  addFolder(folder);
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    addFolder(it.next());
  }
}

void FolderWatch::readEvents() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool rescan = false;
  for (;;) {
    const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
    // With the queue empty, the non-blocking read returns -1, which ends the loop instead of
    // freezing the thread.
    if (length <= 0) {
      break;
    }
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Events vary in length: a header plus len bytes of padded name. The offset moves on here,
      // before any continue below can skip it.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were lost, perhaps the creation of folders: watch whatever is there now.
        const QString root = m_root;
        addTree(root);
        rescan = true;
        continue;
      }
      // The kernel reports that this watch is gone, for example after its folder was deleted, so
      // the mapping is dropped.
      if (event->mask & IN_IGNORED) {
        m_folders.remove(event->wd);
        continue;
      }
      const QString folder = m_folders.value(event->wd);
      // Events about a watched folder itself have no name, so len is 0 and there is no path to
      // build.
      if (folder.isEmpty() || event->len == 0) {
        continue;
      }
      const QString path = folder + u'/' + QFile::decodeName(event->name);
      if (event->mask & IN_ISDIR) {
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
          addTree(path);
          rescan = true;
        }
        continue;
      }
      if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
        Q_EMIT fileArrived(path);
      }
    }
  }
  // Sent once after the queue is drained, however many folders appeared in the batch.
  if (rescan) {
    Q_EMIT rescanNeeded();
  }
}
