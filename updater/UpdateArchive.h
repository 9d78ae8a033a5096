#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Unpacking an update archive (RAR 4, RAR 5 or zip, through libarchive) into a staging folder.
// Only folders and regular files are unpacked; the whole archive is refused when any entry is
// absolute, climbs out with "..", or is a symbolic link, hard link, device, FIFO or socket, so
// an archive can never write or point outside the folder it is unpacked into. Stored names
// may use '\' as the separator. Any thread.
namespace UpdateArchive {

struct Progress {
  QString entry;        // the current entry's name
  qint64 entryDone = 0; // bytes of the entry written
  qint64 entryTotal = 0;
  qint64 archiveDone = 0; // bytes of the archive file read
  qint64 archiveTotal = 0;
};

struct Result {
  QString error;      // empty on success
  QStringList files;  // the regular files unpacked, relative to the staging folder
  [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Why an entry is refused, or std::nullopt when it may be unpacked. fileType is the entry's
// AE_IF* type; hardlinkTarget is its hard-link target (empty when none).
[[nodiscard]] std::optional<QString> EntryRefusal(const QString& name, unsigned int fileType,
                                                  const QString& hardlinkTarget);
// The name as a relative path with '/' separators, no empty or "." segments.
[[nodiscard]] QString NormalisedName(const QString& name);

// Unpacks archivePath into stagingFolder, which must exist and be empty. On failure the
// staging folder may hold a part of the archive; the caller removes it.
[[nodiscard]] Result Extract(const QString& archivePath, const QString& stagingFolder,
                             const std::function<void(const Progress&)>& progress = {});

} // namespace UpdateArchive
