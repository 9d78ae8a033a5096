#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that a crash can never leave half done: the bytes go to a
// temporary file in the same folder, are flushed to disk, then renamed over the old file.
namespace AtomicFile {

// Returns false (and leaves the old file untouched) when any step fails.
[[nodiscard]] bool write(const QString& path, const QByteArray& bytes);

// Like write, then syncs the folder as well, so the rename itself survives a power loss:
// for files whose new content hands work over and must not fall back to the old one.
[[nodiscard]] bool writeDurable(const QString& path, const QByteArray& bytes);

} // namespace AtomicFile
