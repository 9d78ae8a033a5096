#pragma once

#include <QString>

// The folder of the station's data files, with a trailing '/'. Set once by core
// start-up (before any worker exists) and read-only afterwards, so it needs no lock.
[[nodiscard]] const QString& ProgramFolder();
void SetProgramFolder(const QString& folder);
