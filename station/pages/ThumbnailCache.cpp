/*
 * Serves decoded images from a cache shared under one mutex, going back to the file whenever its
 * modification time or size differs from the stored entry.
 */
#include "pages/ThumbnailCache.h"

#include "PhotoLoader.h"

#include <QFileInfo>
#include <QMutexLocker>

QImage ThumbnailCache::load(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    return {};
  }
  const QDateTime modified = info.lastModified();
  const qint64 size = info.size();
  {
    QMutexLocker lock(&m_mutex);
    if (const Entry* entry = m_cache.object(path); entry && entry->modified == modified && entry->size == size) {
      return entry->image;
    }
  }
  // The time and size were read before decoding, so a file rewritten meanwhile fails the
  // comparison at the next load. Two threads missing the same path may both decode it; the later
  // insert replaces the earlier.
  auto decoded = DecodeImageFile(path);
  if (!decoded) {
    return {};
  }
  QImage image = std::move(*decoded);
  image.convertTo(QImage::Format_RGB32);
  // The cost is in kilobytes: 200 by 150 pixels at 4 bytes make 117. At least 1 is charged, so
  // tiny images count too.
  const qsizetype kilobytes = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
  QMutexLocker lock(&m_mutex);
  m_cache.insert(path, new Entry{image, modified, size}, kilobytes);
  return image;
}

void ThumbnailCache::forget(const QString& path) {
  QMutexLocker lock(&m_mutex);
  m_cache.remove(path);
}

void ThumbnailCache::clear() {
  QMutexLocker lock(&m_mutex);
  m_cache.clear();
}
