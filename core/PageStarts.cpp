/*
 * Works out page boundaries with integer arithmetic alone.
 */
#include "PageStarts.h"

PageSplit PageStarts(int total, int pageSize) {
  PageSplit split;
  if (total <= 0 || pageSize <= 0) {
    return split;
  }
  // A remainder adds one page: 10 items by 4 give 2 + 1 = 3 pages, starting at 0, 4 and 8.
  split.pageCount = total / pageSize + (total % pageSize != 0 ? 1 : 0);
  split.starts.reserve(split.pageCount);
  for (int page = 0; page < split.pageCount; ++page) {
    split.starts.append(page * pageSize);
  }
  return split;
}
