/*
 * Turns a byte count into short text by picking the unit from 1024-based thresholds, then dividing
 * and letting twoDecimals() round and trim the quotient.
 */
#include "SizeText.h"

#include "RoundHalfEven.h"

namespace {

QString twoDecimals(double value) {
  const double rounded = double(roundHalfEven(value * 100)) / 100;
  QString text = QString::number(rounded, 'f', 2);
  // Two decimals are always printed, so the trimming stops at the point: 10.00 becomes 10, not 1,
  // and 1.50 becomes 1.5.
  while (text.endsWith(u'0')) {
    text.chop(1);
  }
  if (text.endsWith(u'.')) {
    text.chop(1);
  }
  return text;
}

} // namespace

QString SizeText(qint64 bytes) {
  constexpr qint64 kKb = 1024;
  constexpr qint64 kMb = kKb * 1024;
  constexpr qint64 kGb = kMb * 1024;
  if (bytes < 0) {
    return QStringLiteral("error");
  }
  if (bytes < kKb) {
    return QString::number(bytes) + QStringLiteral(" Byte");
  }
  if (bytes < kMb) {
    return twoDecimals(double(bytes) / kKb) + QStringLiteral(" KB");
  }
  if (bytes < kGb) {
    return twoDecimals(double(bytes) / kMb) + QStringLiteral(" MB");
  }
  if (bytes == kGb) {
    return QStringLiteral("1 GB");
  }
  return twoDecimals(double(bytes) / kGb) + QStringLiteral(" GB");
}
