/*
 * Keeps frame pictures in a list ordered by last use. scaled() looks for the finished form and on
 * a miss builds it from decoded(), which looks first too and reads the file only when it has to.
 * Both store their result, so a second size of a frame needs no new decode while the decoded entry
 * remains.
 */
#include "FramePictureCache.h"

#include "BitmapDrawing.h"

#include <QFile>

#include <sys/stat.h>

FramePictureCache& FramePictureCache::shared() {
  static FramePictureCache cache;
  return cache;
}

FramePictureCache::FileStamp FramePictureCache::stampOf(const QString& path) {
  FileStamp stamp;
  struct stat status {};
  // If stat fails the size stays -1, which no existing file has, so pictures stored earlier no
  // longer match.
  if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
    stamp.size = status.st_size;
    stamp.modified = QDateTime::fromMSecsSinceEpoch(qint64{status.st_mtim.tv_sec} * 1000 + status.st_mtim.tv_nsec / 1000000);
    stamp.inode = status.st_ino;
  }
  return stamp;
}

std::optional<QImage> FramePictureCache::find(const QString& path, const FileStamp& stamp, bool turned, QSize size) {
  const QMutexLocker lock(&m_mutex);
  for (qsizetype i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    if (entry.path == path && entry.turned == turned && entry.size == size) {
      if (entry.stamp != stamp) {
        m_entries.removeAt(i); // the file changed since
        return std::nullopt;
      }
      m_entries.move(i, 0);
      // Read from the front because after the move the reference entry names whatever now stands
      // at position i.
      return m_entries.first().picture;
    }
  }
  return std::nullopt;
}

void FramePictureCache::store(Entry entry) {
  const QMutexLocker lock(&m_mutex);
  // Versions of the file other than this one are stale.
  m_entries.removeIf([&entry](const Entry& old) {
    // Other sizes and turns with the same stamp stay; an equal form is replaced, as when two
    // threads missed it together.
    return old.path == entry.path &&
           (old.stamp != entry.stamp || (old.turned == entry.turned && old.size == entry.size));
  });
  m_entries.prepend(std::move(entry));
  // The most recently used entries up to the budget; the newest stays whatever its size.
  qint64 bytes = 0;
  for (qsizetype i = 0; i < m_entries.size();) {
    bytes += m_entries[i].picture.sizeInBytes();
    // With a 128 MB budget and pictures of 100, 35 and 20 MB, the second is dropped and the third
    // still fits.
    if (i > 0 && (bytes > m_maxBytes || i >= m_maxEntries)) {
      bytes -= m_entries[i].picture.sizeInBytes();
      m_entries.removeAt(i);
    } else {
      ++i;
    }
  }
}

ImageResult<QImage> FramePictureCache::decoded(const QString& path) {
  const FileStamp stamp = stampOf(path);
  if (auto cached = find(path, stamp, false, QSize())) {
    return *cached;
  }
  auto picture = DecodeImageFile(path);
  if (!picture) {
    return picture;
  }
  // Premultiplied: the format painting blends fastest.
  picture->convertTo(QImage::Format_ARGB32_Premultiplied);
  {
    // Released before store(), which locks the same non-recursive mutex.
    const QMutexLocker lock(&m_mutex);
    ++m_decodes;
  }
  // A file replaced while it was read is stamped as it was before: the next use reads it again.
  store(Entry{path, stamp, false, QSize(), *picture});
  return picture;
}

ImageResult<QImage> FramePictureCache::scaled(const QString& path, bool turned, QSize size) {
  const FileStamp stamp = stampOf(path);
  if (auto cached = find(path, stamp, turned, size)) {
    return *cached;
  }
  auto picture = decoded(path);
  if (!picture) {
    return picture;
  }
  QImage result = *picture;
  if (turned) {
    RotateBitmap90(result);
  }
  // Compared after the turn, so size describes the turned picture. An empty size leaves it
  // unscaled.
  if (result.size() != size && !size.isEmpty()) {
    result = result.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  store(Entry{path, stamp, turned, size, result});
  return result;
}

void FramePictureCache::clear() {
  const QMutexLocker lock(&m_mutex);
  m_entries.clear();
  m_decodes = 0;
}

int FramePictureCache::decodeCount() const {
  const QMutexLocker lock(&m_mutex);
  return m_decodes;
}
