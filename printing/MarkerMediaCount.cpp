/*
 * Takes the count from the text of the first marker message and turns to the queue's state reasons
 * only when that text holds none.
 */
#include "MarkerMediaCount.h"

#include <QRegularExpression>

namespace {

bool reportsMediaEmpty(const QStringList& stateReasons) {
  // Reasons may carry a severity suffix: media-empty-error, media-empty-warning, ...
  for (const QString& reason : stateReasons) {
    if (reason == QLatin1String("media-empty") || reason.startsWith(QLatin1String("media-empty-"))) {
      return true;
    }
  }
  return false;
}

} // namespace

int mediaCountFromMarkers(const QStringList& markerMessages, const QStringList& stateReasons) {
  // At most nine digits keep toInt() within the range of int; a longer number does not match at
  // all, so it counts as no count.
  static const QRegularExpression countPattern(QStringLiteral(R"(^\s*"?\s*(\d{1,9})\s+native\s+prints?\s+remaining\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
  if (!markerMessages.isEmpty()) {
    const QRegularExpressionMatch match = countPattern.match(markerMessages.first());
    if (match.hasMatch()) {
      return match.captured(1).toInt();
    }
  }
  return reportsMediaEmpty(stateReasons) ? 0 : -1;
}
