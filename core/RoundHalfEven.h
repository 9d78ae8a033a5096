#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

// Rounding of the station's formulas: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] inline long roundHalfEven(double value) {
  // nearbyint follows the current rounding mode, which this program never changes
  // from the default round-to-nearest-even.
  return static_cast<long>(std::nearbyint(value));
}

// numerator / denominator rounded the same way, exactly: where a formula's true value is a
// fraction such as 25.5, a double computed from it may land on 25.4999... and round down.
// The denominator must not be 0; either sign is fine.
[[nodiscard]] constexpr std::int64_t roundHalfEvenRatio(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // Floor division, so that the remainder is never negative.
  std::int64_t quotient = numerator / denominator;
  std::int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    quotient -= 1;
    remainder += denominator;
  }
  const std::int64_t twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && (quotient & 1) != 0)) {
    quotient += 1;
  }
  return quotient;
}
