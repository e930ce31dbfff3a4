#pragma once

#include <cstdint>
#include <utility>

#include "output/rect.h"
#include "platform/platform.h"

namespace tessivane {

class FFDocumentHost;

// Where a page element lies: document-relative coordinates, screen rectangle, visibility.
struct FFVisibilityInfo {
  virtual ~FFVisibilityInfo() = default;
  int32_t documentTop = 0;
  int32_t documentLeft = 0;
  int visible = 0;
  Rect rect;
};

// The layout engine's fractional rectangle in whole pixels: left and top rounded half up
// (floor(value + 0.5), so that a whole number stays itself on both sides of zero), right
// and bottom truncated toward zero.
Rect ConvertClientRect(const platform::DOMRect& rect);

// A fractional coordinate rounded half up, saturating at the ends of the range (0 for NaN).
int32_t RoundHalfUp(double value);

// What the elements of one document share in their layout computations: the window whose
// scroll turns viewport coordinates into document ones.
class FFLayoutCache {
 public:
  // view: the window of the document whose elements the cache serves; null when the
  // document has none (its elements then take their owner document's window).
  explicit FFLayoutCache(platform::Ref<platform::DOMWindow> view = nullptr) : view_(std::move(view)) {}
  FFLayoutCache(const FFLayoutCache&) = delete;
  FFLayoutCache& operator=(const FFLayoutCache&) = delete;

  // The window of the node's document: the cache's own, or the node's owner document's.
  platform::Ref<platform::DOMWindow> ViewOf(platform::Node& node);

 private:
  platform::Ref<platform::DOMWindow> view_;
};

// The visibility computation of one page node inside its document host (null for a
// top-level document). Without a cache, a temporary one serves the call.
FFVisibilityInfo ComputeVisibility(platform::Node& node, FFDocumentHost* host,
                                   FFLayoutCache* cache);

}  // namespace tessivane
