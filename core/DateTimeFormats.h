#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The process's date and time formats (QDateTime format strings). Everything the station
// writes into its files and log formats dates and times through these helpers. The
// operating system's locale is never changed: the formats hold for this process only.
// Until SetDateTimeFormats runs they are those of the system locale.
// Thread-safe: read from any thread; set once by core start-up.
struct DateTimeFormats {
  QString shortDate;
  QString longDate;
  QString shortTime;
  QString longTime;
};

// Short and long date "yyyy-MM-dd", short and long time "HH:mm:ss". Run once at core start-up.
void SetDateTimeFormats();

[[nodiscard]] DateTimeFormats CurrentDateTimeFormats();

// The date in the short date format, e.g. "2024-06-12".
[[nodiscard]] QString FormatDate(const QDate& date);
// The date in the long date format.
[[nodiscard]] QString FormatLongDate(const QDate& date);
// The time in the long time format, e.g. "08:05:09".
[[nodiscard]] QString FormatTime(const QTime& time);
// Short date, a space and the long time, e.g. "2024-06-12 08:05:09".
[[nodiscard]] QString FormatDateTime(const QDateTime& dateTime);
