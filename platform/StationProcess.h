#pragma once

#include <QList>
#include <QString>

#include <chrono>

// Finding and ending the one station process that belongs to a program folder. A process is
// that station exactly when /proc/<pid>/exe is the program folder's executable; a program of
// the same name elsewhere, or a process of another user that cannot be inspected, is left
// alone. Any thread.
namespace StationProcess {

// The processes running executablePath (an absolute path), in /proc order.
[[nodiscard]] QList<qint64> Running(const QString& executablePath, const QString& procRoot = QStringLiteral("/proc"));

// Asks the process to end with SIGTERM and waits up to grace for it; a process still there
// then is killed. True once it is gone (or was never there).
bool End(qint64 pid, std::chrono::milliseconds grace, const QString& procRoot = QStringLiteral("/proc"));

} // namespace StationProcess
