#pragma once

// The accessibility service: the accessible tree over chrome and content, used to find
// what lies under a point, the dialog buttons of chrome dialogs and the screen boxes of
// list items.

#include <cstdint>
#include <optional>

#include "platform/dom.h"

namespace tessivane::platform {

class Accessible;

// Accessible state bits that the module reads.
namespace accessible_state {
inline constexpr uint32_t kUnavailable = 0x1;
inline constexpr uint32_t kSelected = 0x2;
inline constexpr uint32_t kFocused = 0x4;
inline constexpr uint32_t kChecked = 0x10;
inline constexpr uint32_t kExpanded = 0x200;
inline constexpr uint32_t kCollapsed = 0x400;
inline constexpr uint32_t kInvisible = 0x8000;
inline constexpr uint32_t kOffscreen = 0x10000;
inline constexpr uint32_t kFocusable = 0x100000;
}  // namespace accessible_state

class TESSIVANE_PLATFORM_API AccessibilityService : public RefCounted {
 public:
  // The accessible of a node, or null when the node has none.
  virtual Ref<Accessible> GetAccessibleFor(Node& node) = 0;

 protected:
  ~AccessibilityService() = default;
};

class TESSIVANE_PLATFORM_API Accessible : public RefCounted {
 public:
  virtual Ref<Accessible> Parent() = 0;
  virtual int32_t ChildCount() = 0;
  virtual Ref<Accessible> GetChildAt(int32_t index) = 0;  // null outside the range
  virtual Ref<Node> DOMNode() = 0;
  // Screen rectangle (x, y, x + width, y + height); empty when the accessible has no box.
  virtual std::optional<Rect> Bounds() = 0;
  virtual std::optional<uint32_t> State() = 0;  // accessible_state bits
  // The direct child that contains the screen point, this accessible itself when the point
  // lies inside it but in none of its children, null when the point lies outside.
  virtual Ref<Accessible> ChildAtPoint(int32_t x, int32_t y) = 0;
  // As ChildAtPoint, descending to the deepest accessible.
  virtual Ref<Accessible> DeepestChildAtPoint(int32_t x, int32_t y) = 0;

 protected:
  ~Accessible() = default;
};

}  // namespace tessivane::platform
