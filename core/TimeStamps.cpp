/*
 * Formats through the C locale, so the digits do not change with the system's language settings.
 */
#include "TimeStamps.h"

#include <QLocale>

QString TimeStampHHMMSS(const QDateTime& now) { return QLocale::c().toString(now, u"HHmmss"); }

QString DateStampYYYYMMDD(const QDateTime& now) { return QLocale::c().toString(now, u"yyyyMMdd"); }

QString DateStampYYMMDD(const QDateTime& now) { return QLocale::c().toString(now, u"yyMMdd"); }
