/*
 * Turns a range style into its first and last day, both included, and moves the opposite end when
 * one is edited.
 */
#include "StatisticsRange.h"

DateRange RangeFor(RangeStyle style, const QDate& today, const DateRange& custom) {
  switch (style) {
  case RangeStyle::Today:
    return {today, today};
  case RangeStyle::Week: {
    // Weeks begin on Monday here, as the operators' calendars do.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // dayOfWeek() is 1 on Monday, so a Wednesday goes back 2 days.
    return {monday, monday.addDays(6)};
  }
  case RangeStyle::Month: {
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addDays(first.daysInMonth() - 1)};
  }
  case RangeStyle::Custom:
    break;
  }
  return custom;
}

QDate EndAfterStartEdit(const QDate& start, const QDate& end) {
  // Exactly 35 days passes: from 1 March, 5 April stays and 6 April becomes 5 April.
  if (start.daysTo(end) > kMaxRangeDays) {
    return start.addDays(kMaxRangeDays);
  }
  return end < start ? start : end;
}

QDate StartAfterEndEdit(const QDate& start, const QDate& end) {
  if (start.daysTo(end) > kMaxRangeDays) {
    return end.addDays(-kMaxRangeDays);
  }
  return start > end ? end : start;
}
