#pragma once

#include <cstdint>

namespace tessivane {

// A screen rectangle; right and bottom are coordinates, not sizes.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tessivane
