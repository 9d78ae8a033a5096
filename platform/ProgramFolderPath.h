#pragma once

#include <QString>

// The folder every data file of the station sits in, with a trailing '/'.
// ORTIVO_HOME overrides the executable's own folder (tests, packaged installs).
[[nodiscard]] QString resolveProgramFolder(const QString& executableFolder);
