#pragma once

#include <QDateTime>
#include <QString>

// Questions about single files. Stateless; any thread.

enum class FileTimeKind { Creation, LastWrite, LastAccess };

// The file's time in local time, cut to an even second (the precision the station's
// stored times have always had). Creation is the birth time where the filesystem records
// it, else the last status change (see FileBirthTime). Invalid when the file cannot be found.
[[nodiscard]] QDateTime GetFileTime(const QString& path, FileTimeKind kind);

// True while the file exists and either cannot be opened for reading and writing or one of
// the station's writers holds its FileWriteLock on it; false when it does not exist.
// Writers outside the station are not seen: Linux has no share modes.
[[nodiscard]] bool IsFileInUse(const QString& path);
