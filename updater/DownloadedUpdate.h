#pragma once

#include "UpdateArchive.h"

#include <QString>

#include <functional>
#include <optional>

// The updater's install of the update the station downloaded: reloads config.dat, and when an
// archive waits (Updated, UpdateFile present) verifies its signature for the recorded name and
// version, unpacks it into a staging folder beside the program folder, moves the files into
// place and records the new version (SoftVersion = ServerVersion, Updated false, UpdateFile
// empty). The files it replaced are kept until that record is saved; any failure leaves the
// old program and the configuration as they were. UI thread of the updater (progress runs
// there).
namespace DownloadedUpdate {

// Why nothing was installed, or std::nullopt once the new version is recorded.
[[nodiscard]] std::optional<QString> Install(const QString& programFolder,
                                             const std::function<void(const UpdateArchive::Progress&)>& progress = {});

} // namespace DownloadedUpdate
