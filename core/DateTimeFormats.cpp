/*
 * Keeps one set of four format strings behind a mutex and turns dates and times into text with it.
 * A formatting helper copies the set under the lock and formats afterwards, so the lock is not
 * held while text is built.
 */
#include "DateTimeFormats.h"

#include <QLocale>
#include <QMutex>

namespace {

QMutex formatsLock;

DateTimeFormats& formatsStorage() {
  // Filled on first use; both callers already hold formatsLock at that point.
  static DateTimeFormats formats = [] {
    const QLocale system = QLocale::system();
    return DateTimeFormats{system.dateFormat(QLocale::ShortFormat), system.dateFormat(QLocale::LongFormat),
                           system.timeFormat(QLocale::ShortFormat), system.timeFormat(QLocale::LongFormat)};
  }();
  return formats;
}

// Digits and separators must not follow the user's locale (the files are read back by
// other programs), so formatting always uses the C locale.
QString format(const QDateTime& value, const QString& pattern) { return QLocale::c().toString(value, pattern); }

} // namespace

void SetDateTimeFormats() {
  const QString date = QStringLiteral("yyyy-MM-dd");
  const QString time = QStringLiteral("HH:mm:ss");
  QMutexLocker locker(&formatsLock);
  formatsStorage() = DateTimeFormats{date, date, time, time};
}

DateTimeFormats CurrentDateTimeFormats() {
  QMutexLocker locker(&formatsLock);
  return formatsStorage();
}

QString FormatDate(const QDate& date) { return QLocale::c().toString(date, CurrentDateTimeFormats().shortDate); }

QString FormatLongDate(const QDate& date) { return QLocale::c().toString(date, CurrentDateTimeFormats().longDate); }

QString FormatTime(const QTime& time) { return QLocale::c().toString(time, CurrentDateTimeFormats().longTime); }

QString FormatDateTime(const QDateTime& dateTime) {
  // One copy serves both halves, so a SetDateTimeFormats on another thread cannot give a date in
  // the old format and a time in the new one.
  const DateTimeFormats formats = CurrentDateTimeFormats();
  return format(dateTime, formats.shortDate) + u' ' + format(dateTime, formats.longTime);
}
