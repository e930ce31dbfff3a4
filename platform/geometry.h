#pragma once

#include <cstdint>

namespace tessivane::platform {

// A rectangle in whole pixels; right and bottom are coordinates, not sizes (as Win32 RECT).
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle in fractional CSS pixels, as layout reports it (DOMRect).
struct DOMRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  friend bool operator==(const DOMRect&, const DOMRect&) = default;
};

// The native window handle: opaque and pointer-sized.
using HWND = void*;

}  // namespace tessivane::platform
