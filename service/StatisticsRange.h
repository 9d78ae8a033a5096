#pragma once

#include <QDate>
#include <QString>

// The statistics window's date ranges. Pure; any thread.

enum class RangeStyle : int { Today = 0, Week = 1, Month = 2, Custom = 3 };

struct DateRange {
  QDate start;
  QDate end;
  // The service and the record database compare text: the end covers its whole day.
  [[nodiscard]] QString startText() const { return start.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
  [[nodiscard]] QString endText() const { return end.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }
};

// A query never spans more than this many days after its start, so one refresh stays small.
inline constexpr int kMaxRangeDays = 35;

[[nodiscard]] DateRange RangeFor(RangeStyle style, const QDate& today, const DateRange& custom);

// The other edit follows the one the operator changed: the end after a new start, the start
// after a new end, each kept within kMaxRangeDays and never on the wrong side.
[[nodiscard]] QDate EndAfterStartEdit(const QDate& start, const QDate& end);
[[nodiscard]] QDate StartAfterEndEdit(const QDate& start, const QDate& end);
