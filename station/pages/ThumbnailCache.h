#pragma once

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QString>

// Decoded thumbnail files, so that refilling a page (after every click) and paging back
// and forth do not decode the same files again. An entry is found by path and checked
// against the file's size and modification time, so a rebuilt thumbnail is read anew.
// Thread-safe (one mutex); decoding happens outside it.
class ThumbnailCache final {
public:
  explicit ThumbnailCache(int maxKilobytes = 160 * 1024) : m_cache(maxKilobytes) {}

  // The decoded thumbnail; null when the file is missing or cannot be decoded.
  [[nodiscard]] QImage load(const QString& path);
  void forget(const QString& path);
  void clear();

private:
  struct Entry {
    QImage image;
    QDateTime modified;
    qint64 size = 0;
  };
  QMutex m_mutex;
  QCache<QString, Entry> m_cache;
};
