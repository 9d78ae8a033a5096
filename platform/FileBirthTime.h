#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The creation time of a file. Linux keeps it only on some filesystems and only statx()
// reports it. Any thread.
namespace FileBirthTime {

// The birth time when statx provides it, else the inode change time (the nearest the
// filesystem knows); nullopt when the file cannot be found. Follows symbolic links.
[[nodiscard]] std::optional<QDateTime> of(const QString& path);

} // namespace FileBirthTime
