/*
 * Serves frame pictures in two stages, each with its own table: decoded() keeps one decode per
 * file and square bound, and frameFor() turns and scales that to the size drawn. Both look up
 * under the mutex, let it go for the slow work and take it again to store. Two threads that miss
 * the same key together may therefore both do the work, and the later result replaces the earlier
 * one.
 */
#include "pages/FrameCache.h"

#include "PhotoGeometry.h"
#include "PhotoLoader.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTransform>

namespace {
QString sizeKey(const QString& path, QSize size) {
  return QStringLiteral("%1|%2|%3").arg(path).arg(size.width()).arg(size.height());
}
} // namespace

QImage FrameCache::decoded(const QString& path, QSize cellSize) {
  // Large enough for either orientation of the frame in this cell.
  const int side = qMax(cellSize.width(), cellSize.height());
  // Cells of 300 by 200 and of 200 by 300 both get bounds of 300 by 300, and so share one entry.
  const QSize bounds(side, side);
  const QString key = sizeKey(path, bounds);
  {
    QMutexLocker lock(&m_mutex);
    const auto found = m_decoded.constFind(key);
    if (found != m_decoded.cend()) {
      return *found;
    }
  }
  QImage image;
  if (auto result = DecodeImageFileScaled(path, bounds)) {
    image = std::move(*result);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  } else {
    qWarning().noquote() << "frame not shown:" << result.error().reason;
  }
  QMutexLocker lock(&m_mutex);
  ++m_decodes;
  m_decoded.insert(key, image); // a null image remembers the failure
  return image;
}

QImage FrameCache::frameFor(const QString& path, QSize cellSize, QSize size, bool landscape) {
  if (path.isEmpty() || size.isEmpty()) {
    return {};
  }
  const QString key = sizeKey(path, size) + (landscape ? QStringLiteral("|L") : QStringLiteral("|P"));
  {
    QMutexLocker lock(&m_mutex);
    const auto found = m_scaled.constFind(key);
    if (found != m_scaled.cend()) {
      return *found;
    }
  }
  // The mutex must be free here: decoded() locks it too, and a QMutex locked twice by one thread
  // deadlocks.
  QImage frame = decoded(path, cellSize.isEmpty() ? size : cellSize);
  if (frame.isNull()) {
    return {};
  }
  if (IsLandscape(frame.size()) != landscape) {
    frame = frame.transformed(QTransform().rotate(90));
  }
  frame = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QMutexLocker lock(&m_mutex);
  if (m_scaled.size() >= m_maxScaled) {
    m_scaled.clear(); // cells of one layout use few sizes; start over rather than track age
  }
  m_scaled.insert(key, frame);
  return frame;
}

void FrameCache::clear() {
  QMutexLocker lock(&m_mutex);
  m_decoded.clear();
  m_scaled.clear();
  m_decodes = 0;
}

int FrameCache::decodeCount() const {
  QMutexLocker lock(&m_mutex);
  return m_decodes;
}
