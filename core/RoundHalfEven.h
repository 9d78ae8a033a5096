#pragma once

#include <cfenv>
#include <cmath>

// Rounding of the station's formulas: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] inline long roundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which this program never changes
  // from the default round-to-nearest-even.
  return static_cast<long>(std::nearbyint(value));
}
