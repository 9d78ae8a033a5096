#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The order a print request leaves the queue in, grouping jobs by paper: for each position
// i from the first, with v the paper index found there, every later job whose paper index is
// greater than v is exchanged with the job at k, and k moves on to that later position.
// Papers 1, 2, 3 in that order become 2, 3, 1. The print thread works from the last job to
// the first.
template <class Item, class PaperOf>
void ReorderByPaperIndex(std::vector<Item>& items, PaperOf paperOf) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto v = paperOf(items[i]);
    std::size_t k = i;
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (paperOf(items[j]) > v) {
        std::swap(items[k], items[j]);
        k = j;
      }
    }
  }
}
