#include "elements/html/visibility_info.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/html/document_host.h"

namespace tessivane {

using platform::Ref;

namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Truncation toward zero, saturating at the ends of the range (and 0 for NaN).
int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t RoundHalfUp(double value) { return TruncateToInt32(std::floor(value + 0.5)); }

Rect ConvertClientRect(const platform::DOMRect& rect) {
  return Rect{RoundHalfUp(rect.left), RoundHalfUp(rect.top), TruncateToInt32(rect.right),
              TruncateToInt32(rect.bottom)};
}

Ref<platform::DOMWindow> FFLayoutCache::ViewOf(platform::Node& node) {
  if (view_) return view_;
  auto document = node.OwnerDocument();
  return document ? document->DefaultView() : nullptr;
}

FFVisibilityInfo ComputeVisibility(platform::Node& node, FFDocumentHost* host,
                                   FFLayoutCache* cache) {
  FFVisibilityInfo info;
  auto element = node.AsElement();
  if (!element) return info;
  Rect hostRect;
  bool hostVisible = true;
  if (host) {
    hostRect = host->GetBrowserClientRect();
    hostVisible = host->IsHostVisible();
  }

  const platform::DOMRect box = element->GetBoundingClientRect();
  // The document coordinate is where the element's border box lies in its document: its
  // place in the viewport plus the document's scroll. An element without a box has none;
  // an all-zero rectangle is asked about again, since a box of no size at the viewport's
  // origin gives one too.
  const bool hasBox = box.left != 0 || box.top != 0 || box.right != 0 || box.bottom != 0 ||
                      !element->GetClientRects().empty();
  if (hasBox) {
    FFLayoutCache ownerView;  // without the walk's cache: the node's owner document's window
    const Ref<platform::DOMWindow> view = (cache ? *cache : ownerView).ViewOf(node);
    const double scrollX = view ? view->ExactScrollX() : 0;
    const double scrollY = view ? view->ExactScrollY() : 0;
    info.documentLeft = RoundHalfUp(box.left + scrollX);
    info.documentTop = RoundHalfUp(box.top + scrollY);
  }

  Rect rect = ConvertClientRect(box);
  if (host) {
    rect = Rect{ClampToInt32(int64_t{rect.left} + hostRect.left),
                ClampToInt32(int64_t{rect.top} + hostRect.top),
                ClampToInt32(int64_t{rect.right} + hostRect.left),
                ClampToInt32(int64_t{rect.bottom} + hostRect.top)};
  }
  info.rect = rect;
  info.visible = !IsRectEmpty(rect) && hostVisible ? 1 : 0;
  return info;
}

}  // namespace tessivane
