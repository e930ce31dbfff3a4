#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tessivane::platform {

// Arithmetic on 32-bit screen and layout values that sticks at the ends of the range
// instead of overflowing: a hostile page can state any coordinate, and a wrapped value
// would turn a rectangle inside out (and signed overflow is undefined behaviour).

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

constexpr int32_t SaturateToInt32(int64_t value) {
  return value < kInt32Min ? kInt32Min : value > kInt32Max ? kInt32Max : static_cast<int32_t>(value);
}

// Truncation toward zero, saturating at the ends of the range; NaN gives 0.
inline int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= kInt32Min) return kInt32Min;
  if (value >= kInt32Max) return kInt32Max;
  return static_cast<int32_t>(value);
}

// Rounding half away from zero, saturating; NaN gives 0.
inline int32_t SaturatedRound(double value) { return SaturateToInt32(std::round(value)); }

// a + b and a - b for any two 32-bit values (the 64-bit sum of two of them cannot overflow).
constexpr int32_t SaturatingAdd(int64_t a, int64_t b) { return SaturateToInt32(a + b); }
constexpr int32_t SaturatingSub(int64_t a, int64_t b) { return SaturateToInt32(a - b); }

}  // namespace tessivane::platform
