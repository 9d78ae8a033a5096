#pragma once

#include <QString>

// The folder of the station's data files, with a trailing '/'. Set by core start-up; read
// from any thread (the operation log's saver thread lives as long as the process and reads it
// on every save), so it is held under its own lock and handed out as a copy.
[[nodiscard]] QString ProgramFolder();
void SetProgramFolder(const QString& folder);
