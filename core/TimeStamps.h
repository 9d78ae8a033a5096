#pragma once

#include <QDateTime>
#include <QString>

// Digits-only stamps of the local clock for file and folder names. Any thread.

// "HHMMSS", e.g. "080509".
[[nodiscard]] QString TimeStampHHMMSS(const QDateTime& now = QDateTime::currentDateTime());
// "YYYYMMDD", e.g. "20240612".
[[nodiscard]] QString DateStampYYYYMMDD(const QDateTime& now = QDateTime::currentDateTime());
// "YYMMDD", e.g. "240612".
[[nodiscard]] QString DateStampYYMMDD(const QDateTime& now = QDateTime::currentDateTime());
