#pragma once

// Wall-clock timing for the live benchmarks, whose cost is mostly the browser's.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace tessivane::bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double TimeMs(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tessivane::bench
