#pragma once

#include "PhotoLoader.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QString>

// The frame pictures of printed sheets, decoded once per frame file and kept ready in the
// form a sheet draws them: turned a quarter when the photo stands across the frame, scaled to
// the window it covers, premultiplied for blending. A station prints the same few frames all
// day; a frame is decoded again only when its file changes (size, modification time or
// identity). Bounded in entries and bytes (a frame scaled for an A4 page at 300 dpi takes
// 35 MB): the least recently used entries go first.
// Thread-safe: one mutex guards the entries; decoding and scaling happen outside it.
class FramePictureCache final {
public:
  explicit FramePictureCache(qint64 maxBytes = qint64{128} * 1024 * 1024, int maxEntries = 8)
      : m_maxBytes(maxBytes), m_maxEntries(maxEntries) {}

  // The cache the page composer uses.
  static FramePictureCache& shared();

  // The frame file decoded (the error when it exists but cannot be decoded).
  [[nodiscard]] ImageResult<QImage> decoded(const QString& path);
  // The frame turned as asked and scaled to `size` pixels.
  [[nodiscard]] ImageResult<QImage> scaled(const QString& path, bool turned, QSize size);

  void clear();
  // Decodes since construction or the last clear (for tests and the benchmark).
  [[nodiscard]] int decodeCount() const;

private:
  // What tells one version of a file from the next.
  struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    quint64 inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  struct Entry {
    QString path;
    FileStamp stamp;
    bool turned = false;
    QSize size; // invalid: the decoded picture
    QImage picture;
  };

  [[nodiscard]] static FileStamp stampOf(const QString& path);
  [[nodiscard]] std::optional<QImage> find(const QString& path, const FileStamp& stamp, bool turned, QSize size);
  void store(Entry entry);

  mutable QMutex m_mutex;
  QList<Entry> m_entries; // most recently used first
  qint64 m_maxBytes;
  int m_maxEntries;
  int m_decodes = 0;
};
