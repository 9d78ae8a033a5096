#pragma once

#include <QString>

#include <optional>

// Paths below a folder that the offline store and the offline upload tool read or write. The
// relative paths come from data.xml, which travels on removable drives and may have been
// edited by anyone, so none of them may lead out of the folder. Pure file-system queries; any
// thread.

// The relative path as stored ('\' accepted as separator) turned into a path below folder.
// Refused (nullopt, *reason set) when it is empty, absolute (also "C:..." and "//..."), has a
// ".." component, resolves outside the folder after following symlinks, or names something
// that exists but is not a regular file (a FIFO would block the reader for good). A path that
// does not exist yet is accepted when its existing part stays inside the folder.
[[nodiscard]] std::optional<QString> ResolveInsideFolder(const QString& folder, const QString& relative,
                                                         QString* reason = nullptr);

// Whether path, after following symlinks in its existing part, lies inside folder.
[[nodiscard]] bool LiesInsideFolder(const QString& folder, const QString& path);

// Copies a regular file to target, creating target's folders. Replaces an existing target
// when replace is set (written through a temporary file and a rename, a symlink there is
// replaced, never followed); keeps it otherwise. False when the source is missing or not a
// regular file, or when writing fails; true when an existing target was kept.
bool CopyStoreFile(const QString& source, const QString& target, bool replace);
