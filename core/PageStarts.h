#pragma once

#include <QList>

struct PageSplit {
  int pageCount = 0;
  QList<int> starts; // index of the first item of each page
};

// Splits total items into pages of pageSize: pageCount = total / pageSize rounded up, page i
// starting at i * pageSize. No pages when total or pageSize is 0 or less.
[[nodiscard]] PageSplit PageStarts(int total, int pageSize);
