#pragma once

#include <algorithm>

#include "platform/geometry.h"
#include "platform/saturating.h"

namespace tessivane {

// Screen rectangles as the output writes them.
using Rect = platform::Rect;

using platform::SaturateToInt32;
using platform::SaturatingAdd;
using platform::SaturatingSub;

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

// The rectangle moved by (dx, dy), saturating at the ends of the coordinate range.
inline Rect OffsetRect(const Rect& rect, int64_t dx, int64_t dy) {
  return Rect{SaturatingAdd(rect.left, dx), SaturatingAdd(rect.top, dy), SaturatingAdd(rect.right, dx),
              SaturatingAdd(rect.bottom, dy)};
}

// The rectangle with each edge moved inwards by the given amounts (outwards when negative),
// saturating. The result may be inverted; NormalizedRect says how that is written.
inline Rect DeflateRect(const Rect& rect, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return Rect{SaturatingAdd(rect.left, left), SaturatingAdd(rect.top, top), SaturatingSub(rect.right, right),
              SaturatingSub(rect.bottom, bottom)};
}

// right - left and bottom - top, saturating (negative for an inverted rectangle).
inline int32_t RectWidth(const Rect& rect) { return SaturatingSub(rect.right, rect.left); }
inline int32_t RectHeight(const Rect& rect) { return SaturatingSub(rect.bottom, rect.top); }

// What the output writes for a rectangle: an inverted axis (right before left, or bottom
// above top) collapses to an empty span at its left or top edge, so no written rectangle
// is ever inside out. Shrinking a tiny control by its border is the ordinary way to get one.
inline Rect NormalizedRect(const Rect& rect) {
  return Rect{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

}  // namespace tessivane
