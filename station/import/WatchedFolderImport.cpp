/*
 * Feeds photo files from a folder to the m_importFile callback, by two paths that meet in
 * importOnce. A FolderWatch event brings in one file directly, while a rescan lists the folder and
 * skips files changed too recently, for which it starts the settle timer to list again. importOnce
 * drops paths already in the photo list and files that failed and have not changed since. The
 * callback and Delay can let other events in, so rescan guards against running inside itself and
 * checks active() again after each import.
 */
#include "import/WatchedFolderImport.h"

#include "ClientConfig.h"
#include "Delay.h"
#include "FolderListing.h"
#include "FolderWatch.h"
#include "PhotoList.h"
#include "PhotoStoreNames.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

WatchedFolderImport::WatchedFolderImport(ImportFile importFile, int settleMs, QObject* parent)
    : QObject(parent), m_importFile(std::move(importFile)), m_settleMs(settleMs), m_watch(new FolderWatch(this)),
      m_settleTimer(new QTimer(this)) {
  m_settleTimer->setSingleShot(true);
  connect(m_watch, &FolderWatch::fileArrived, this, &WatchedFolderImport::onFileArrived);
  connect(m_watch, &FolderWatch::rescanNeeded, this, &WatchedFolderImport::rescan);
  connect(m_settleTimer, &QTimer::timeout, this, &WatchedFolderImport::rescan);
}

WatchedFolderImport::~WatchedFolderImport() = default;

bool WatchedFolderImport::active() {
  const TClientConfig& config = ClientConfig();
  return config.MonitorMode == 0 && config.MonitorFolder && !config.MonitorPath.isEmpty();
}

bool WatchedFolderImport::isWatching() const { return !m_watch->root().isEmpty(); }

// The timer is stopped too, or a pending rescan could still fire after the watch is gone.
void WatchedFolderImport::stop() {
  m_watch->stop();
  m_settleTimer->stop();
}

void WatchedFolderImport::apply() {
  stop();
  const TClientConfig& config = ClientConfig();
  if (!config.MonitorFolder || config.MonitorPath.isEmpty()) {
    return;
  }
  // Made in every mode: the timed import and the import button read the same folder.
  QDir().mkpath(watchedPath());
  if (config.MonitorMode != 0) {
    return;
  }
  if (!m_watch->watch(watchedPath())) {
    qWarning("watched folder: cannot watch %s", qPrintable(watchedPath()));
    return;
  }
  // Photos that arrived while nobody watched (the station was off, or had crashed) raise no
  // event: look once at what the folder holds. Photos imported before are known by their source.
  m_settleTimer->start(0);
}

bool WatchedFolderImport::inPhotoList(const QString& path) {
  for (const auto& photo : PhotoList()) {
    // The comparison is exact and case-sensitive, so the path must be spelled as it was when the
    // photo was imported.
    if (photo->SourceName == path) {
      return true;
    }
  }
  return false;
}

QString WatchedFolderImport::watchedPath() {
  const QString configured = ClientConfig().MonitorPath;
  // For example, "/photos//in/" becomes "/photos/in".
  return configured.isEmpty() ? QString() : QDir::cleanPath(configured);
}

bool WatchedFolderImport::underWatchedFolder(const QString& path) {
  return QFileInfo(path).path().toUpper().contains(watchedPath().toUpper());
}

void WatchedFolderImport::importOnce(const QString& path) {
  if (inPhotoList(path)) {
    return;
  }
  // Read before the import, so a file rewritten while it is being imported differs from the stored
  // time and gets another try.
  const QDateTime modified = QFileInfo(path).lastModified();
  const auto failed = m_failed.constFind(path);
  // A file that failed at 10:00 is skipped while its time is still 10:00; once it is saved again
  // at 10:05 it is tried again.
  if (failed != m_failed.constEnd() && failed.value() == modified) {
    return;
  }
  if (m_importFile(path)) {
    m_failed.remove(path);
  } else {
    m_failed.insert(path, modified);
  }
}

QStringList WatchedFolderImport::photosInWatchedFolder() {
  const QString folder = watchedPath();
  if (folder.isEmpty()) {
    return {};
  }
  QStringList photos = FindFilesByExtension(folder, QStringLiteral(".jpg"), true);
  // One matcher serves the whole listing instead of one being made for each file.
  const PhotoStoreMatcher store;
  photos.removeIf([&store](const QString& path) { return store.contains(path); });
  return photos;
}

void WatchedFolderImport::onFileArrived(const QString& path) {
  // The cheap checks come first. Unlike rescan, there is no settle time here: the event itself
  // stands for a finished file.
  if (!active() || !underWatchedFolder(path) || !path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
      IsInPhotoStore(path)) {
    return;
  }
  importOnce(path);
}

void WatchedFolderImport::rescan() {
  if (!active()) {
    return;
  }
  // Window messages are handled between files, so a rescan can be asked for during one.
  if (m_rescanning) {
    m_rescanAgain = true;
    return;
  }
  m_rescanning = true;
  do {
    // Cleared before the listing, so a request that comes in during this pass leads to another
    // one.
    m_rescanAgain = false;
    // With m_settleMs 2000 at 10:00:10 the limit is 10:00:08: a file changed at 10:00:09 waits,
    // one changed at 10:00:08 is taken.
    const QDateTime settled = QDateTime::currentDateTime().addMSecs(-m_settleMs);
    bool unsettled = false;
    const QStringList files = photosInWatchedFolder();
    for (const QString& file : files) {
      // Checked before the time, so a photo already imported does not keep the settle timer going.
      if (inPhotoList(file)) {
        continue;
      }
      if (QFileInfo(file).lastModified() > settled) {
        unsettled = true;
        continue;
      }
      importOnce(file);
      Delay(0);
      // The settings may have changed while events were handled; the rest of the list then no
      // longer applies.
      if (!active()) {
        break;
      }
    }
    if (unsettled) {
      m_settleTimer->start(m_settleMs);
    }
  } while (m_rescanAgain && active());
  m_rescanning = false;
}
