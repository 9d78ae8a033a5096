/*
 * Answers questions about one file from its metadata and from the station's write locks.
 */
#include "FileQueries.h"

#include "FileBirthTime.h"
#include "FileWriteLock.h"

#include <QFileInfo>

QDateTime GetFileTime(const QString& path, FileTimeKind kind) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) {
    return {};
  }
  QDateTime time;
  switch (kind) {
  case FileTimeKind::Creation:
    time = FileBirthTime::of(path).value_or(QDateTime());
    break;
  case FileTimeKind::LastWrite:
    time = info.lastModified();
    break;
  case FileTimeKind::LastAccess:
    time = info.lastRead();
    break;
  }
  if (!time.isValid()) {
    return {};
  }
  // The lowest bit is 1 for an odd second, also before 1970, so the time moves to the earlier even
  // second: 1001 becomes 1000.
  const qint64 seconds = time.toSecsSinceEpoch();
  return QDateTime::fromSecsSinceEpoch(seconds - (seconds & 1)).toLocalTime();
}

bool IsFileInUse(const QString& path) { return FileWriteLock::fileInUse(path); }
