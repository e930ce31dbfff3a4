#pragma once

#include <algorithm>

#include "platform/geometry.h"

namespace tessivane {

// Screen rectangles as the output writes them.
using Rect = platform::Rect;

// No positive width or no positive height.
inline bool IsRectEmpty(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The common part of two rectangles; all zeros when they do not overlap.
inline Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  return IsRectEmpty(result) ? Rect{} : result;
}

// The two rectangles share some area.
inline bool RectsIntersect(const Rect& a, const Rect& b) { return !IsRectEmpty(IntersectRects(a, b)); }

}  // namespace tessivane
