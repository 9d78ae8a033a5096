/*
 * Works on plain integer lists with no printer access, choosing a painting resolution and giving
 * paper forms distinct numbers.
 */
#include "CupsDeviceChoices.h"

#include <QSet>

#include <algorithm>

namespace CupsDeviceChoices {

namespace {
constexpr int kPreferredDpi = 300;
constexpr int kUserPaper = 256; // DMPAPER_USER: the first number free for custom forms
} // namespace

int chooseResolution(const QList<int>& supported) {
  QList<int> sorted;
  for (int dpi : supported) {
    if (dpi > 0) {
      sorted.append(dpi);
    }
  }
  if (sorted.isEmpty()) {
    return kPreferredDpi;
  }
  std::sort(sorted.begin(), sorted.end());
  // From 203, 600 and 1200 this finds 600; from 150 and 203 it finds nothing, so the last, 203, is
  // used.
  const auto atLeast = std::lower_bound(sorted.begin(), sorted.end(), kPreferredDpi);
  return atLeast != sorted.end() ? *atLeast : sorted.last();
}

QList<int> paperNumbers(const QList<int>& windowsIds) {
  QList<int> numbers;
  QSet<int> taken;
  for (qsizetype i = 0; i < windowsIds.size(); ++i) {
    const int id = windowsIds.at(i);
    if (id > 0 && id < kUserPaper && !taken.contains(id)) {
      taken.insert(id);
      numbers.append(id);
    } else {
      // Ids 9, 256, 9 become 9, 257, 258.
      numbers.append(kUserPaper + static_cast<int>(i));
    }
  }
  return numbers;
}

} // namespace CupsDeviceChoices
