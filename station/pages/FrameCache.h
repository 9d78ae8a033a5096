#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

// Frame pictures for the thumbnail cells. A frame file is decoded once per cell size (at a
// size that serves both orientations in that cell) and kept; the turned and scaled copies a
// cell draws are kept too, so a page of cells with the same frame decodes it once. A frame
// that cannot be decoded is remembered as such and not tried again until clear().
// Thread-safe: one mutex guards both tables; decoding happens outside it.
class FrameCache final {
public:
  explicit FrameCache(int maxScaled = 96) : m_maxScaled(maxScaled) {}

  // The frame at path, turned a quarter when its orientation differs from landscape and
  // scaled to size; null when the file cannot be decoded. cellSize bounds the decode.
  [[nodiscard]] QImage frameFor(const QString& path, QSize cellSize, QSize size, bool landscape);

  // The frame as decoded for a cell (or strip image) of cellSize, unturned; null when it
  // cannot be decoded.
  [[nodiscard]] QImage decoded(const QString& path, QSize cellSize);

  void clear();
  // Decodes since the last clear (for tests and the benchmark).
  [[nodiscard]] int decodeCount() const;

private:
  mutable QMutex m_mutex;
  QHash<QString, QImage> m_decoded; // "path|w|h" of the decode bounds
  QHash<QString, QImage> m_scaled;  // "path|w|h|orientation" of the drawn size
  int m_maxScaled = 96;
  int m_decodes = 0;
};
