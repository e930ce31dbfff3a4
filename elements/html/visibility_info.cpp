#include "elements/html/visibility_info.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "elements/element_info.h"
#include "elements/html/css_codes.h"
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

Rect ConvertClientRect(const platform::DOMRect& rect) {
  return Rect{TruncateToInt32(rect.left + 0.5), TruncateToInt32(rect.top + 0.5),
              TruncateToInt32(rect.right), TruncateToInt32(rect.bottom)};
}

bool FFLayoutCache::IsBodyOrRoot(platform::Node& node) const {
  uintptr_t identity = node.Identity();
  return (body_ && body_->Identity() == identity) || (root_ && root_->Identity() == identity);
}

int32_t FFLayoutCache::PositionCode(platform::Node& node) {
  const uintptr_t identity = node.Identity();
  if (hasNoted_ && identity == notedIdentity_) return notedCode_;
  auto [entry, added] = positions_.try_emplace(identity, kPositionStatic);
  if (added) {
    if (auto style = ComputedStyleOf(node)) {
      entry->second = tessivane::PositionCode(style->GetPropertyValue(PropertyNames().position));
    }
  }
  return entry->second;
}

// The three chain computations below climb until they meet a node whose value is known,
// then hand values back down the climbed part. A node met again while its own value is
// still being computed (a malformed, cyclic chain) ends the climb like the end of a chain.

std::pair<int32_t, int32_t> FFLayoutCache::OffsetSum(platform::HTMLElement& element) {
  const uintptr_t identity = element.Identity();
  // The element's own sum is not kept (see the header), nor looked for: the walk meets an
  // element before anything below it can ask for it as an offset parent, so the lookup
  // would nearly always miss, and on a large page cost a cache miss of its own. The climb
  // starts at its offset parent, and meeting the element again ends it as a cycle would.
  std::vector<Ref<platform::HTMLElement>>& chain = offsetChain_;
  chain.clear();
  Sum above;
  auto parent = element.OffsetParent();
  for (auto current = parent ? parent->AsHTMLElement() : nullptr; current;) {
    const uintptr_t currentIdentity = current->Identity();
    if (currentIdentity == identity) break;
    auto [entry, added] = offsets_.try_emplace(currentIdentity);
    if (!added) {
      if (entry->second.done) above = entry->second;
      break;
    }
    chain.push_back(current);
    parent = current->OffsetParent();
    current = parent ? parent->AsHTMLElement() : nullptr;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    above.top += (*it)->OffsetTop();
    above.left += (*it)->OffsetLeft();
    above.done = true;
    offsets_[(*it)->Identity()] = above;
  }
  chain.clear();
  above.top += element.OffsetTop();
  above.left += element.OffsetLeft();
  return {ClampToInt32(above.top), ClampToInt32(above.left)};
}

Ref<platform::Node> FFLayoutCache::AbsoluteStart(Ref<platform::Node> parent) {
  std::vector<uintptr_t>& chain = startChain_;
  chain.clear();
  Ref<platform::Node> result;
  for (Ref<platform::Node> current = std::move(parent); current;) {
    if (IsBodyOrRoot(*current)) {
      result = current;
      break;
    }
    auto [entry, added] = starts_.try_emplace(current->Identity());
    if (!added) {
      if (entry->second.done) result = entry->second.node;
      break;
    }
    chain.push_back(current->Identity());
    if (PositionCode(*current) != kPositionStatic) {
      // The climb ends one node above the nearest positioned ancestor.
      result = current->ParentNode();
      break;
    }
    current = current->ParentNode();
  }
  for (uintptr_t identity : chain) starts_[identity] = Start{result, true};
  return result;
}

std::pair<int32_t, int32_t> FFLayoutCache::ScrollCorrection(Ref<platform::Node> p) {
  std::vector<Ref<platform::Node>>& chain = correctionChain_;
  chain.clear();
  Sum above;
  for (Ref<platform::Node> current = std::move(p); current && !IsBodyOrRoot(*current);) {
    auto [entry, added] = corrections_.try_emplace(current->Identity());
    if (!added) {
      if (entry->second.done) above = entry->second;
      break;
    }
    chain.push_back(current);
    current = current->ParentNode();
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (auto element = (*it)->AsElement()) {
      // Negative readings are failures and contribute nothing.
      if (int32_t left = element->ScrollLeft(); left >= 0) above.left -= left;
      if (int32_t top = element->ScrollTop(); top >= 0) above.top -= top;
      auto html = (*it)->AsHTMLElement();
      if (html && html->OffsetTop() == 0 && html->OffsetLeft() == 0) {
        if (int32_t top = element->ClientTop(); top >= 0) above.top += top;
        if (int32_t left = element->ClientLeft(); left >= 0) above.left += left;
      }
    }
    above.done = true;
    corrections_[(*it)->Identity()] = above;
  }
  chain.clear();
  return {ClampToInt32(above.top), ClampToInt32(above.left)};
}

FFVisibilityInfo ComputeVisibility(platform::Node& node, FFDocumentHost* host,
                                   FFLayoutCache* cache) {
  FFVisibilityInfo info;
  auto element = node.AsElement();
  if (!element) return info;
  std::optional<FFLayoutCache> local;
  if (!cache) {
    local.emplace(host ? host->GetBodyNode() : nullptr, host ? host->GetRootNode() : nullptr);
    cache = &*local;
  }

  int64_t top = 0, left = 0;
  if (auto html = node.AsHTMLElement()) std::tie(top, left) = cache->OffsetSum(*html);

  int32_t position = cache->PositionCode(node);
  Rect hostRect;
  bool hostVisible = true;
  if (host) {
    hostRect = host->GetBrowserClientRect();
    hostVisible = host->IsHostVisible();
  }

  // Fixed elements do not move with scrolling; the others are corrected for what their
  // scrolled ancestors inside the host have moved away.
  if (position != kPositionFixed && host) {
    Ref<platform::Node> p = node.ParentNode();
    if (position == kPositionAbsolute) p = cache->AbsoluteStart(std::move(p));
    auto [correctionTop, correctionLeft] = cache->ScrollCorrection(std::move(p));
    top += correctionTop;
    left += correctionLeft;
  }
  info.documentTop = ClampToInt32(top);
  info.documentLeft = ClampToInt32(left);

  Rect rect = ConvertClientRect(element->GetBoundingClientRect());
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
