/*
 * Asks statx for birth and change time in one call and converts the one chosen to a UTC QDateTime.
 */
#include "FileBirthTime.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
QDateTime fromTimestamp(const struct statx_timestamp& stamp) {
  // Nanoseconds are cut to whole milliseconds: 5 s and 1,999,999 ns give 5001.
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1'000'000, Qt::UTC);
}
} // namespace

namespace FileBirthTime {

std::optional<QDateTime> of(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct statx info {};
  if (name.isEmpty() || ::statx(AT_FDCWD, name.constData(), 0, STATX_BTIME | STATX_CTIME, &info) != 0) {
    return std::nullopt;
  }
  // The kernel sets a mask bit only for fields it filled in, so stx_btime means nothing without
  // STATX_BTIME.
  if ((info.stx_mask & STATX_BTIME) != 0) {
    return fromTimestamp(info.stx_btime);
  }
  return fromTimestamp(info.stx_ctime);
}

} // namespace FileBirthTime
